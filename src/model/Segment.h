// The animated instance of a segment definition inside a placed model: a bone that moves
// control points and a render object of the renderer.
#pragma once

#include "model/Bone.h"
#include "render/RenderObject.h"

class DisplayList;
class SegmentCache;

class Segment : public Bone, public BaseObject {
public:
    Segment();
    // A new segment instance with the name, or null when memory runs out.
    static Segment* SegmentWithName(const String& name);
    // The definition that has this segment as its bound instance forgets it, and the patch
    // bounds below its render part go.
    ~Segment() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return 2; }
    int GetType() const override { return kRenderTypeSegment; }
    // Queues each segment of the chain whose box the ray meets, as the owner of the hits below.
    void Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query) override;
    // The render part belongs to the segment.
    void Release() override {}

    SegmentCache* GetSegmentCache() const;
    // Invalidates the border points of a Curved segment and their own neighbours.
    void InvalidateBorderCPs();
    // Grows the view-space box by the bone's box and every unhidden point of the definition,
    // each through its bone's view matrix (model/BoneTreeBounds.cpp).
    void ExtendBounds(Vec3& min, Vec3& max) const;
    // The tangent refresh over the definition's own points, then its border points.
    void RecomputeTangents();

    // ---- interactive drawing (render/interactive/SegmentDrawing.cpp)
    // The splines starting at the segment's points, their marks, its bone and its box, as
    // the pass (the walk's render kind) asks, into a new display list that becomes the draw
    // record; a draw flag of 2 forces bound mode. 0 when done or nothing is drawn, 2 when
    // the abort bit stopped it, 1 when no display list could be had.
    int Draw(TessellationContext& context, int drawFlag, RenderKind pass) override;
    DisplayList* GetDisplayList() const override { return drawRecord; }
    // Deletes the draw record.
    void AfterDraw() override;
    // Outlines the bounds of the bone's definition: the bone's view matrix is stored in it and
    // made the context's current drawing matrix (render/interactive/WireBox.cpp). Always 0.
    static int DrawBounds(Bone& bone, DisplayList& list);

    // The list of the last draw, until the walk's after-draw; owned.
    DisplayList* drawRecord = nullptr;
};

// The animated instance of a segment definition inside a placed model: a bone that moves
// control points and a render object of the renderer.
#pragma once

#include "model/Bone.h"
#include "render/RenderObject.h"

class SegmentCache;

class Segment : public Bone, public BaseObject {
public:
    Segment();
    // A new segment instance with the name, or null when memory runs out.
    static Segment* SegmentWithName(const String& name);
    // The definition that has this segment as its bound instance forgets it.
    ~Segment() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return 2; }
    int GetType() const override { return kRenderTypeSegment; }

    SegmentCache* GetSegmentCache() const;
    // Invalidates the border points of a Curved segment and their own neighbours.
    void InvalidateBorderCPs();
    // The tangent refresh over the definition's own points, then its border points.
    void RecomputeTangents();
};

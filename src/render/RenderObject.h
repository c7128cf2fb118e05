// The bases of everything the renderer's bounding hierarchy holds: RObject, the node BinNode,
// and BaseObject, the render part that placed models, their segments and patch bounds carry.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>

class RayQuery;
struct RayHit;

// Render types answered by RObject::GetType.
constexpr int kRenderTypeBaseObject = 0;
constexpr int kRenderTypeSegment = 20;
constexpr int kRenderTypeFigure = 25;
constexpr int kRenderTypePatchBound = 27;
constexpr int kRenderTypeBinNode = 28;
constexpr int kRenderTypeQuadrangle = 32;

class RObject {
public:
    virtual ~RObject() = default;
    // Called on the first object of a child list taken from the query's candidates: tests it
    // and its siblings, queuing the boxes the ray crosses or adding the hits of leaves.
    virtual void Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query);
    // The normal at a hit on this object, facing the ray's origin; nodes leave it as it is.
    virtual void GetHitNormal(const RayHit& hit, Vec3& normal, const Vec3& direction) const;
    virtual int IsLeaf() const { return 0; }
    // The box-overlap query; nothing asks it yet.
    virtual void TestBox() {}
    virtual int GetType() const = 0;
};

// A node of the bounding hierarchy: an axis-aligned box over the nodes of its child list.
// Nodes of the hierarchy's own levels come from the general pool.
class BinNode : public RObject {
public:
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;
    // Pieces below patch bounds are made in the blocks of ray workers.
    static void* operator new(std::size_t, void* place) noexcept { return place; }

    int GetType() const override { return kRenderTypeBinNode; }
    // Queues this node and its one sibling (a split level always has two) when met.
    void Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query) override;
    // The box becomes the union of the children's boxes; a node without children keeps its
    // box. The displacement scale matters to patch bounds only.
    virtual void Update(float displacementScale = 1.0f);
    // Drops cached subdivision below the node.
    virtual void Reset() {}
    // Gives the node back to where it came from; the render parts of scenes, models and
    // segments belong to their objects and stay.
    virtual void Release() { delete this; }
    // The first object below the node for the ray query: the child list, or for a patch bound
    // its published subdivision.
    virtual RObject* FirstChild() const { return firstNode; }
    // The query took the node from its candidates: the first object below it tests itself
    // and its siblings. A node that answers FirstChild otherwise overrides this as well, so
    // that each kind of node asks for its children with no call through the table.
    virtual void IntersectChildren(const Vec3& origin, const Vec3& direction, RayQuery& query);

    float minimum[3] = {0, 0, 0};
    float maximum[3] = {0, 0, 0};
    // Not owned: the nodes are objects of the scene or of the hierarchy's levels.
    BinNode* firstNode = nullptr;
    BinNode* nextNode = nullptr;
    // 32 bits: one segment may hold tens of thousands of patches.
    std::int32_t childCount = 0;
};

// Render flags that a placed model and a segment start with (0x1 clear).
constexpr std::uint32_t kInitialRenderFlags = 0x2 | 0x4 | 0x8 | 0x10;

class BaseObject : public BinNode {
public:
    int GetType() const override { return kRenderTypeBaseObject; }
    // Whether the object cuts away other geometry; no render object does.
    virtual int IsCutter() const { return 0; }

    // The scene's render list, rebuilt from its figure list before rendering.
    BaseObject* nextRenderObject = nullptr;
    std::uint16_t renderKind = 0;
    std::uint32_t renderFlags = 0;
    // On a segment's part: the subdivisions below its patch bounds outlive a frame (a segment
    // named with the extension "PRM"). Taken when the hierarchy is built or refreshed.
    bool keepsRaySubdivisions = false;
};

// Releases the hierarchy below `link` and clears it; the render parts of models and segments
// stay, their patch bounds and nodes go.
void DeleteRayChildren(BinNode*& link);

// The nodes of the bounding hierarchy: their memory, their box, and how the ray query walks
// the levels of scenes, models and segments.
#include "render/RenderObject.h"

#include "foundation/MemoryPool.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "render/RayQuery.h"

void RObject::Intersect(const Vec3&, const Vec3&, RayQuery&) {}

void RObject::GetHitNormal(const RayHit&, Vec3&, const Vec3&) const {}

void* BinNode::operator new(std::size_t size) noexcept {
    return ObjectAlloc(size);
}

void BinNode::operator delete(void* address) noexcept {
    ObjectFree(address);
}

void BinNode::Update(float) {
    if (!firstNode)
        return;
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = firstNode->minimum[axis];
        maximum[axis] = firstNode->maximum[axis];
    }
    for (BinNode* node = firstNode->nextNode; node; node = node->nextNode) {
        for (int axis = 0; axis < 3; ++axis) {
            if (node->minimum[axis] < minimum[axis])
                minimum[axis] = node->minimum[axis];
            if (node->maximum[axis] > maximum[axis])
                maximum[axis] = node->maximum[axis];
        }
    }
}

void BinNode::IntersectChildren(const Vec3& origin, const Vec3& direction, RayQuery& query) {
    if (firstNode)
        firstNode->Intersect(origin, direction, query);
}

void BinNode::Intersect(const Vec3&, const Vec3&, RayQuery& query) {
    float entry, exit;
    if (query.MeetsBox(*this, entry, exit))
        query.PushCandidate(this, entry, exit);
    if (nextNode && query.MeetsBox(*nextNode, entry, exit))
        query.PushCandidate(nextNode, entry, exit);
}

void Segment::Intersect(const Vec3&, const Vec3&, RayQuery& query) {
    for (BinNode* node = this; node; node = node->nextNode) {
        float entry, exit;
        if (!query.MeetsBox(*node, entry, exit))
            continue;
        query.currentOwner = static_cast<Segment*>(node);
        query.PushCandidate(node, entry, exit);
    }
}

void Figure::Intersect(const Vec3&, const Vec3&, RayQuery& query) {
    for (BinNode* node = this; node; node = node->nextNode) {
        float entry, exit;
        if (!query.MeetsBox(*node, entry, exit))
            continue;
        // The limit only ever comes nearer: a cutter entered before 0.666 lowers it, so a hit
        // at 0.2 counts behind one entered before 0.533. Whether the model cuts is asked only
        // in a scene that holds a cutter, since the asking costs a cast for every ray.
        if (query.MayMeetCutters() && query.nearLimit > entry - kRayNearLimit) {
            FigureCache* model = static_cast<Figure*>(node)->GetModel();
            if (model && (model->modelFlags & kModelHasBooleans))
                query.nearLimit = entry - kRayNearLimit;
        }
        query.PushCandidate(node, entry, exit);
    }
}

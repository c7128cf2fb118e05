// Segment definitions: their control-point and border lists, their bounds and the fitting of
// a bone to its points.
#include "model/SegmentCache.h"

#include "foundation/MemoryPool.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/Segment.h"

#include <cmath>
#include <utility>

// Keeps a segment's ownership of control points consistent from both sides: the point names its
// segment, and the segment's list holds a node for the point. The border list is derived from that
// ownership and from the splines' neighbour links, so it has to be rebuilt after owners change.
// The bounds and the fitted bone both come from one walk over the owned points, which grows a box
// in whichever frame the caller's matrix gives.
SegmentCache::SegmentCache() = default;

SegmentCache* SegmentCache::SegmentCacheWithName(const String& name) {
    SegmentCache* segment = new SegmentCache;
    if (segment)
        segment->SetName(name);
    return segment;
}

SegmentCache::~SegmentCache() {
    // The points outlive the segment, so their owner is cleared while the nodes still lead to
    // them.
    for (ListNode* node = controlPoints; node; node = node->next)
        node->item->segment = nullptr;
    FreeCPList(controlPoints);
    for (ListNode* node = borderPoints; node; node = node->next)
        node->item->flags &= ~(CP_BORDER_BEFORE | CP_BORDER_AFTER);
    FreeCPList(borderPoints);
    if (FigureCache* model = GetModel()) {
        if (model->currentSegment == this)
            model->currentSegment = nullptr;
        if (model->importTarget == this)
            model->importTarget = nullptr;
        // A delete record names its point's segment; applied later it would adopt the point
        // into freed memory.
        model->FreeUndoList();
    }
}

FigureCache* SegmentCache::GetModel() const {
    return dynamic_cast<FigureCache*>(owner);
}

Segment* SegmentCache::GetBoundSegment() const {
    return dynamic_cast<Segment*>(boundInstance);
}

int SegmentCache::AssignCP(ControlPoint* point) {
    if (point->segment == this)
        return 1;
    // The old list is reached through the point's owner, so the removal must come before the owner
    // is overwritten.
    if (point->segment)
        RemoveCPFromList(point->segment->controlPoints, point);
    point->segment = this;
    return PrependCPNode(controlPoints, point);
}

int SegmentCache::CountCPs() const {
    int count = 0;
    for (ListNode* node = controlPoints; node; node = node->next)
        ++count;
    return count;
}

void SegmentCache::UpdateBorderCPs() {
    // The old list is the only record of which points carry the flags, so they are cleared before
    // it is freed. A foreign point between two owned ones ends up with both flags.
    for (ListNode* node = borderPoints; node; node = node->next)
        node->item->flags &= ~(CP_BORDER_BEFORE | CP_BORDER_AFTER);
    FreeCPList(borderPoints);
    for (ListNode* node = controlPoints; node; node = node->next) {
        ControlPoint* point = node->item;
        if (point->next && point->next->segment != this) {
            PrependCPNode(borderPoints, point->next);
            point->next->flags |= CP_BORDER_AFTER;
        }
        if (point->prev && point->prev->segment != this) {
            PrependCPNode(borderPoints, point->prev);
            point->prev->flags |= CP_BORDER_BEFORE;
        }
    }
}

void SegmentCache::BoundCPsInFrame(const Matrix34& matrix, Vec3& min, Vec3& max) {
    for (ListNode* node = controlPoints; node; node = node->next) {
        const Vec3* position = node->item->GetWorldPosition();
        // A point that is not a number would stretch the box to nothing or to infinity, and
        // with it every view's depth range.
        if (IsFinite(*position))
            ExtendBounds(matrix.TransformPoint(*position), min, max);
    }
}

void SegmentCache::Recompute() {
    Vec3 d = end - pivot;
    Matrix34 boneFromModel = IdentityMatrix(), modelFromBone = IdentityMatrix();
    if (!d.Equals(Vec3(0, 0, 0))) {
        boneFromModel = baseMatrix;
        modelFromBone = baseMatrix.InverseRigid();
    }
    float length = d.Length();
    float w = 0.06f * length;
    // The box starts as the bone itself, lying along z: a length of 10 gives -0.6..0.6 across and
    // 0..10 along. The points can only enlarge it.
    Vec3 min(-w, -w, 0), max(w, w, length);
    BoundCPsInFrame(boneFromModel, min, max);
    MakeBoxCorners(min, max, bounds);
    for (Vec3& corner : bounds)
        corner = modelFromBone.TransformPoint(corner);
}

void SegmentCache::FitBoneToCPs() {
    if (!controlPoints)
        return;
    Vec3 min(1e8f, 1e8f, 1e8f), max(-1e8f, -1e8f, -1e8f);
    BoundCPsInFrame(IdentityMatrix(), min, max);
    Vec3 centre = (min + max) * 0.5f;
    Vec3 e(std::fabs(max.x - min.x), std::fabs(max.y - min.y), std::fabs(max.z - min.z));
    if (!e.Equals(Vec3(0, 0, 0))) {
        pivot = centre;
        end = centre;
        float Vec3::*axis = &Vec3::x;
        // The longest side of the box becomes the bone's axis. x wins ties with either side and z
        // wins ties with y: extents 2, 5, 5 fail the first test and choose z.
        if (e.y > e.x && e.y > e.z)
            axis = &Vec3::y;
        else if (e.y > e.x || e.z > e.x)
            axis = &Vec3::z;
        // Only the chosen coordinate leaves the centre. With -8..2 on that axis, 8 > 2 swaps the
        // ends, so the bone runs from 2 to -8.
        pivot.*axis = min.*axis;
        end.*axis = max.*axis;
        // The bone points away from the origin.
        if (-(min.*axis) > max.*axis)
            std::swap(pivot, end);
    }
    ResetRollHandle();
    Bone::ComputeBaseOrientation(*this);
}

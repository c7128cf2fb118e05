// Where a control-point group lies in its own frame, and the modeling-mode transforms of its
// points about the group's pivot along the group's axes.
#include "model/GroupObject.h"

#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/PointFrames.h"

#include <cmath>

namespace {

// A listed point whose stack has a listed member above it moves through that member, so that a
// stack with several listed members moves once.
bool MovesThroughListedPointAbove(const ControlPoint& point) {
    for (const ControlPoint* above = point.stackPrev; above; above = above->stackPrev) {
        if (above->flags & CP_IN_LIST)
            return true;
    }
    return false;
}

void SetStackPosition(ControlPoint& point, const Vec3& position) {
    for (ControlPoint* member = point.StackHead(); member; member = member->stackNext)
        member->position = position;
}

float SnapCoordinate(float value, float spacing) {
    const float remainder = std::fmod(value, spacing);
    const float magnitude = std::fabs(remainder);
    // Exactly halfway goes toward zero.
    if (magnitude > spacing / 2)
        return value + std::copysign(spacing - magnitude, value);
    return value - remainder;
}

} // namespace

Matrix34 GroupObject::GetInverseMatrix() const {
    return transform.InverseRigid();
}

void GroupObject::GetLocalBounds(Vec3& min, Vec3& max) {
    min = max = Vec3(0, 0, 0);
    if (!controlPoints)
        return;
    const Matrix34 groupFromWorld = GetInverseMatrix();
    min = max = groupFromWorld.TransformPoint(controlPoints->item->PosedPosition());
    for (ListNode* node = controlPoints; node; node = node->next)
        ExtendBounds(groupFromWorld.TransformPoint(node->item->PosedPosition()), min, max);
}

void GroupObject::GetBoxCorners(float pixelsPerUnit, Vec3 corners[8]) {
    Vec3 min, max;
    GetLocalBounds(min, max);
    const float pad = 4 / pixelsPerUnit;
    min -= Vec3(pad, pad, pad);
    max += Vec3(pad, pad, pad);
    // With the extremes swapped the shared corner maker gives the group box's order: corner 0
    // is the maximum, corner 6 the minimum.
    MakeBoxCorners(max, min, corners);
    for (int i = 0; i < 8; ++i)
        corners[i] = transform.TransformPoint(corners[i]);
}

void GroupObject::TransformCPs(const Matrix34& groupSpaceChange) {
    if (!controlPoints)
        return;
    // Every point goes through the first point's bone, whatever bone it lies on.
    const ControlPoint& first = *controlPoints->item;
    const Matrix34 worldChange =
        MultiplyMatrix(transform, MultiplyMatrix(groupSpaceChange, GetInverseMatrix()));
    const Matrix34 segmentChange = MultiplyMatrix(
        SegmentFromPosed(first), MultiplyMatrix(worldChange, PosedFromSegment(first)));
    for (ListNode* node = controlPoints; node; node = node->next) {
        ControlPoint& point = *node->item;
        if (!MovesThroughListedPointAbove(point))
            SetStackPosition(point, segmentChange.TransformPoint(point.position));
    }
}

void GroupObject::ScaleCPs(const Vec3& factors) {
    TransformCPs(ScaleMatrix(factors));
}

void GroupObject::RotateCPs(const Matrix34& rotation) {
    TransformCPs(rotation);
}

void GroupObject::FlipCPs(const Vec3& mirror) {
    ScaleCPs(mirror);
    for (ListNode* node = controlPoints; node; node = node->next) {
        node->item->bias1.x = -node->item->bias1.x;
        node->item->bias2.x = -node->item->bias2.x;
    }
    InvalidateCPs(0);
    if (VeskObject* model = GetParent())
        model->SetModified();
}

bool GroupObject::SnapCPsToGrid(float spacing) {
    if (!(spacing > 0))
        return false;
    for (ListNode* node = controlPoints; node; node = node->next) {
        const Vec3 world = *node->item->GetWorldPosition();
        SetStackPosition(*node->item,
                         Vec3(SnapCoordinate(world.x, spacing), SnapCoordinate(world.y, spacing),
                              SnapCoordinate(world.z, spacing)));
    }
    InvalidateCPs(0);
    return true;
}

#include "capture/CaptureKeying.h"

#include "animation/SkeletalChannel.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureDocument.h"
#include "choreography/ScriptObject.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/BoneCapture.h"
#include "model/Figure.h"
#include "platform/HostServices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDirectionLength = 100;

// The channel keys go into; the frame bar's time decides how far the action grows.
SkeletalChannel* KeyChannelOf(Bone* bone) {
    return bone->GetOrCreateChannel(Host().Workspace().GetCurrentFrameTime(), false, false);
}

Vec3 Rotated(const Matrix34& m, Vec3 v) {
    m.RotateVector(v);
    return v;
}

// Keys the direction and, when captured, the roll; false when a key failed.
bool KeyDirection(Bone* bone, const Vec3& captured, const Matrix34& parent, float previousRoll,
                  float time, const CaptureCalibration* calibration) {
    Vec3 direction = captured;
    float length = direction.Length();
    if (length != 0)
        direction.Scale(kDirectionLength / length);
    bone->orient = direction;
    SkeletalChannel* channel = KeyChannelOf(bone);
    if (!channel)
        return false;
    const Vec3 base = bone->definition->end;
    if (!channel->SetItemKeyWithBaseKey(kItemXOrient, time, direction.x, base.x) ||
        !channel->SetItemKeyWithBaseKey(kItemYOrient, time, direction.y, base.y) ||
        !channel->SetItemKeyWithBaseKey(kItemZOrient, time, direction.z, base.z))
        return false;
    if (calibration && (calibration->flags & kCaptureRollReferenceSet))
        KeyCapturedRoll(bone, parent, previousRoll, time);
    return true;
}

// The bone's keys for the frame; false when a key failed (the targets then stay attached).
bool KeyBone(Bone* bone, const Matrix34& parent, float time) {
    BoneCaptureRecord* record = bone->captureRecord.get();
    const CaptureCalibration* calibration = record ? record->calibration.get() : nullptr;
    const float previousRoll = bone->channel ? bone->channel->GetItemValue(kItemRoll, time) : 0;
    if (record && (record->flags & kCaptureJointsSet)) {
        Vec3 direction =
            parent.TransformPoint(record->endJoint) - parent.TransformPoint(record->pivotJoint);
        if (!KeyDirection(bone, direction, parent, previousRoll, time, calibration))
            return false;
    } else if (calibration && (calibration->flags & kCaptureAxisSet)) {
        if (!KeyDirection(bone, Rotated(parent, calibration->axis), parent, previousRoll, time,
                          calibration))
            return false;
    } else if (calibration && (calibration->flags & kCaptureRollReferenceSet)) {
        KeyCapturedRoll(bone, parent, previousRoll, time);
    }
    if (calibration && (calibration->flags & kCaptureTranslationSet)) {
        Vec3 translation =
            parent.TransformPoint(calibration->translation) - bone->definition->pivot;
        bone->translate = translation;
        SkeletalChannel* channel = KeyChannelOf(bone);
        if (!channel || !channel->SetItemKey(kItemXTranslate, time, translation.x) ||
            !channel->SetItemKey(kItemYTranslate, time, translation.y) ||
            !channel->SetItemKey(kItemZTranslate, time, translation.z))
            return false;
    }
    // The frame's targets are used up. The record stays for the next frame, cleared as a new
    // one starts: freeing and allocating it every frame would cost a walk of every pool chunk
    // once the action holds long channels.
    if (calibration)
        *record->calibration = CaptureCalibration();
    return true;
}

// The remainder of the division that keeps the dividend's sign.
float Remainder360(float angle) {
    return std::fmod(angle, 360.0f);
}

} // namespace

void ApplyCaptureFrame() {
    CaptureDocument* document = GetCaptureDocument();
    Figure* figure = GetCaptureFigure();
    if (document && figure)
        ApplyCalibrationToBones(*document, figure->FirstChildBone(), IdentityMatrix());
    ShowCaptureFrame();
}

void ApplyCalibrationToBones(CaptureDocument& document, Bone* first, Matrix34 parent) {
    const float time = document.GetTime();
    for (Bone* bone = first; bone; bone = bone->FirstChildBone()) {
        if (Bone* sibling = bone->NextSiblingBone())
            ApplyCalibrationToBones(document, sibling, parent);
        if (!bone->definition || !KeyBone(bone, parent, time))
            return;
        parent = MultiplyMatrix(bone->ComputeInverseChannelMatrix(), parent);
    }
}

void KeyCapturedRoll(Bone* bone, const Matrix34& parent, float previousRoll, float time) {
    const CaptureCalibration& calibration = *bone->captureRecord->calibration;
    const BoneCache& definition = *bone->definition;
    bone->roll = 0;
    Matrix34 toBone = MultiplyMatrix(bone->ComputeInverseChannelMatrix(), parent);
    Vec3 captured = Rotated(toBone, calibration.rollReference - calibration.axis);
    captured.Normalize();
    Vec3 rest = definition.rollHandle - definition.pivot;
    rest.Normalize();
    // Rounding can take the product of two unit vectors just past 1, where arccos is undefined.
    float angle = std::acos(std::clamp(rest.Dot(captured), -1.0f, 1.0f)) * kDegreesPerRadian;
    if (rest.Cross(captured).Dot(definition.end - definition.pivot) < 0)
        angle = -angle;
    angle += calibration.rollOffset;
    float previous = Remainder360(previousRoll);
    angle = Remainder360(angle);
    float step = angle - previous;
    if (std::fabs(step) > 180) {
        if (previous < angle)
            previous += 360;
        else
            angle += 360;
        step = angle - previous;
    }
    bone->roll = previous + step;
    if (SkeletalChannel* channel = KeyChannelOf(bone))
        channel->SetItemKey(kItemRoll, time, previous + step);
}

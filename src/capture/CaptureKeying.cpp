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

// Where a walk's keys go. A frame is first walked on trial, keying nothing: huge but finite
// tracker numbers or calibration values can overflow on the way, and one NaN roll would make
// every later roll NaN too, since each builds on the one before. Only a frame whose every value
// is finite is walked again to key it.
class FrameKeys {
public:
    explicit FrameKeys(bool write) : write_(write) {}

    // False when the walk below the bone stops: a key failed, or on trial a value is not
    // finite.
    bool Key(Bone* bone, int item, float time, float value) {
        if (!write_)
            return Check(value);
        SkeletalChannel* channel = ChannelOf(bone);
        return channel && channel->SetItemKey(item, time, value);
    }
    bool KeyWithBase(Bone* bone, int item, float time, float value, float base) {
        if (!write_)
            return Check(value);
        SkeletalChannel* channel = ChannelOf(bone);
        return channel && channel->SetItemKeyWithBaseKey(item, time, value, base);
    }
    bool Writes() const { return write_; }
    bool AllFinite() const { return allFinite_; }

private:
    // A bone's keys come one after the other.
    SkeletalChannel* ChannelOf(Bone* bone) {
        if (bone != channelBone_) {
            channelBone_ = bone;
            channel_ = KeyChannelOf(bone);
        }
        return channel_;
    }
    bool Check(float value) {
        allFinite_ = allFinite_ && std::isfinite(value);
        return allFinite_;
    }

    bool write_;
    bool allFinite_ = true;
    Bone* channelBone_ = nullptr;
    SkeletalChannel* channel_ = nullptr;
};

// A trial walk leaves the bones' current values as it found them.
class KeptPose {
public:
    KeptPose(Bone* bone, bool keep)
        : bone_(keep ? bone : nullptr), orient_(bone->orient), translate_(bone->translate),
          roll_(bone->roll) {}
    ~KeptPose() {
        if (!bone_)
            return;
        bone_->orient = orient_;
        bone_->translate = translate_;
        bone_->roll = roll_;
    }
    KeptPose(const KeptPose&) = delete;
    KeptPose& operator=(const KeptPose&) = delete;

private:
    Bone* bone_;
    Vec3 orient_;
    Vec3 translate_;
    float roll_;
};

// The remainder of the division that keeps the dividend's sign.
float Remainder360(float angle) {
    return std::fmod(angle, 360.0f);
}

bool KeyRoll(FrameKeys& keys, Bone* bone, const Matrix34& parent, float previousRoll, float time) {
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
    // A roll that cannot be keyed ends nothing: the walk goes on below the bone.
    return keys.Key(bone, kItemRoll, time, previous + step) || keys.Writes();
}

// Keys the direction and, when captured, the roll; false when the walk below the bone stops.
bool KeyDirection(FrameKeys& keys, Bone* bone, const Vec3& captured, const Matrix34& parent,
                  float previousRoll, float time, const CaptureCalibration* calibration) {
    Vec3 direction = captured;
    float length = direction.Length();
    if (length != 0)
        direction.Scale(kDirectionLength / length);
    bone->orient = direction;
    const Vec3 base = bone->definition->end;
    if (!keys.KeyWithBase(bone, kItemXOrient, time, direction.x, base.x) ||
        !keys.KeyWithBase(bone, kItemYOrient, time, direction.y, base.y) ||
        !keys.KeyWithBase(bone, kItemZOrient, time, direction.z, base.z))
        return false;
    if (calibration && (calibration->flags & kCaptureRollReferenceSet))
        return KeyRoll(keys, bone, parent, previousRoll, time);
    return true;
}

// The bone's keys for the frame; false when the walk below the bone stops (the targets then
// stay attached).
bool KeyBone(FrameKeys& keys, Bone* bone, const Matrix34& parent, float time) {
    BoneCaptureRecord* record = bone->captureRecord.get();
    const CaptureCalibration* calibration = record ? record->calibration.get() : nullptr;
    const float previousRoll = bone->channel ? bone->channel->GetItemValue(kItemRoll, time) : 0;
    if (record && (record->flags & kCaptureJointsSet)) {
        Vec3 direction =
            parent.TransformPoint(record->endJoint) - parent.TransformPoint(record->pivotJoint);
        if (!KeyDirection(keys, bone, direction, parent, previousRoll, time, calibration))
            return false;
    } else if (calibration && (calibration->flags & kCaptureAxisSet)) {
        if (!KeyDirection(keys, bone, Rotated(parent, calibration->axis), parent, previousRoll,
                          time, calibration))
            return false;
    } else if (calibration && (calibration->flags & kCaptureRollReferenceSet)) {
        if (!KeyRoll(keys, bone, parent, previousRoll, time))
            return false;
    }
    if (calibration && (calibration->flags & kCaptureTranslationSet)) {
        Vec3 translation =
            parent.TransformPoint(calibration->translation) - bone->definition->pivot;
        bone->translate = translation;
        if (!keys.Key(bone, kItemXTranslate, time, translation.x) ||
            !keys.Key(bone, kItemYTranslate, time, translation.y) ||
            !keys.Key(bone, kItemZTranslate, time, translation.z))
            return false;
    }
    // The frame's targets are used up. The record stays for the next frame, cleared as a new
    // one starts: freeing and allocating it every frame would cost a walk of every pool chunk
    // once the action holds long channels.
    if (calibration && keys.Writes())
        *record->calibration = CaptureCalibration();
    return true;
}

void WalkBones(FrameKeys& keys, Bone* first, Matrix34 parent, float time) {
    for (Bone* bone = first; bone; bone = bone->FirstChildBone()) {
        if (Bone* sibling = bone->NextSiblingBone())
            WalkBones(keys, sibling, parent, time);
        KeptPose kept(bone, !keys.Writes());
        if (!bone->definition || !KeyBone(keys, bone, parent, time))
            return;
        parent = MultiplyMatrix(bone->ComputeInverseChannelMatrix(), parent);
    }
}

// A skipped frame's targets are used up like a keyed one's; captured joints stay, as the
// frames that follow key from them.
void DropTargets(Bone* first) {
    for (Bone* bone = first; bone; bone = bone->FirstChildBone()) {
        if (Bone* sibling = bone->NextSiblingBone())
            DropTargets(sibling);
        if (bone->captureRecord && bone->captureRecord->calibration)
            *bone->captureRecord->calibration = CaptureCalibration();
    }
}

} // namespace

void ApplyCaptureFrame() {
    CaptureDocument* document = GetCaptureDocument();
    Figure* figure = GetCaptureFigure();
    if (document && figure) {
        Bone* first = figure->FirstChildBone();
        FrameKeys trial(false);
        WalkBones(trial, first, IdentityMatrix(), document->GetTime());
        if (trial.AllFinite()) {
            ApplyCalibrationToBones(*document, first, IdentityMatrix());
        } else {
            DropTargets(first);
            RefuseCaptureFrame();
        }
    }
    ShowCaptureFrame();
}

void ApplyCalibrationToBones(CaptureDocument& document, Bone* first, Matrix34 parent) {
    FrameKeys keys(true);
    WalkBones(keys, first, parent, document.GetTime());
}

void KeyCapturedRoll(Bone* bone, const Matrix34& parent, float previousRoll, float time) {
    FrameKeys keys(true);
    KeyRoll(keys, bone, parent, previousRoll, time);
}

// How the target and path constraints change the pose of their bone: its translation,
// orientation direction and roll, in the bone's animated frame.
#include "animation/PathConstraint.h"
#include "model/Bone.h"

namespace {

// The frames a world point or direction is taken through into the bone's animated frame.
struct AnimatedFrame {
    Matrix34 pointFromWorld;
    Mat3 directionFromWorld;

    explicit AnimatedFrame(const Bone& bone) {
        const Matrix34& parentFromWorld = GetParentBoneTransform(bone);
        pointFromWorld = bone.restMatrix.InverseRigid() * parentFromWorld;
        directionFromWorld = MultiplyMat3(Mat3::FromMatrix34(bone.restMatrix).Transposed(),
                                          Mat3::FromMatrix34(parentFromWorld));
    }
    Vec3 Point(const Vec3& world) const { return pointFromWorld.TransformPoint(world); }
    Vec3 Direction(const Vec3& world) const {
        Vec3 turned;
        TransformVector(turned, directionFromWorld, world);
        return turned;
    }
};

// A direction of the bone's frame seen in the frame of its aim without roll.
Vec3 UnaimedDirection(const Bone& bone, const Vec3& v) {
    Matrix34 aim;
    bone.ComputeLocalMatrix(aim, false);
    Vec3 turned;
    TransformVector(turned, Mat3::FromMatrix34(aim).Transposed(), v);
    return turned;
}

// The common frame of the blended classes: a blend not ready answers 0; a member without
// names ends the bone's list; nothing to blend leaves the pose alone.
template <class Step> int ApplyBlend(int status, float weightSum, Constraint*& next, Step step) {
    if (status == kBlendNotReady)
        return 0;
    if (status == kBlendNoNames) {
        next = nullptr;
        return 1;
    }
    if (weightSum > 0)
        step();
    return 1;
}

} // namespace

int AimAtConstraint::Apply(Bone& bone, Constraint*& next) {
    float weightSum = 0;
    Vec3 point;
    int status = BlendTargetPositions(bone, weightSum, point, next);
    return ApplyBlend(status, weightSum, next,
                      [&] { bone.orient = AnimatedFrame(bone).Point(point) - bone.translate; });
}

int AimRollAtConstraint::Apply(Bone& bone, Constraint*& next) {
    float weightSum = 0;
    Vec3 point;
    int status = BlendTargetPositions(bone, weightSum, point, next);
    return ApplyBlend(status, weightSum, next, [&] {
        Vec3 toTarget = AnimatedFrame(bone).Point(point) - bone.translate;
        bone.roll = RollFromDirection(UnaimedDirection(bone, toTarget));
    });
}

int TranslateToConstraint::Apply(Bone& bone, Constraint*& next) {
    float weightSum = 0;
    Vec3 point;
    int status = BlendTargetPositions(bone, weightSum, point, next);
    return ApplyBlend(status, weightSum, next,
                      [&] { bone.translate = AnimatedFrame(bone).Point(point); });
}

int OrientLikeConstraint::Apply(Bone& bone, Constraint*& next) {
    float weightSum = 0;
    Vec3 aim, up;
    int status = BlendTargetOrientations(bone, weightSum, aim, up, next);
    return ApplyBlend(status, weightSum, next, [&] {
        AnimatedFrame frame(bone);
        bone.orient = frame.Direction(aim);
        bone.roll = RollFromDirection(UnaimedDirection(bone, frame.Direction(up)));
    });
}

int TwoTargetConstraint::ApplyWithDirection(Bone& bone, Constraint*& next, Vec3& direction,
                                            bool& acts) {
    acts = false;
    if (IsFirstTargetEmpty() || IsSecondTargetEmpty()) {
        next = nullptr;
        return 1;
    }
    // Without one of its targets there is no line to aim along.
    if (IsTargetMissing(bone)) {
        next = NextConstraint();
        return 1;
    }
    if (!IsTargetValid(bone))
        return 0;
    next = NextConstraint();
    // The enforcement only switches the constraint on and off.
    if (GetEnforcement(ActionTimeOf(bone)) == 0)
        return 1;
    direction = AnimatedFrame(bone).Direction(TargetPivot(*target.object) -
                                              TargetPivot(*secondTarget.object));
    acts = true;
    return 1;
}

int AimLikeTwoConstraint::Apply(Bone& bone, Constraint*& next) {
    Vec3 direction;
    bool acts = false;
    int result = ApplyWithDirection(bone, next, direction, acts);
    if (acts)
        bone.orient = direction;
    return result;
}

int AimRollLikeTwoConstraint::Apply(Bone& bone, Constraint*& next) {
    Vec3 direction;
    bool acts = false;
    int result = ApplyWithDirection(bone, next, direction, acts);
    if (acts)
        bone.roll = RollFromDirection(direction);
    return result;
}

int PathConstraint::Apply(Bone& bone, Constraint*& next) {
    float weightSum = 0;
    Vec3 point, direction;
    int status = BlendPathPoints(bone, weightSum, point, direction, next);
    return ApplyBlend(status, weightSum, next, [&] {
        AnimatedFrame frame(bone);
        bone.translate = frame.Point(point);
        if (options & kPathTranslateOnly)
            return;
        bone.orient = frame.Direction(direction);
        bone.roll = RollFromDirection(UnaimedDirection(bone, frame.Direction({0, 1, 0})));
    });
}

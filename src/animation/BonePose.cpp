// Bone pose evaluation: the ten channel values of the current action's time turned into a
// pose, the pose into matrices, and the inverses that editing and solving map points through.
#include "animation/Action.h"
#include "animation/ChannelItem.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/TargetLifetimes.h"

#include <cmath>

namespace {

// The transposed rotation part with no translation.
Matrix34 Transposed3x3(const Matrix34& m) {
    // Each row of the result is a column of m. This undoes the rotation only while m carries no
    // scale, so callers must deal with scale separately.
    return Matrix34({m.row[0].x, m.row[1].x, m.row[2].x, 0},
                    {m.row[0].y, m.row[1].y, m.row[2].y, 0},
                    {m.row[0].z, m.row[1].z, m.row[2].z, 0});
}

// 1 / s, except that a zero scale collapses its axis instead of making infinities.
float InverseScale(float s) {
    return s != 0 ? 1 / s : 0;
}

} // namespace

Mat3 BoneCache::GetRestRotationToParent() const {
    Mat3 rest = Mat3::FromMatrix34(baseMatrix);
    const BoneCache* parent = dynamic_cast<const BoneCache*>(GetParent());
    // Without a parent bone the answer is the identity, even when this bone's own base matrix is
    // turned.
    if (!parent)
        return Mat3({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    return MultiplyMat3(rest, Mat3::FromMatrix34(parent->baseMatrix).Transposed());
}

void Bone::SetRestPose() {
    translate = Vec3(0, 0, 0);
    scale = Vec3(1, 1, 1);
    // This direction gives yaw 0 and pitch 0 in ComputeLocalMatrix, so the rest pose adds no
    // rotation.
    orient = Vec3(0, 0, 1);
    roll = 0;
}

void Bone::EvaluateChannels() {
    if (!channel || !currentAction) {
        SetRestPose();
        return;
    }
    float t = currentAction->GetTime();
    // The pose fields still hold the values for this time, so the channels need not be read again.
    if (HoldsEvaluationAt(t))
        return;
    // Scales and orientations are held in percent.
    auto percent = [](Vec3 v) { return Vec3(v.x / 100, v.y / 100, v.z / 100); };
    // Translation is a length and takes the action's scale factor; the percent values do not. A
    // scale channel of 150 becomes 1.5.
    translate = channel->GetItemVec3(kItemXTranslate, t) * currentAction->scaleFactor;
    scale = percent(channel->GetItemVec3(kItemXScale, t));
    orient = percent(channel->GetItemVec3(kItemXOrient, t));
    roll = channel->GetItemValue(kItemRoll, t);
    NoteEvaluationAt(t);
}

bool Bone::HoldsEvaluationAt(float t) const {
    // The time must match exactly, and a change in either count since the last evaluation forces a
    // new one.
    return t == evaluatedTime && HasFlags(ObjectFlags::Evaluated) &&
           evaluatedEdits == ChannelEditCount() && evaluatedDeletions == TargetDeletionCount();
}

void Bone::NoteEvaluationAt(float t) {
    evaluatedTime = t;
    evaluatedEdits = ChannelEditCount();
    evaluatedDeletions = TargetDeletionCount();
    SetFlags(ObjectFlags::Evaluated);
}

void ScriptObject::ComputeLocalMatrix(Matrix34& output, bool withRoll) const {
    // Only the direction of orient matters, not its length. (1, 0, 0) gives yaw 90 degrees and
    // pitch 0; (0, 1, 0) gives yaw 0 and pitch -90. A zero vector gives no rotation.
    float yaw = orient.x == 0 && orient.z == 0 ? 0 : std::atan2(orient.x, orient.z);
    float root = std::sqrt(orient.z * orient.z + orient.x * orient.x);
    float pitch = orient.y == 0 && root == 0 ? 0 : std::atan2(-orient.y, root);
    output = EulerRotationYX(yaw, pitch);
    if (withRoll && roll != 0)
        output = MultiplyMatrix(output, RotationZ(roll / kDegreesPerRadian));
}

Matrix34 Bone::ComputePoseMatrix() const {
    Matrix34 pose;
    ComputeLocalMatrix(pose, true);
    pose.ScaleLocal(scale);
    // The translation is stored after the scaling, so the bone's scale does not stretch it.
    pose.row[0].w = translate.x;
    pose.row[1].w = translate.y;
    pose.row[2].w = translate.z;
    return pose;
}

Matrix34 Bone::ComputeWorldTransform() const {
    Matrix34 world = MultiplyMatrix(restMatrix, ComputePoseMatrix());
    // A bone without a definition counts as having an identity base matrix, and
    // ComputeInverseChannelMatrix must assume the same.
    return definition ? MultiplyMatrix(world, definition->baseMatrix) : world;
}

Matrix34 Bone::ComputeTransforms(Matrix34& inverse) const {
    // Both matrices come from the pose fields as they stand; the channels are not evaluated here.
    inverse = ComputeInverseChannelMatrix();
    return ComputeWorldTransform();
}

Matrix34 Bone::ComputeInverseChannelMatrix() const {
    Matrix34 rotation;
    ComputeLocalMatrix(rotation, true);
    Matrix34 poseInverse = Transposed3x3(rotation);
    if (translate.x != 0 || translate.y != 0 || translate.z != 0) {
        Vec3 back(-translate.x, -translate.y, -translate.z);
        // The pose rotates before it translates, so the inverse has to turn the negated
        // translation by the inverse rotation.
        poseInverse.RotateVector(back);
        poseInverse.row[0].w = back.x;
        poseInverse.row[1].w = back.y;
        poseInverse.row[2].w = back.z;
    }
    // Scaling is the innermost step of the pose and so is undone last. A scale of (2, 0, 1) gives
    // factors (0.5, 0, 1).
    poseInverse.ScaleGlobal(
        Vec3(InverseScale(scale.x), InverseScale(scale.y), InverseScale(scale.z)));
    Matrix34 restInverse = definition ? definition->baseMatrix.InverseRigid() : IdentityMatrix();
    // The factors are the inverses of those in ComputeWorldTransform in reverse order; a change to
    // one product needs the matching change here.
    return MultiplyMatrix(MultiplyMatrix(restInverse, poseInverse), restMatrix.InverseRigid());
}

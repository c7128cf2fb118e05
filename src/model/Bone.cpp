// Bone instances: construction, lookups over a bone tree, parents and chains, the base and
// rest matrices, re-evaluation marks and stepping through a placed object's bones.
#include "model/Bone.h"
#include "model/TargetLifetimes.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ChannelUserLink.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"
#include "model/BoneCapture.h"
#include "model/Figure.h"

#include <cmath>
#include <vector>

namespace {

// Kept in static storage because the parent lookups return references, and a bone without a parent
// bone needs one that outlives the call.
const Matrix34& SharedIdentity() {
    static const Matrix34 identity = IdentityMatrix();
    return identity;
}

Mat3 IdentityMat3() {
    return Mat3({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}

// The fourth column is the translation; leaving it 0 means that multiplying by the result on the
// right does not move the origin.
Matrix34 RotationOnly(const Mat3& m) {
    return Matrix34({m.row[0].x, m.row[0].y, m.row[0].z, 0},
                    {m.row[1].x, m.row[1].y, m.row[1].z, 0},
                    {m.row[2].x, m.row[2].y, m.row[2].z, 0});
}

} // namespace

Bone::Bone() {
    SetFlags(ObjectFlags::Evaluated);
}

Bone::~Bone() {
    // A bone deleted on its own (its definition went, its object rebuilt its bones) takes its
    // object's chains with it; they are prepared again when next needed.
    if (chainLink && owner && owner != this)
        owner->RemoveFromSolver();
    CountTargetDeletion();
    ForgetChannelUser(*this);
}

// Answers null unless the bone has an action with a cache and a definition. A choreography channel
// further needs the action to be a ChorAction; any other type answers null and does not fall back
// to the cache's channel.
SkeletalChannel* Bone::CreateChannel(bool inChoreography) {
    if (!currentAction || !currentAction->cache || !definition)
        return nullptr;
    if (inChoreography) {
        if (currentAction->GetTypeId() != ChorAction::kTypeId)
            return nullptr;
        return ChorChannel::ChorChannelForBone(GetName(), currentAction, definition->GetDirection(),
                                               definition->GetRollDirection(), GetParentDirection(),
                                               GetParentRollDirection());
    }
    return SkeletalChannel::SkeletalChannelForBone(
        GetName(), currentAction->cache, definition->GetDirection(), definition->GetRollDirection(),
        GetParentDirection(), GetParentRollDirection());
}

Bone* Bone::FirstChildBone() const {
    return dynamic_cast<Bone*>(GetFirstChild());
}

Bone* Bone::NextSiblingBone() const {
    return dynamic_cast<Bone*>(GetNextSibling());
}

void Bone::ComputeLocalMatrix(Matrix34& output, bool withRoll) const {
    // Turns the z axis onto orient. The roll is in degrees and is the right-hand factor, so it
    // turns about z before z is swung onto orient.
    output = RotationBetween(Vec3(0, 0, 1), orient);
    if (withRoll && roll != 0)
        output = MultiplyMatrix(output, RotationZ(roll / kDegreesPerRadian));
}

void Bone::UpdateDefinition() {
    if (definition)
        definition->Recompute();
}

bool Bone::IsOrRefersTo(const VeskObject* other) const {
    // The null test matters: without it a bone that has no definition would match a null argument.
    return other && (other == this || other == definition);
}

// Searches depth first, the bone before its children, so the first match in that order wins. A
// null cache finds the first bone without a definition.
Bone* Bone::FindByCache(const BoneCache* cache) {
    if (definition == cache)
        return this;
    for (Bone* child = FirstChildBone(); child; child = child->NextSiblingBone()) {
        if (Bone* found = child->FindByCache(cache))
            return found;
    }
    return nullptr;
}

Bone* Bone::FindByChannel(const SkeletalChannel* skeletalChannel) {
    if (channel == skeletalChannel)
        return this;
    for (Bone* child = FirstChildBone(); child; child = child->NextSiblingBone()) {
        if (Bone* found = child->FindByChannel(skeletalChannel))
            return found;
    }
    return nullptr;
}

bool Bone::HasChainedChild() const {
    for (Bone* child = FirstChildBone(); child; child = child->NextSiblingBone()) {
        if (child->definition && (child->definition->boneFlags & kBoneChained))
            return true;
    }
    return false;
}

// A bone that is not chained itself still belongs to a chain when a direct child is chained to it.
// Deeper descendants are not looked at.
bool Bone::IsInChain() const {
    if (definition && (definition->boneFlags & kBoneChained))
        return true;
    return HasChainedChild();
}

// The zero vector stands for having no direction: the parent is not a bone, or it has no
// definition.
Vec3 Bone::GetParentDirection() const {
    Bone* parent = dynamic_cast<Bone*>(GetParent());
    return parent && parent->definition ? parent->definition->GetDirection() : Vec3(0, 0, 0);
}

Vec3 Bone::GetParentRollDirection() const {
    Bone* parent = dynamic_cast<Bone*>(GetParent());
    return parent && parent->definition ? parent->definition->GetRollDirection() : Vec3(0, 0, 0);
}

// The reference points into the parent bone, or at the shared identity, so it must not be kept
// beyond the parent's life. This one reads matrix3, while GetParentBoneTransform reads matrix4.
const Matrix34& Bone::GetParentTransform() const {
    Bone* parent = dynamic_cast<Bone*>(GetParent());
    return parent ? parent->matrix3 : SharedIdentity();
}

const Matrix34& GetParentBoneTransform(const VeskObject& object) {
    Bone* parent = dynamic_cast<Bone*>(object.GetParent());
    return parent ? parent->matrix4 : SharedIdentity();
}

void Bone::InvalidateFigure() {
    if (!owner)
        return;
    if (Chor* scene = owner->GetChor())
        scene->lastEvaluatedTime = 0;
    // The owner need not be a Figure; for other owners the cast gives null and just the scene's
    // time is reset.
    if (Figure* figure = dynamic_cast<Figure*>(owner))
        figure->figureState |= kFigureNeedsUpdate;
}

void Bone::ForgetEvaluatedPose() {
    ClearFlags(ObjectFlags::Evaluated);
    InvalidateFigure();
}

void Bone::SetSceneTime(float time) {
    if (Chor* scene = owner ? owner->GetChor() : nullptr)
        scene->NoteEvaluatedAt(time);
}

// Without an owner or a scene there is no recorded time to compare with, so the answer is true for
// every time.
bool Bone::IsSceneTimeStale(float time) const {
    Chor* scene = owner ? owner->GetChor() : nullptr;
    return !scene || !scene->IsEvaluatedAt(time);
}

namespace {

// The owner's bones in the order Next Object steps through them.
std::vector<Bone*> OwnerBonesInOrder(const Bone& bone) {
    // Built afresh on each call, so no stored order has to follow changes to the tree. It is empty
    // for a bone without an owner.
    std::vector<Bone*> order;
    if (bone.owner)
        ForEachBoneInTree(bone.owner->FirstChildBone(),
                          [&](Bone* member) { order.push_back(member); });
    return order;
}

} // namespace

Bone* Bone::GetNextObject() {
    std::vector<Bone*> order = OwnerBonesInOrder(*this);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Stepping forward wraps round: with bones A, B, C the one after C is A.
        if (order[i] == this)
            return i + 1 < order.size() ? order[i + 1] : order.front();
    }
    // A bone that is not in its owner's tree steps to the first one there; with no list at all it
    // answers itself.
    return order.empty() ? this : order.front();
}

Bone* Bone::GetPreviousObject() {
    std::vector<Bone*> order = OwnerBonesInOrder(*this);
    // Starts at the second bone because stepping back does not wrap: the first bone answers
    // itself.
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (order[i] == this)
            return order[i - 1];
    }
    return this;
}

// The parameter hides the member of the same name, so the result goes to the definition passed in.
void Bone::ComputeBaseOrientation(BoneCache& definition) {
    Matrix34 onAxis = RotationBetween(definition.end - definition.pivot, Vec3(0, 0, 1));
    Vec3 v = definition.rollHandle - definition.pivot;
    onAxis.RotateVector(v);
    Matrix34 base = onAxis;
    // The remaining turn about z is taken from where the roll handle lies after the first
    // rotation: 0 when it points along +y. A handle on the bone's axis has x and y 0 and gives no
    // angle, so the turn is left out.
    if (v.x != 0 || v.y != 0)
        base = MultiplyMatrix(RotationZ(-std::atan2(-v.x, v.y)), onAxis);
    // Each row's translation is minus its product with the pivot, which sends the pivot to the
    // origin. With no rotation, a pivot of (0, 0, 5) gives translations 0, 0, -5.
    for (Vec4& row : base.row)
        row.w =
            -(row.x * definition.pivot.x + row.y * definition.pivot.y + row.z * definition.pivot.z);
    definition.baseMatrix = base;
}

void Bone::ComputeTransform() {
    // The base matrix takes the pivot to the origin, so its inverse puts the origin back at the
    // pivot. The rigid inverse is enough because ComputeBaseOrientation builds the matrix from
    // rotations and a translation alone.
    if (definition)
        restMatrix = definition->baseMatrix.InverseRigid();
    if (channel) {
        Mat3 toParent = definition ? definition->GetRestRotationToParent() : IdentityMat3();
        // The channel's part is a pure rotation on the right, so it turns the rest pose about the
        // pivot and leaves the pivot where it is.
        restMatrix =
            MultiplyMatrix(restMatrix, RotationOnly(MultiplyMat3(toParent, channel->baseMatrix)));
    }
    lastTranslate = Vec3(0, 0, 0);
    lastScale = Vec3(0, 0, 0);
    lastOrient = Vec3(0, 0, 0);
    lastRoll = 0;
}

// Where the chain solver meets the bones: a placed object's chains registered and removed, the
// particles placed from the pose, the solved chain written back into the bones, and the chain
// constraint that hands its target to the solver.
#include "animation/Action.h"
#include "animation/ChainSolver.h"
#include "animation/Constraint.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "model/Bone.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"

namespace {

bool IsChained(const Bone& bone) {
    return bone.definition && (bone.definition->boneFlags & kBoneChained);
}

// Children first, so that a parent finds the link of its connected child.
void RegisterBoneTree(Bone* first, Bone* root, int& result) {
    for (Bone* bone = first; bone; bone = bone->NextSiblingBone()) {
        Bone* chainRoot = IsChained(*bone) ? root : bone;
        RegisterBoneTree(bone->FirstChildBone(), chainRoot, result);
        if (bone->IsInChain() && !ChainSolver::Get().RegisterBone(*bone, *chainRoot))
            result = 0;
    }
}

// Turns the bone towards its solved end particle, with `parentFromWorld` taking world points
// into the frame of the bone's parent.
void AimAtEndParticle(Bone& bone, const ChainLink& link, const Matrix34& parentFromWorld) {
    Vec3 end = parentFromWorld.TransformPoint(link.end->position);
    Vec3 direction = bone.restMatrix.InverseRigid().TransformPoint(end) - bone.translate;
    if (direction.Length() != 0)
        direction.Scale(1 / direction.Length());
    bone.orient = direction;
}

// From the parent's world-to-local matrix to the bone's, which the bone keeps.
void StepIntoBone(Bone& bone, Matrix34& parentFromWorld) {
    parentFromWorld = bone.ComputeInverseChannelMatrix() * parentFromWorld;
    bone.matrix4 = parentFromWorld;
}

} // namespace

int ScriptObject::PrepareKinematicChains() {
    std::lock_guard lock(ChainSolver::Get().Mutex());
    Bone* first = FirstChildBone();
    if (!first)
        return 1;
    RemoveFromSolver();
    auto* model = dynamic_cast<FigureCache*>(cache);
    SegmentCache* segment = first->definition ? first->definition->AsSegmentCache() : nullptr;
    if (segment && segment->end.Equals(segment->pivot) && model && model->splines)
        segment->FitBoneToCPs();
    int result = 1;
    RegisterBoneTree(first, first, result);
    return result;
}

void ScriptObject::RemoveFromSolver() {
    ChainSolver::Get().RemoveObject(*this);
}

void Bone::SyncChainParticles() {
    std::lock_guard lock(ChainSolver::Get().Mutex());
    Matrix34 world = GetParentTransform();
    ForEachLinkOfChain(chainLink, kParticleEndMark, [&](ChainLink* link) {
        Bone& bone = *link->bone;
        world = world * bone.ComputeWorldTransform();
        bone.matrix3 = world;
        Vec3 pivot = bone.definition ? bone.definition->pivot : Vec3(0, 0, 0);
        Vec3 end = bone.definition ? bone.definition->end : Vec3(0, 0, 0);
        link->start->position = world.TransformPoint(pivot);
        link->end->position = world.TransformPoint(end);
        link->restLength = (link->end->position - link->start->position).Length();
    });
}

int ChainSolver::KeyChainToBones(ChainParticle& pinned, float frame, bool inChoreography) {
    std::lock_guard lock(mutex_);
    ChainLink* head = pinned.root ? pinned.root->chainLink : nullptr;
    if (!head)
        return 1;
    if (!IsChainFinite(head, kParticleEndMark))
        return 0;
    Matrix34 parentFromWorld = GetParentBoneTransform(*pinned.root);
    int result = 1;
    ForEachLinkOfChain(head, kParticleEndMark, [&](ChainLink* link) {
        if (!result)
            return;
        Bone& bone = *link->bone;
        AimAtEndParticle(bone, *link, parentFromWorld);
        SkeletalChannel* channel = bone.GetOrCreateChannel(frame, inChoreography, false);
        const float percent[3] = {100 * bone.orient.x, 100 * bone.orient.y, 100 * bone.orient.z};
        for (int i = 0; channel && i < 3; ++i)
            if (!channel->SetItemKey(kItemXOrient + i, frame, percent[i]))
                channel = nullptr;
        if (!channel) {
            result = 0;
            return;
        }
        StepIntoBone(bone, parentFromWorld);
    });
    return result;
}

void ChainSolver::PoseChainBones(ChainParticle& pinned) {
    std::lock_guard lock(mutex_);
    Bone* root = pinned.root;
    ChainLink* head = root ? root->chainLink : nullptr;
    if (!head)
        return;
    Matrix34 parentFromWorld = GetParentBoneTransform(*root);
    // A chain placed or pulled where no number reaches keeps the pose its bones were given;
    // it is still done for this pass, so the next pass does not pull it again.
    const bool finite = IsChainFinite(head, kParticlePinned);
    ForEachLinkOfChain(head, kParticlePinned, [&](ChainLink* link) {
        if (finite) {
            AimAtEndParticle(*link->bone, *link, parentFromWorld);
            StepIntoBone(*link->bone, parentFromWorld);
        }
        link->bone->state |= kBoneStateEvaluated;
    });
    // The root's own siblings keep their matrices.
    root->state &= ~kBoneStateSettled;
    ForEachBoneInTree(root->FirstChildBone(),
                      [](Bone* bone) { bone->state &= ~kBoneStateSettled; });
}

// ---- the bones' chain queries and the chain constraint

bool Bone::IsChainConstrained() {
    if (!chainLink && IsInChain() && owner)
        owner->PrepareKinematicChains();
    auto driven = [](const Bone& bone) {
        if (!bone.channel)
            return false;
        float time = bone.currentAction ? bone.currentAction->GetTime() : 0;
        for (VeskObject* child = bone.channel->firstConstraint; child;
             child = child->GetNextSibling()) {
            auto* constraint = dynamic_cast<Constraint*>(child);
            if (constraint && (constraint->GetKindCode() & kConstraintDrivesChain) &&
                constraint->IsEnforced(time))
                return true;
        }
        return false;
    };
    if (driven(*this))
        return true;
    std::lock_guard lock(ChainSolver::Get().Mutex());
    Bone* root = chainLink ? chainLink->start->root : nullptr;
    bool found = false;
    if (root && root->chainLink)
        for (ChainLink* link = root->chainLink; link && !found; link = link->next)
            found = driven(*link->bone);
    return found;
}

bool TargetChainToConstraint::IsActive(Bone& bone) {
    if (!OneTargetConstraint::IsActive(bone))
        return false;
    if (!bone.chainLink && bone.owner)
        bone.owner->PrepareKinematicChains();
    std::lock_guard lock(ChainSolver::Get().Mutex());
    Bone* root = bone.chainLink ? bone.chainLink->start->root : nullptr;
    if (root && root->chainLink)
        for (ChainLink* link = root->chainLink; link; link = link->next)
            link->bone->state |= kBoneStateMoving;
    return true;
}

int TargetChainToConstraint::Apply(Bone& bone, Constraint*& next) {
    float weightSum = 0;
    Vec3 point;
    int status = BlendTargetPositions(bone, weightSum, point, next);
    if (status == kBlendNotReady)
        return 0;
    if (status == kBlendNoNames) {
        next = nullptr;
        return 1;
    }
    if (weightSum <= 0)
        return 1;
    ChainSolver& solver = ChainSolver::Get();
    std::lock_guard lock(solver.Mutex());
    if (!bone.chainLink && bone.owner)
        bone.owner->PrepareKinematicChains();
    if (!bone.chainLink)
        return 1;
    ChainParticle& pinned = *bone.chainLink->end;
    const std::uint16_t endMark = pinned.flags & kParticleEndMark;
    pinned.flags |= kParticleEndMark | kParticlePinned;
    if (pinned.root)
        pinned.root->SyncChainParticles();
    pinned.position = point;
    solver.SolveChain(pinned);
    solver.PoseChainBones(pinned);
    pinned.flags =
        static_cast<std::uint16_t>((pinned.flags & ~kParticleEndMark & ~kParticlePinned) | endMark);
    // Another pass recomputes the matrices of the posed bones.
    return 0;
}

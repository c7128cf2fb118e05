// The constraint family: targets found by name, readiness, enforcement and the group blends.
#include "animation/Constraint.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ChannelItem.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/TargetLifetimes.h"
#include "platform/ids/AnimationStringIds.h"

#include <string>

// Resolves constraint targets from stored names and blends them into one position or orientation.
// A target caches the bone it found together with the deletion count of that moment; a changed
// count, a rename or, for a target on the object itself, another owner forces a new search.
// Enforcement comes from a channel item kept as the constraint's first child, read at the time of
// the bone's current action. Siblings of the same type form a group: the blend walks them from the
// first, adds each weighted target, and hands back the constraint at which the caller continues.
const char* const kThisObject = "This Object";

namespace {

// A null bone counts as not settled, so the result of a failed search can be passed in directly.
bool IsDone(const Bone* bone) {
    return bone && (bone->state & kBoneStateSettled);
}

bool IsMoving(const Bone* bone) {
    return bone && (bone->state & kBoneStateMoving);
}

// The bone's pivot in world space by its own pose, for the share a lone weak constraint leaves
// to the bone.
Vec3 OwnPivot(const Bone& bone) {
    Matrix34 transform = bone.ComputeWorldTransform();
    // The bone's own transform is relative to its parent, so the parent's matrix is applied on the
    // left; without a parent bone it is used as it is.
    if (const Bone* parent = dynamic_cast<const Bone*>(bone.GetParent()))
        transform = parent->matrix3 * transform;
    return transform.TransformPoint(bone.definition ? bone.definition->pivot : Vec3(0, 0, 0));
}

} // namespace

// ---- the base

Constraint::~Constraint() {
    DeleteChain(GetFirstChild());
}

Constraint* Constraint::NextOfSameType() const {
    // Looks only at later siblings, so a walk started at the first member meets each one once,
    // even when other types lie between them.
    for (VeskObject* sibling = GetNextSibling(); sibling; sibling = sibling->GetNextSibling())
        if (sibling->GetTypeId() == GetTypeId())
            return dynamic_cast<Constraint*>(sibling);
    return nullptr;
}

Constraint* Constraint::NextConstraint() const {
    // Null at the end of the list and also when the next sibling is not a constraint.
    return dynamic_cast<Constraint*>(GetNextSibling());
}

VeskObject* Constraint::FindSameNamed(VeskObject* first) const {
    for (VeskObject* object = first; object; object = object->GetNextSibling())
        if (SameName(object->GetName(), GetName()))
            return object;
    return nullptr;
}

void Constraint::CopyObjectData(const Constraint& source) {
    SetName(source.GetName());
    // The flags are emptied first so that bits set here but not in the source do not survive.
    // Child items are not copied by this method.
    ClearFlags(~0u);
    SetFlags(source.GetFlags());
}

const ActionCache* Constraint::GetHolderCache() const {
    const auto* channel = dynamic_cast<const SkeletalChannel*>(GetParent());
    return channel ? channel->GetActionCache() : nullptr;
}

float Constraint::ActionTimeOf(const Bone& bone) {
    return bone.currentAction ? bone.currentAction->GetTime() : 0;
}

// Returns an item that is not yet linked to a parent; the caller inserts it. `hold` switches the
// default interpolation to kind 1, so values step from key to key.
ChannelItem* Constraint::MakeItem(int nameId, float maximum, bool hold) {
    ChannelItem* item = new ChannelItem;
    if (!item)
        return nullptr;
    item->Init(LoadStringCopy(nameId), 100, 0, maximum, kItemWhite, SceneObjectAlloc,
               SceneObjectFree);
    if (hold)
        item->SetDefaultInterpolation(1);
    return item;
}

// ---- targets

bool ConstraintTarget::RefersToThisObject() const {
    return SameName(objectName, kThisObject);
}

String ConstraintTarget::Describe() const {
    std::string text = std::string("\"") + boneName.CStr() + "\"";
    // A bone "Hand" on the object Robot reads "Hand" (Robot). The object is left out when it is
    // the holder itself or when both names are the same.
    if (!RefersToThisObject() && !SameName(objectName, boneName))
        text = text + " (" + objectName.GetTitle().CStr() + ")";
    return String(text.c_str());
}

void ConstraintTarget::CopyFrom(const ConstraintTarget& source) {
    // The cached bone travels with its deletion count, so the copy notices a later deletion just
    // as the source does. `missingReported` is not taken over.
    object = source.object;
    foundAtDeletion = source.foundAtDeletion;
    objectName = source.objectName;
    boneName = source.boneName;
}

bool NamesRenamedObject(const String& objectName, const RenameNews& news, bool foundOnIt) {
    if (!SameName(objectName, news.oldName))
        return false;
    ProjectSeam* project = GetProjectSeam();
    // If another placed object still carries the old name, the target may mean that one. It then
    // follows the rename only when its bone was actually found on the renamed object.
    return foundOnIt || !project || !project->FindPlacedObject(news.oldName);
}

bool TargetObjectIsOfModel(const String& objectName, const ActionCache* holder,
                           const VeskObject& model, const String& oldName) {
    // The marker name cannot be looked up in the project, so the holder's cache has to answer for
    // it; without a holder the answer is no.
    if (SameName(objectName, kThisObject))
        return holder && holder->FollowsModelRename(model, oldName);
    ProjectSeam* project = GetProjectSeam();
    const ScriptObject* placed = project ? project->FindPlacedObject(objectName) : nullptr;
    return placed && static_cast<const VeskObject*>(placed->cache) == &model;
}

bool ConstraintTarget::FollowRename(const RenameNews& news, const ActionCache* holder) {
    if (const ScriptObject* placed = RenamedPlacedObject(news)) {
        if (RefersToThisObject()) {
            // A target on the object itself names it once it was first found.
            if (!SameName(boneName, news.oldName) || !holder || !holder->MovesObject(*placed))
                return false;
            boneName = news.newName;
        } else {
            // The count is compared before `object->owner` is read: after any target deletion the
            // cached pointer may be dangling and must not be followed.
            const bool foundOnIt =
                object && foundAtDeletion == TargetDeletionCount() && object->owner == placed;
            if (!NamesRenamedObject(objectName, news, foundOnIt))
                return false;
            // A bone name equal to the object name means the object itself, so both change
            // together. The comparison has to come before `objectName` is overwritten.
            if (SameName(boneName, objectName))
                boneName = news.newName;
            objectName = news.newName;
        }
    } else if (const ObjectCache* model = OwnerOfRenamedBone(news)) {
        if (!SameName(boneName, news.oldName) ||
            !TargetObjectIsOfModel(objectName, holder, *model, news.oldName))
            return false;
        boneName = news.newName;
    } else {
        return false;
    }
    // Dropping the cached bone makes the next resolve search by the new names.
    object = nullptr;
    return true;
}

Bone* ResolveConstraintTarget(ConstraintTarget& target, Bone& bone) {
    bool thisObject = target.RefersToThisObject();
    // A destroyed bone may have been the cached one: everything is found again.
    bool stale = target.foundAtDeletion != TargetDeletionCount();
    // One constraint can be resolved for bones of different objects. For a target on the object
    // itself, a bone cached for another owner is therefore rejected even when nothing was deleted.
    if (target.object && !stale && !(thisObject && target.object->owner != bone.owner))
        return target.object;
    target.object = nullptr;
    // The count is stamped before the search, whatever its outcome. A failed search leaves
    // `object` null, so the next call searches again.
    target.foundAtDeletion = TargetDeletionCount();
    if (thisObject) {
        // An empty bone name stands for the object itself. Its name is written back, so later
        // searches, and the rename handling above, work by name.
        if (target.boneName.IsEmpty()) {
            target.object = bone.owner;
            if (bone.owner)
                target.boneName = bone.owner->GetName();
        } else if (bone.owner) {
            target.object = FindScriptObjectByName(bone.owner, target.boneName);
        }
        return target.object;
    }
    ProjectSeam* project = GetProjectSeam();
    if (ScriptObject* holder = project ? project->FindPlacedObject(target.objectName) : nullptr)
        target.object = FindScriptObjectByName(holder, target.boneName);
    return target.object;
}

bool IsConstraintTargetMissing(ConstraintTarget& target, Bone& bone) {
    // A target with no names was never set, which differs from missing: the blends report it as
    // `kBlendNoNames`.
    return !target.HasNoNames() && !ResolveConstraintTarget(target, bone);
}

void TakeMissingTarget(ConstraintTarget& target, Bone& bone, std::vector<String>& descriptions) {
    if (!IsConstraintTargetMissing(target, bone)) {
        // Finding the target again rearms the report, so a target is described once per
        // disappearance and not on every call.
        target.missingReported = false;
        return;
    }
    if (target.missingReported)
        return;
    target.missingReported = true;
    descriptions.push_back(target.Describe());
}

Vec3 TargetPivot(const Bone& target) {
    return target.matrix3.TransformPoint(target.definition ? target.definition->pivot
                                                           : Vec3(0, 0, 0));
}

// ---- one target

ChannelItem* OneTargetConstraint::GetEnforcementItem() const {
    return dynamic_cast<ChannelItem*>(GetFirstChild());
}

float OneTargetConstraint::GetEnforcement(float time) {
    ChannelItem* item = GetEnforcementItem();
    // Without an item the constraint is fully enforced, at 100 percent.
    return item ? item->GetValueAt(time) : 100;
}

bool OneTargetConstraint::SetEnforcementKey(float frame, float value) {
    ChannelItem* item = GetEnforcementItem();
    if (!item) {
        // The item is made on the first key. It joins the project tree only if the constraint
        // itself is shown there.
        item = MakeItem(kStringPercentage, 1000, true);
        if (!item)
            return false;
        InsertFirstChild(item);
        if (GetTreeItem())
            item->AddToProjectTree(false);
    }
    return item->SetKey(frame, value) != nullptr;
}

float OneTargetConstraint::GetNextKeyFrame(float time) {
    ChannelItem* item = GetEnforcementItem();
    // Without an item there are no keys, and the given time comes back unchanged.
    return item ? item->GetNextKeyFrame(time) : time;
}

float OneTargetConstraint::GetPrevKeyFrame(float time) {
    ChannelItem* item = GetEnforcementItem();
    return item ? item->GetPrevKeyFrame(time) : time;
}

bool OneTargetConstraint::IsTargetValid(Bone& bone) {
    return IsDone(ResolveConstraintTarget(target, bone));
}

bool OneTargetConstraint::IsTargetMissing(Bone& bone) {
    return IsConstraintTargetMissing(target, bone);
}

void OneTargetConstraint::TakeMissingTargets(Bone& bone, std::vector<String>& descriptions) {
    TakeMissingTarget(target, bone, descriptions);
}

bool OneTargetConstraint::IsActive(Bone& bone) {
    // Active needs a running action, a positive enforcement and a target that is moving; an
    // unresolved target counts as not moving.
    return bone.currentAction && GetEnforcement(ActionTimeOf(bone)) > 0 &&
           IsMoving(ResolveConstraintTarget(target, bone));
}

template <class Visit> void OneTargetConstraint::ForEachInGroup(Constraint*& next, Visit visit) {
    Constraint* last = this;
    for (Constraint* member = this; member; member = member->NextOfSameType()) {
        // Recorded before the visit, so a visitor that stops early still leaves `next` just behind
        // the member that stopped it.
        last = member;
        if (!visit(*static_cast<OneTargetConstraint*>(member)))
            break;
    }
    next = last->NextConstraint();
}

int OneTargetConstraint::BlendTargetPositions(Bone& bone, float& weightSum, Vec3& position,
                                              Constraint*& next) {
    weightSum = 0;
    position = Vec3(0, 0, 0);
    int result = kBlendDone, counted = 0;
    float time = ActionTimeOf(bone);
    ForEachInGroup(next, [&](OneTargetConstraint& member) {
        float weight = member.GetEnforcement(time);
        // A member whose target is gone gives the group nothing.
        if (weight <= 0 || member.IsTargetMissing(bone))
            return true;
        // The sum and count take in only members with a positive weight whose target is not
        // missing, so a skipped member does not dilute the average.
        weightSum += weight;
        ++counted;
        if (member.target.HasNoNames()) {
            result = kBlendNoNames;
            return false;
        }
        if (!member.IsTargetValid(bone)) {
            result = kBlendNotReady;
            return false;
        }
        // `target.object` is set here because `IsTargetValid` has just resolved it and rejects a
        // null bone.
        position += weight * TargetPivot(*member.target.object);
        return true;
    });
    // A group with no effective member returns `kBlendDone` with a weight sum of 0, so callers
    // have to look at the sum too. On the other results the position is an unfinished sum and must
    // not be used.
    if (result != kBlendDone || weightSum == 0)
        return result;
    // A single member below 100 leaves the rest to the bone's own pivot: weight 25 with a target
    // at x = 40 and an own pivot at x = 0 gives (25 * 40 + 75 * 0) / 100 = 10. Two members at 25
    // each are simply averaged, and the sum stays 50.
    if (counted == 1 && weightSum < 100) {
        position += (100 - weightSum) * OwnPivot(bone);
        weightSum = 100;
    }
    position *= 1 / weightSum;
    return kBlendDone;
}

int OneTargetConstraint::BlendTargetOrientations(Bone& bone, float& weightSum, Vec3& aim,
                                                 Vec3& roll, Constraint*& next) {
    weightSum = 0;
    aim = roll = Vec3(0, 0, 0);
    int result = kBlendDone;
    float time = ActionTimeOf(bone);
    ForEachInGroup(next, [&](OneTargetConstraint& member) {
        float weight = member.GetEnforcement(time);
        if (weight <= 0 || member.IsTargetMissing(bone))
            return true;
        weightSum += weight;
        if (member.target.HasNoNames()) {
            result = kBlendNoNames;
            return false;
        }
        if (!member.IsTargetValid(bone)) {
            result = kBlendNotReady;
            return false;
        }
        const Bone& found = *member.target.object;
        if (found.definition) {
            Vec3 pivot = found.definition->pivot;
            // Both are directions measured from the pivot, so they are only rotated into world
            // space; the target's position must not enter them.
            Vec3 along = found.definition->end - pivot;
            Vec3 up = found.definition->rollHandle - pivot;
            found.matrix3.RotateVector(along);
            found.matrix3.RotateVector(up);
            aim += weight * along;
            roll += weight * up;
        }
        return true;
    });
    // Unlike the position blend, a lone weak member gets no share of the bone's own pose. The
    // caller receives the raw weight sum, and vectors that are averaged but not brought to unit
    // length.
    if (result == kBlendDone && weightSum != 0) {
        aim *= 1 / weightSum;
        roll *= 1 / weightSum;
    }
    return result;
}

// ---- two targets

bool TwoTargetConstraint::IsTargetValid(Bone& bone) {
    // Both targets have to be settled; the second is not even resolved when the first fails.
    return IsDone(ResolveConstraintTarget(target, bone)) &&
           IsDone(ResolveConstraintTarget(secondTarget, bone));
}

bool TwoTargetConstraint::IsTargetMissing(Bone& bone) {
    // One lost target is enough to make the whole constraint count as missing.
    return IsConstraintTargetMissing(target, bone) || IsConstraintTargetMissing(secondTarget, bone);
}

void TwoTargetConstraint::TakeMissingTargets(Bone& bone, std::vector<String>& descriptions) {
    // Each target keeps its own reported mark, so one call can add two descriptions.
    TakeMissingTarget(target, bone, descriptions);
    TakeMissingTarget(secondTarget, bone, descriptions);
}

bool TwoTargetConstraint::IsActive(Bone& bone) {
    if (!bone.currentAction || GetEnforcement(ActionTimeOf(bone)) <= 0)
        return false;
    // Movement of either target is enough, whereas `IsTargetValid` asks for both.
    return IsMoving(ResolveConstraintTarget(target, bone)) ||
           IsMoving(ResolveConstraintTarget(secondTarget, bone));
}

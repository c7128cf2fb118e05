// The path constraint: finding its path, its enforcement and ease channels, the path parameter
// and the blend of the path constraints of one channel.
#include "animation/PathConstraint.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ChannelItem.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/ProjectSeam.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Path.h"
#include "model/PointFrames.h"
#include "model/TargetLifetimes.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>

namespace {

// The placed object that moves the first point of the path.
const Bone* OwnerOfPath(const Path& path) {
    // A path without a spline, or with a spline bound to no instance, has no owner.
    // ResolvePathTarget then sees a mismatch with a bone that has an owner and searches again.
    const Bone* bone = path.spline ? BoundInstanceOf(*path.spline) : nullptr;
    return bone ? bone->owner : nullptr;
}

FigureCache* ModelOf(Bone* object) {
    Figure* figure = dynamic_cast<Figure*>(object);
    return figure ? figure->GetModel() : nullptr;
}

} // namespace

// Returns the cached path while it holds, otherwise looks it up by name and caches the answer. A
// failed search leaves `path` null, so the next call searches again instead of remembering the
// failure.
Path* PathConstraint::ResolvePathTarget(Bone& bone) {
    bool thisObject = SameName(objectName, kThisObject);
    bool stale = foundAtDeletion != TargetDeletionCount();
    // The order of the tests matters: `stale` is checked before OwnerOfPath reads through the
    // pointer, because a path found before the latest deletion may be gone. With kThisObject the
    // path depends on the bone's owner, so a path cached for another placed object is refused.
    if (path && !stale && !(thisObject && OwnerOfPath(*path) != bone.owner))
        return path;
    path = nullptr;
    foundAtDeletion = TargetDeletionCount();
    FigureCache* model = nullptr;
    if (thisObject) {
        model = ModelOf(bone.owner);
    } else if (ProjectSeam* project = GetProjectSeam()) {
        ScriptObject* holder = project->FindPlacedObject(objectName);
        model = holder ? ModelOf(holder->owner) : nullptr;
    }
    path = model ? dynamic_cast<Path*>(model->FindPathByName(pathName)) : nullptr;
    return path;
}

bool PathConstraint::IsTargetValid(Bone& bone) {
    Path* found = ResolvePathTarget(bone);
    return found && found->IsUsable();
}

// Two empty names mean that no target was chosen, which does not count as missing.
bool PathConstraint::IsTargetMissing(Bone& bone) {
    return !(objectName.IsEmpty() && pathName.IsEmpty()) && !ResolvePathTarget(bone);
}

// Adds one description per loss: the flag holds back repeats until the target is found again or
// both names are emptied, and then a new loss is reported.
void PathConstraint::TakeMissingTargets(Bone& bone, std::vector<String>& descriptions) {
    if (!IsTargetMissing(bone)) {
        missingReported = false;
        return;
    }
    if (missingReported)
        return;
    missingReported = true;
    ConstraintTarget named;
    named.objectName = objectName;
    named.boneName = pathName;
    descriptions.push_back(named.Describe());
}

// The action is tested first because the enforcement is read at that action's time. Enforcement of
// 0 or less makes the constraint inactive before any path is looked up.
bool PathConstraint::IsActive(Bone& bone) {
    if (!bone.currentAction || GetEnforcement(ActionTimeOf(bone)) <= 0)
        return false;
    Path* found = ResolvePathTarget(bone);
    return found && found->HasMarkedPoint();
}

// Both item pointers refer to children, so they are cleared when the child leaves; otherwise the
// next evaluation would read an item that is no longer here.
void PathConstraint::ChildRemoved(VeskObject* child) {
    if (child == enforcementItem)
        enforcementItem = nullptr;
    if (child == easeItem)
        easeItem = nullptr;
    Constraint::ChildRemoved(child);
}

float PathConstraint::GetEnforcement(float time) {
    // Without an enforcement channel the constraint counts in full, at 100.
    return enforcementItem ? enforcementItem->GetValueAt(time) : 100;
}

// The channel is made on the first key. It goes in as first child while the ease channel is
// appended, and it enters the project tree at once just when the constraint is already shown
// there. False means that the item or the key could not be made.
bool PathConstraint::SetEnforcementKey(float frame, float value) {
    if (!enforcementItem) {
        ChannelItem* item = MakeItem(kStringPercentage, 1000, true);
        if (!item)
            return false;
        InsertFirstChild(item);
        if (GetTreeItem())
            item->AddToProjectTree(false);
        enforcementItem = item;
    }
    return enforcementItem->SetKey(frame, value) != nullptr;
}

bool PathConstraint::SetEaseKey(float frame, float value) {
    if (!easeItem) {
        ChannelItem* item = MakeItem(kStringEase, 100, false);
        if (!item)
            return false;
        AppendChild(item);
        if (GetTreeItem())
            item->AddToProjectTree(false);
        easeItem = item;
    }
    return easeItem->SetKey(frame, value) != nullptr;
}

float PathConstraint::GetNextKeyFrame(float time) {
    if (!enforcementItem && !easeItem)
        return time;
    float next = enforcementItem ? enforcementItem->GetNextKeyFrame(time) : kItemMinimum;
    return easeItem ? std::max(next, easeItem->GetNextKeyFrame(time)) : next;
}

float PathConstraint::GetPrevKeyFrame(float time) {
    if (!enforcementItem && !easeItem)
        return time;
    // kItemMinimum stands in for an absent enforcement channel so that the ease channel's frame
    // wins the comparison. With both present the nearer earlier key is taken: 5 and 12 give 12.
    float previous = enforcementItem ? enforcementItem->GetPrevKeyFrame(time) : kItemMinimum;
    return easeItem ? std::max(previous, easeItem->GetPrevKeyFrame(time)) : previous;
}

// An ease channel decides alone, in percent, so 50 gives 0.5, and its value is not clamped here.
// Without one the parameter runs evenly over the action's length: with 31 frames, frame 1 gives 0,
// frame 16 gives 15 / 30 = 0.5, and frames from 31 on give 1.
float PathConstraint::GetPathParameter(float time) {
    if (easeItem)
        return easeItem->GetValueAt(time) / 100;
    SkeletalChannel* channel = dynamic_cast<SkeletalChannel*>(GetParent());
    ActionCache* cache = channel ? channel->GetActionCache() : nullptr;
    int frames = cache ? cache->frameCount : 0;
    // Fewer than two frames would make the divisor below zero or negative; a constraint whose
    // parent is not a skeletal channel also ends here, with 0 frames.
    if (frames < 2)
        return 0;
    float parameter = (time - 1) / (frames - 1);
    return parameter >= 1 ? 1 : parameter;
}

// Averages the points and directions of this constraint and the following ones of its type,
// weighted by enforcement. Weights 100 and 50 with x at 0 and 30 give 1500 / 150 = 10. On a return
// other than kBlendDone the outputs hold undivided partial sums and must not be used as a
// position.
int PathConstraint::BlendPathPoints(Bone& bone, float& weightSum, Vec3& position, Vec3& direction,
                                    Constraint*& next) {
    weightSum = 0;
    position = direction = Vec3(0, 0, 0);
    float time = ActionTimeOf(bone);
    Constraint* last = this;
    for (Constraint* member = this; member; member = member->NextOfSameType()) {
        // Updated before any member is skipped, so that `next` passes the whole group even when
        // its last path is missing.
        last = member;
        auto& pathMember = static_cast<PathConstraint&>(*member);
        if (pathMember.objectName.IsEmpty() && pathMember.pathName.IsEmpty()) {
            next = member->NextConstraint();
            return kBlendNoNames;
        }
        // A path that is gone gives the group nothing.
        if (pathMember.IsTargetMissing(bone))
            continue;
        // This call also resolves the path for this bone, which is why `path` can be used below
        // without a null test.
        if (!pathMember.IsTargetValid(bone)) {
            next = member->NextConstraint();
            return kBlendNotReady;
        }
        float weight = pathMember.GetEnforcement(time);
        Vec3 point, along(0, 0, 0);
        pathMember.path->GetPointAt(pathMember.GetPathParameter(time), point, along);
        position += weight * point;
        direction += weight * along;
        weightSum += weight;
    }
    next = last->NextConstraint();
    // The sum stays 0 when each path is missing or has no weight. The result is still kBlendDone,
    // so the caller has to look at `weightSum` before using the position.
    if (weightSum != 0) {
        position *= 1 / weightSum;
        direction *= 1 / weightSum;
    }
    return kBlendDone;
}

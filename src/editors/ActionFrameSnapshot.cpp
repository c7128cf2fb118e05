// One frame of an action taken as a pose, for Create a pose and the action clipboard.
#include "editors/ActionFrameSnapshot.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/Constraint.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/ids/AnimationStringIds.h"

namespace {

// Reads an action's channels at one time and writes the values found as keys at frame 1 of a pose.
// SnapshotActionFrame walks the action cache: skeletal channels are copied bone by bone, while a
// muscle channel folder starts a pass over the selected points. CreatePoseFromAction names and
// places a new pose, then fills it the same way. The inTree flag is handed down to the helpers
// that make objects and decides whether these get tree items.
constexpr float kSnapshotFrame = 1.0f;

// Each item of `source` that has keys, read at `from`, keyed into `destination` at frame 1.
void KeySnapshotItems(const Channel& source, float from, Channel& destination) {
    for (int item = 0; item < source.GetItemCount(); ++item) {
        bool hasKeys = false;
        const float value = source.GetItemValueKeyed(item, from, hasKeys);
        if (hasKeys)
            destination.SetItemKey(item, kSnapshotFrame, value);
    }
}

void CopySnapshotConstraints(const SkeletalChannel& source, SkeletalChannel& destination,
                             bool inTree) {
    // Copy is given no constraints to match against, so nothing the destination holds is updated
    // in place.
    for (auto* constraint = dynamic_cast<Constraint*>(source.firstConstraint); constraint;
         constraint = constraint->NextConstraint())
        if (Constraint* copy = constraint->Copy(nullptr, nullptr)) {
            destination.AppendChild(copy);
            if (inTree)
                copy->AddToProjectTree(false);
        }
}

void SnapshotBone(const ActionFrameScene& scene, const SkeletalChannel& channel, PoseCache& pose,
                  bool inTree) {
    // Channels and bones are tied by name alone. A bone without a definition is left out too, as
    // the new channel needs its direction and roll direction.
    Bone* bone = FindScriptObjectByName(scene.figure, channel.GetName());
    if (!bone || !bone->definition)
        return;
    SkeletalChannel* posed = SkeletalChannel::SkeletalChannelForBone(
        bone->GetName(), &pose, bone->definition->GetDirection(),
        bone->definition->GetRollDirection(), bone->GetParentDirection(),
        bone->GetParentRollDirection());
    if (!posed)
        return;
    if (inTree)
        posed->AddToProjectTree(false);
    // Bones are read at scene.frame whatever muscleTime is; that time applies to the points only.
    KeySnapshotItems(channel, scene.frame, *posed);
    CopySnapshotConstraints(channel, *posed, inTree);
}

void SnapshotSelectedPoints(const ActionFrameScene& scene, PoseCache& pose, float muscleTime,
                            bool inTree) {
    // Two selected points of one stack lead to the same head, so its channel is simply keyed again
    // with the same values.
    for (ListNode* node = scene.selection; node; node = node->next) {
        ControlPoint* point = SelectedStackHead(node->item);
        if (!point)
            continue;
        const auto cpid = static_cast<std::int32_t>(point->cpid);
        MuscleChannel* posed = inTree ? FindOrCreateChannel(&pose, *point, scene.action)
                                      : FindOrCreateUnlistedMuscleChannel(pose, cpid);
        if (!posed)
            continue;
        posed->SetCpid(cpid);
        // An unanimated point is keyed with zeros instead of being skipped, so a later Paste has
        // values to set for it. An animated one gets only the items that have keys.
        if (MuscleChannel* animated = FindMuscleChannel(scene.cache, *point))
            KeySnapshotItems(*animated, muscleTime, *posed);
        else
            for (int item = 0; item < kMuscleItemCount; ++item)
                posed->SetItemKey(item, kSnapshotFrame, 0.0f);
    }
}

// The model remembers its folder in poseContainer; setting it here lets the next call find this
// folder and not make a second one.
PoseContainer* PoseFolderOf(FigureCache& model) {
    if (model.poseContainer)
        return model.poseContainer;
    auto* folder = new PoseContainer;
    if (!folder)
        return nullptr;
    model.AppendChild(folder);
    model.poseContainer = folder;
    folder->AddToProjectTree(false);
    return folder;
}

String FreePoseName(const PoseContainer& folder) {
    // Gaps are filled: with numbers 1 and 3 taken, the answer ends in 2.
    for (int n = 1;; ++n) {
        String name = LoadStringCopy(kStringPose);
        name.Append(String(n));
        if (!folder.FindChildByTitle(name, PoseCache::kTypeId))
            return name;
    }
}

} // namespace

void SnapshotActionFrame(const ActionFrameScene& scene, PoseCache& pose, float muscleTime,
                         bool inTree) {
    if (!scene.cache || !scene.figure)
        return;
    // The folder's own channels are not walked here; the selection decides which points are taken,
    // so an empty selection gives no muscle channels.
    for (VeskObject* child = scene.cache->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() == SkeletalChannel::kTypeId)
            SnapshotBone(scene, *static_cast<SkeletalChannel*>(child), pose, inTree);
        else if (child->GetTypeId() == MuscleChannelContainer::kTypeId)
            SnapshotSelectedPoints(scene, pose, muscleTime, inTree);
    }
}

PoseCache* CreatePoseFromAction(const ActionFrameScene& scene) {
    PoseContainer* folder = scene.cache && scene.model ? PoseFolderOf(*scene.model) : nullptr;
    if (!folder)
        return nullptr;
    auto* pose = new PoseCache;
    if (!pose)
        return nullptr;
    pose->SetName(FreePoseName(*folder));
    folder->AppendChild(pose);
    pose->AddToProjectTree(false);
    // Points are read at scene.frame like the bones, whereas Copy reads them at the window's own
    // time. Without a figure the snapshot returns at once and the pose stays empty.
    SnapshotActionFrame(scene, *pose, scene.frame, true);
    return pose;
}

ControlPoint* SelectedStackHead(ControlPoint* selected) {
    if (!selected || selected->IsHook())
        return nullptr;
    // Both ends are tested: the selected point may be a hook, and so may the head of its stack.
    ControlPoint* head = selected->StackHead();
    return head->IsHook() ? nullptr : head;
}

MuscleChannel* FindOrCreateUnlistedMuscleChannel(VeskObject& owner, int cpid) {
    MuscleChannelContainer* folder = nullptr;
    for (VeskObject* child = owner.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == MuscleChannelContainer::kTypeId)
            folder = static_cast<MuscleChannelContainer*>(child);
    if (!folder) {
        folder = new MuscleChannelContainer;
        if (!folder)
            return nullptr;
        // The folder goes in front of whatever the owner holds, so a pose's first child can differ
        // in kind from the rest; EmptyClipboard allows for that.
        owner.InsertFirstChild(folder);
    }
    if (MuscleChannel* found = folder->FindChannel(cpid))
        return found;
    auto* channel = new MuscleChannel(cpid);
    if (!channel)
        return nullptr;
    folder->AppendChild(channel);
    return channel;
}

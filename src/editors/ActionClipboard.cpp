// The action clipboard: Copy, Paste and the key removal of Cut.
#include "editors/ActionClipboard.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/Constraint.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"

namespace {

// Carries one frame of an action's keys to other frames and actions by way of a pose held in a
// file-level pointer. Copy empties that pose and has SnapshotActionFrame key it at frame 1; Paste
// reads each channel back at frame 1 and sets keys at the scene's frame, finding bones by name and
// control points by id. The key removal works on an action's cache directly and leaves the
// clipboard alone.
constexpr float kClipboardFrame = 1.0f;

PoseCache* clipboard = nullptr;

// The pose's clear takes only the children of its first child's kind; a muscle channel folder
// left behind would carry points of an older Copy into every later Paste. The clear is the
// cache's own, not the user's command, which asks first.
void EmptyClipboard(PoseCache& pose) {
    pose.Clear();
    while (VeskObject* left = pose.GetFirstChild()) {
        // The folder's channels go before the folder itself, and the first child is asked for anew
        // each turn, so no step is taken from a deleted object.
        VeskObject::DeleteChain(left->GetFirstChild());
        delete left;
    }
}

void PasteConstraints(const SkeletalChannel& source, SkeletalChannel& destination) {
    for (auto* constraint = dynamic_cast<Constraint*>(source.firstConstraint); constraint;
         constraint = constraint->NextConstraint()) {
        // A same-named constraint of this class takes the settings in place; any other answer
        // is a new copy, set beside a same-named one of another class so neither is lost.
        Constraint* copy =
            constraint->Copy(dynamic_cast<Constraint*>(destination.firstConstraint), nullptr);
        // A copy that already has a parent is the destination's own constraint with its settings
        // updated; appending it would link it a second time.
        if (!copy || copy->GetParent())
            continue;
        destination.AppendChild(copy);
        copy->AddToProjectTree(false);
    }
}

void PasteBone(const ActionFrameScene& scene, const SkeletalChannel& copied) {
    Bone* bone = FindScriptObjectByName(scene.figure, copied.GetName());
    SkeletalChannel* channel = bone ? bone->GetOrCreateChannel(scene.frame, false, false) : nullptr;
    if (!channel)
        return;
    for (int item = 0; item < copied.GetItemCount(); ++item) {
        // Only items keyed in the clipboard are written, so the destination keeps its own keys for
        // the others.
        bool hasKeys = false;
        const float value = copied.GetItemValueKeyed(item, kClipboardFrame, hasKeys);
        if (hasKeys)
            channel->SetItemKey(item, scene.frame, value);
    }
    PasteConstraints(copied, *channel);
}

void PastePoints(const ActionFrameScene& scene, const VeskObject& folder) {
    for (VeskObject* child = folder.GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* copied = dynamic_cast<MuscleChannel*>(child);
        ControlPoint* point =
            copied ? FindCPByID(scene.model->splines, static_cast<std::uint32_t>(copied->GetCpid()))
                   : nullptr;
        if (!point)
            continue;
        point->Invalidate(0);
        // The first call takes a list of points, so a single node on the stack names just this
        // one. The nine items go over as three triples: 0 to 2 here, 3 to 5 and 6 to 8 in the call
        // after it.
        ListNode only;
        only.item = point;
        SetMuscleKeysForList(scene.cache, &only, copied->GetItemVec3(0, kClipboardFrame),
                             scene.frame, scene.action, false);
        SetMuscleKeys(scene.cache, point, copied->GetItemVec3(3, kClipboardFrame),
                      copied->GetItemVec3(6, kClipboardFrame), scene.frame, scene.action);
    }
}

void RemoveChannelKeys(Channel& channel, float frame) {
    for (int item = 0; item < channel.GetItemCount(); ++item)
        channel.RemoveItemKey(item, frame);
}

} // namespace

PoseCache* GetActionClipboard() {
    return clipboard;
}

// Deleting null does nothing, so this may run before the first Copy or twice in a row.
void FreeActionClipboard() {
    delete clipboard;
    clipboard = nullptr;
}

bool CopyActionFrame(const ActionFrameScene& scene) {
    if (!clipboard)
        clipboard = new PoseCache;
    if (!clipboard)
        return false;
    // The snapshot only adds to the pose, so bones from the Copy before would otherwise be pasted
    // along with the new ones.
    EmptyClipboard(*clipboard);
    SnapshotActionFrame(scene, *clipboard, scene.documentTime, false);
    return true;
}

void PasteActionFrame(const ActionFrameScene& scene) {
    if (!clipboard || !scene.cache || !scene.figure || !scene.model)
        return;
    for (VeskObject* child = clipboard->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() == SkeletalChannel::kTypeId)
            PasteBone(scene, *static_cast<SkeletalChannel*>(child));
        else if (child->GetTypeId() == MuscleChannelContainer::kTypeId)
            PastePoints(scene, *child);
    }
    scene.model->BindFigure(scene.figure);
}

// The frame widens to float on the way to RemoveItemKey, which is exact for every 16-bit value.
void RemoveActionKeysAtFrame(ActionCache& cache, std::int16_t frame) {
    for (VeskObject* child = cache.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() == SkeletalChannel::kTypeId)
            RemoveChannelKeys(*static_cast<SkeletalChannel*>(child), frame);
        else if (child->GetTypeId() == MuscleChannelContainer::kTypeId)
            for (VeskObject* each = child->GetFirstChild(); each; each = each->GetNextSibling())
                if (auto* muscle = dynamic_cast<MuscleChannel*>(each))
                    RemoveChannelKeys(*muscle, frame);
    }
}

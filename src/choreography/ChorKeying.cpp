// Keying a bone of a placed object in its choreography: the object's choreography action and
// the bone's chor channel made on first use, and the motion of a regular action copied over.
#include "model/Bone.h"

#include "animation/ChannelItem.h"
#include "animation/Constraint.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"
#include "choreography/ScriptObject.h"

namespace {

float ChorFrames(const ScriptObject& object) {
    Chor* scene = object.GetChor();
    return scene ? scene->frameCount : 1;
}

// A new choreography action of the object that spans the chor, so that the first key inside
// the chor does not count as a key past its end.
ChorAction* NewSpanningChorAction(ScriptObject& object) {
    ChorAction* action = ChorAction::ChorActionWithOwner(&object);
    if (action)
        action->memberDefinition.frameCount = ClampFrame(ChorFrames(object));
    return action;
}

// The object's choreography action, made when it has none, as its and the bone's current
// action.
ChorAction* UseChorAction(ScriptObject& object, Bone& bone) {
    ChorAction* action =
        object.firstChorAction ? object.firstChorAction : NewSpanningChorAction(object);
    if (!action)
        return nullptr;
    object.boundAction = action;
    bone.currentAction = action;
    return action;
}

// The chor channel named like the bone in the action, or a new one with its tree item.
ChorChannel* FindOrMakeChannel(ChorAction& action, Bone& bone, bool& made) {
    made = false;
    if (auto* found =
            dynamic_cast<ChorChannel*>(action.memberDefinition.FindSkeletalChannel(bone.GetName())))
        return found;
    auto* channel = dynamic_cast<ChorChannel*>(bone.CreateChannel(true));
    if (!channel)
        return nullptr;
    channel->AddToProjectTree(false);
    made = true;
    return channel;
}

} // namespace

ChorAction* ScriptObject::GetOrMakeChorAction() {
    if (firstChorAction)
        return firstChorAction;
    ChorAction* action = NewSpanningChorAction(*this);
    if (action) {
        boundAction = action;
        currentAction = action;
    }
    return action;
}

SkeletalChannel* Bone::GetOrCreateChorChannel() {
    if (channel)
        return channel->GetTypeId() == SkeletalChannel::kTypeId ? CopyChannelToAction() : channel;
    ChorAction* action = owner ? UseChorAction(*owner, *this) : nullptr;
    if (!action)
        return nullptr;
    bool made = false;
    ChorChannel* found = FindOrMakeChannel(*action, *this, made);
    if (!found)
        return nullptr;
    if (made) {
        const float frames = ChorFrames(*owner);
        if (!found->AddFrameRange(1, frames))
            return nullptr;
        action->memberDefinition.frameCount = ClampFrame(frames);
    }
    channel = found;
    return found;
}

SkeletalChannel* Bone::CopyChannelToAction() {
    SkeletalChannel* source = channel;
    Action* regular = currentAction;
    if (!owner || !source || !regular)
        return nullptr;
    ChorAction* action = UseChorAction(*owner, *this);
    if (!action)
        return nullptr;
    bool made = false;
    ChorChannel* copy = FindOrMakeChannel(*action, *this, made);
    if (!copy)
        return nullptr;
    channel = copy;
    FrameRange* range = copy->AddFrameRange(regular->ActionToSceneTime(regular->cropStart),
                                            regular->ActionToSceneTime(regular->cropEnd));
    if (!range)
        return nullptr;
    for (int i = 0; i < source->GetItemCount(); ++i) {
        ChannelItem* item = source->FindItem(i);
        if (!item)
            continue;
        const float lastKey = item->GetLastKeyFrame();
        for (float t = regular->cropStart; t < regular->cropEnd && t < lastKey;) {
            copy->SetItemKey(i, regular->ActionToSceneTime(t), item->GetValueAt(t));
            const float next = item->GetNextKeyFrame(t);
            // The search answers its own time when no key follows.
            if (!(next > t))
                break;
            t = next;
        }
        copy->SetItemKey(i, range->end, item->GetValueAt(regular->cropEnd));
    }
    for (VeskObject* child = source->firstConstraint; child; child = child->GetNextSibling()) {
        auto* constraint = dynamic_cast<Constraint*>(child);
        Constraint* copied = constraint ? constraint->Copy(nullptr, regular) : nullptr;
        if (!copied)
            continue;
        copy->AppendChild(copied);
        copied->AddToProjectTree(false);
    }
    return copy;
}

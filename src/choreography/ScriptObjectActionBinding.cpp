// Binding a placed object's actions to its bones: inserting actions, binding and unbinding
// their channels, the translation scale, the active flags and times, and the name searches
// by which bones meet their channels.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/DopeSheet.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ChorChannel.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"
#include "model/BoneTreeMark.h"
#include "platform/HostServices.h"

namespace {

// Connects a placed object and the bones below it to the channels of its actions by comparing
// names. RebindActions is the full pass: it clears the old bindings, binds the active actions in
// list order so that a later one replaces an earlier one on a bone they share, then recomputes the
// transforms. The active flags must be current before that pass, because it skips inactive
// actions. RebindAfterActionRemoved therefore refreshes the flags first and hands out the scene
// time last.
constexpr int kTypeChorAction = 46;
// The view mode of action and choreography windows: segments show their posed points.
constexpr int kViewModePosed = 3;

// Tests a node before its children, so among bones of the same name the one met first from the top
// wins. `node` is dereferenced at once and must not be null; its own siblings are not searched.
template <class Matches> Bone* FindInBoneTree(Bone* node, Matches matches) {
    if (matches(*node))
        return node;
    for (Bone* child = node->FirstChildBone(); child; child = child->NextSiblingBone()) {
        if (Bone* found = FindInBoneTree(child, matches))
            return found;
    }
    return nullptr;
}

} // namespace

Bone* FindScriptObjectByName(Bone* root, const String& name) {
    return FindInBoneTree(root, [&](const Bone& bone) { return SameName(bone.GetName(), name); });
}

Bone* FindBoneByName(Bone* root, const String& name) {
    return FindInBoneTree(
        root, [&](const Bone& bone) { return SameName(bone.GetName().GetFileName(), name); });
}

void ScriptObject::InsertAction(ScriptObject* owner, Action* action) {
    VeskObject* first = owner->GetFirstChild();
    if (!first || first->GetTypeId() == kTypeChorAction) {
        owner->InsertFirstChild(action);
        return;
    }
    VeskObject* last = first;
    // Stops at the last child before the choreography action, or at the end when there is none.
    // With children bone, action, choreography action, the new action lands third.
    while (last->GetNextSibling() && last->GetNextSibling()->GetTypeId() != kTypeChorAction)
        last = last->GetNextSibling();
    owner->InsertChildAfter(action, last);
}

float ComputeActionScale(const Action* action, ScriptObject* object) {
    const ActionCache* cache = action->cache;
    if (!cache || !(cache->options & kActionCacheScale))
        return 1;
    Bone* bone = FindBoneByName(object, cache->scaleBoneName);
    if (!bone || !bone->definition)
        return 1;
    float measured =
        ScaleBoneMeasure(*bone->definition, (cache->options & kActionCacheScaleByPosition) != 0);
    // A zero standard would divide by zero, and a zero measure would scale the translation away.
    // Otherwise a bone measuring 3 against a standard of 2 gives 1.5.
    if (measured == 0 || cache->scaleStandard == 0)
        return 1;
    return measured / cache->scaleStandard;
}

void ScriptObject::BindActionChannels(Action* action) {
    SetBoneTreeMark(FirstChildBone(), kViewModePosed);
    if (action->cache) {
        for (VeskObject* child = action->cache->GetFirstChild(); child;
             child = child->GetNextSibling()) {
            // A chor channel plays only during its ranges.
            auto* chorChannel = dynamic_cast<ChorChannel*>(child);
            if (child->GetTypeId() != SkeletalChannel::kTypeId &&
                !(chorChannel && chorChannel->IsActive()))
                continue;
            // The search starts at the object itself, so a channel can bind the root as well as a
            // bone below it. When two channels match one bone, the later one stays.
            Bone* bone = FindBoneByName(this, child->GetName());
            if (!bone)
                continue;
            bone->channel = static_cast<SkeletalChannel*>(child);
            bone->currentAction = action;
            // A pose evaluated for another channel at the same time is not this channel's.
            bone->ClearFlags(ObjectFlags::Evaluated);
        }
    }
    BindMuscleChannels(action);
    action->scaleFactor = ComputeActionScale(action, this);
    boundAction = action;
}

void ScriptObject::UnbindActions() {
    ForEachBoneOfObject(*this, [](Bone* bone) {
        // Bones that had nothing bound keep their evaluated pose, since unbinding changes nothing
        // for them.
        if (bone->channel || bone->currentAction)
            bone->ClearFlags(ObjectFlags::Evaluated);
        bone->channel = nullptr;
        bone->currentAction = nullptr;
    });
    boundAction = nullptr;
    ReleaseModifiers();
}

void ScriptObject::RebindActions() {
    UnbindActions();
    for (Action* action = firstAction; action; action = action->NextAction()) {
        if (!action->IsActive())
            continue;
        // A dope sheet has no channels of its own to match by name; its entries lead to poses, so
        // it takes a separate path.
        if (action->GetTypeId() == DopeSheet::kTypeId)
            BindDopeSheet(static_cast<DopeSheet*>(action));
        else
            BindActionChannels(action);
    }
    UpdateTransforms();
}

bool ScriptObject::UpdateActiveActions(float frame) {
    bool changed = false;
    for (Action* action = firstAction; action; action = action->NextAction()) {
        // UpdateActive also refreshes the action's flag, so the loop goes on after the first
        // change.
        if (action->UpdateActive(frame))
            changed = true;
    }
    return changed;
}

void ScriptObject::SetActionTimes(float time) {
    for (Action* action = firstAction; action; action = action->NextAction()) {
        if (action->IsActive())
            action->SetSceneTime(time);
    }
}

void ScriptObject::RebindAfterActionRemoved() {
    float time = Host().Workspace().GetCurrentFrameTime();
    UpdateActiveActions(time);
    // Runs whatever UpdateActiveActions returned: the removed action may have been bound even if
    // no remaining flag changed.
    RebindActions();
    SetActionTimes(time);
}

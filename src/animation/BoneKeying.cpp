// The channel that a key of a bone goes into: the bone's channel in its object's current
// action, or its chor channel in a choreography, made on the first key, and the cache grown to
// the keyed frame.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "model/Bone.h"

namespace {

// The channel of the bone in its object's current action, made when the bone has none. Null
// when none can be made (no current action, memory).
SkeletalChannel* ActionChannelOf(Bone& bone, bool select, SkeletalChannel*& made) {
    if (bone.channel)
        return bone.channel;
    bone.currentAction = bone.owner ? bone.owner->boundAction : nullptr;
    made = bone.CreateChannel(false);
    if (!made)
        return nullptr;
    bone.channel = made;
    made->AddToProjectTree(select);
    return made;
}

} // namespace

SkeletalChannel* Bone::GetOrCreateChannel(float time, bool inChoreography, bool select) {
    ForgetEvaluatedPose();
    SkeletalChannel* made = nullptr;
    SkeletalChannel* keyed =
        inChoreography ? GetOrCreateChorChannel() : ActionChannelOf(*this, select, made);
    if (!keyed)
        return nullptr;
    // A key past the end of the chor moves the last range of the chor channel it went into.
    if (inChoreography)
        made = keyed;
    if (currentAction && currentAction->cache)
        currentAction->cache->GrowToFrame(time, made);
    return keyed;
}

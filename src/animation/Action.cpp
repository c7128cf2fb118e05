// Actions: attaching to a cache, the time map, the active test, the display name, growing with
// the cache and deletion with the owner's actions bound again.
#include "animation/Action.h"

#include "animation/ActionCache.h"
#include "animation/PathConstraint.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ChorChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "model/Path.h"
#include "platform/ids/StringIds.h"

#include <cmath>
#include <cstdio>
#include <limits>

// Places a cached action on a scene's timeline and keeps the links between them. An action
// registers as a user of its ActionCache, takes its name and length from there, and hangs under a
// ScriptObject whose parent may be a Chor. SetSceneTime turns scene time into action time,
// linearly over the crop range or, with the stride flag, by the distance walked along a path.
// GrowToFrame widens the range for later keys. On deletion the owner and its bones drop their
// pointers to the action before the remaining ones are bound again.
std::int16_t ClampFrame(double frame) {
    double whole = std::trunc(frame);
    constexpr auto kLowest = std::numeric_limits<std::int16_t>::min();
    constexpr auto kHighest = std::numeric_limits<std::int16_t>::max();
    // Written as a negation so that NaN, which fails every comparison, lands here too and becomes
    // the lowest frame. Casting it, or a value out of range, would be undefined; 12.9 gives 12 and
    // 40000 gives 32767.
    if (!(whole >= kLowest))
        return whole > 0 ? kHighest : kLowest;
    return static_cast<std::int16_t>(whole > kHighest ? kHighest : whole);
}

String ShortcutNameToWrite(const String& name, const VeskObject& cache) {
    const String& cacheName = cache.GetName();
    // Length of the text before the cache's name. It is negative when the name is shorter than the
    // cache's, and is tested before Right and Left use the lengths.
    const int kept = name.GetLength() - cacheName.GetLength();
    if (cache.IsEmbedded() || kept < 0 || !name.Right(cacheName.GetLength()).Equals(cacheName))
        return name;
    return String::Concat(name.Left(kept), cacheName.GetTitle());
}

Action::Action() = default;

Action* Action::ActionWithOwner(ScriptObject* owner, ActionCache* cache) {
    Action* action = new Action;
    if (!action)
        return nullptr;
    // Attached first, so the name and length are set before the action gets its tree row. With no
    // owner it joins neither an object nor the tree.
    action->AttachToCache(cache);
    if (owner) {
        ScriptObject::InsertAction(owner, action);
        action->AddToProjectTree(false);
    }
    return action;
}

Action::~Action() {
    if (cache)
        cache->RemoveUser(this);
    if (ScriptObject* owner = GetOwner()) {
        ForEachBoneOfObject(*owner, [&](Bone* bone) {
            // Only bones bound to this action are reset; those playing another action keep their
            // channel and their evaluated state.
            if (bone->currentAction == this) {
                bone->currentAction = nullptr;
                bone->channel = nullptr;
                bone->ClearFlags(ObjectFlags::Evaluated);
            }
        });
        if (owner->boundAction == this)
            owner->boundAction = nullptr;
        // Muscle modifiers read the action's time; binding makes them again.
        owner->ReleaseModifiers();
    }
}

void Action::AttachToCache(ActionCache* newCache) {
    cache = newCache;
    TakeShortcutName(*newCache);
    // A new action plays the whole cache. The cache must not be null here, unlike in the methods
    // that test for it.
    cropEnd = newCache->frameCount;
    length = cropEnd;
    newCache->AddUser(this);
}

void Action::TakeShortcutName(const VeskObject& definition) {
    SetName(String::Concat(LoadStringCopy(kStringShortcutTo), definition.GetName()));
}

void Action::ObjectRenamed(const RenameNews& news) {
    // Compares addresses, so a null cache never matches and is not dereferenced below. On a match
    // the name is built afresh, replacing any other name given since.
    if (&news.object != cache)
        return;
    TakeShortcutName(*cache);
    SetModified();
}

bool Action::IsOrRefersTo(const VeskObject* other) const {
    if (other == this)
        return true;
    if (!cache)
        return false;
    return other == cache || cache->HasDescendant(other);
}

String Action::GetTitle() const {
    return GetDisplayName();
}

String Action::GetDisplayName() const {
    char range[32];
    // Both ends are inclusive: start 10 with length 20 shows [10-29].
    std::snprintf(range, sizeof range, " [%hd-%d]", startFrame, startFrame + length - 1);
    return String::Concat(GetName().GetTitle(), range);
}

int Action::Delete() {
    if (!CanDelete(true))
        return 0;
    if (GetTreeItem())
        Host().ProjectTree().ExpandItem(GetTreeItem(), false);
    WorkspaceHost& workspace = Host().Workspace();
    workspace.CloseDependentDocuments(*this);
    std::vector<CVeskDoc*> documents = workspace.DocumentsShowing(*this);
    if (ProjectSeam* project = GetProjectSeam())
        project->DeselectCurrentObject(true);
    // The owner, like the document list above, is fetched while the action still exists; after
    // delete this only locals may be used. Rebinding waits until the destructor has cleared the
    // old bindings.
    ScriptObject* owner = GetOwner();
    delete this;
    if (owner)
        owner->RebindAfterActionRemoved();
    workspace.RedrawViews(documents);
    return 1;
}

void Action::SetSceneTime(float sceneTime) {
    time = SceneToActionTime(sceneTime);
}

bool Action::UpdateActive(float sceneTime) {
    Chor* scene = GetChor();
    bool active = true;
    if (scene && (scene->chorFlags & kChorOfProject)) {
        float intoAction = sceneTime - startFrame;
        // The end is exclusive: start 10 with length 20 is active from 10 up to, but not at, 30.
        // Outside a project's own chor the action stays active at any time.
        active = intoAction >= 0 && intoAction < length;
    }
    bool changed = active != IsActive();
    if (active)
        actionFlags |= kActionActive;
    else
        actionFlags &= ~kActionActive;
    return changed;
}

float Action::SceneToActionTime(float sceneTime) const {
    if (actionFlags & kActionUseStride)
        return PathActionTime(sceneTime);
    int span = cropEnd - cropStart;
    // The first scene frame maps to action frame 1 and the last to span + 1. With start 10, length
    // 21 and crop 1 to 41, scene frame 20 gives 10 * 40 / 20 + 1 = 21, and ActionToSceneTime takes
    // 21 back to 20. A length of 1 would divide by zero, so it advances frame for frame instead.
    if (length > 1)
        return (sceneTime - startFrame) * span / (length - 1) + 1;
    return sceneTime - startFrame + 1;
}

float Action::ActionToSceneTime(float actionTime) const {
    int span = cropEnd - cropStart;
    // A single-frame crop range has no inverse; its action starts the range.
    if (span == 0)
        return startFrame;
    return (actionTime - 1) / span * (length - 1) + startFrame;
}

float Action::PathActionTime(float sceneTime) const {
    ScriptObject* owner = GetOwner();
    PathConstraint* constraint = owner ? owner->FindActivePathConstraint() : nullptr;
    if (!constraint)
        return sceneTime;
    int span = cropEnd - cropStart;
    // A crop range of one frame has nothing to cycle through.
    if (span == 0 || !cache)
        return cropStart;
    float walked =
        constraint->GetPathParameter(sceneTime) - constraint->GetPathParameter(startFrame);
    Path* path = constraint->ResolvePathTarget(*owner);
    float distance = walked * (path ? path->GetLength() : 0);
    // The cycle advances with distance, not time. Walking 0.5 of a path 100 long at 2 frames per
    // unit and scale 1 gives 100 frames; with crop 1 to 41 the remainder is 20, so the result is
    // 21. Without a path the distance is 0 and the cycle stays at cropStart.
    float frames = distance * cache->framesPerUnit / scaleFactor;
    return cropStart + std::fmod(frames, static_cast<float>(span));
}

Action* Action::NextAction() const {
    // Gives null at a sibling that is not an Action, so a walk over the actions ends there.
    return dynamic_cast<Action*>(GetNextSibling());
}

ScriptObject* Action::GetOwner() const {
    return dynamic_cast<ScriptObject*>(GetParent());
}

Chor* Action::GetChor() const {
    ScriptObject* owner = GetOwner();
    return owner ? dynamic_cast<Chor*>(owner->GetParent()) : nullptr;
}

bool Action::GrowToFrame(float frame, const SkeletalChannel* keyed) {
    // The type test is what makes the static_cast below valid.
    if (keyed && keyed->GetTypeId() == ChorChannel::kTypeId) {
        FrameRange* last = static_cast<const ChorChannel*>(keyed)->GetLastFrameRange();
        // A key inside the range leaves it as it is; only a range reaching the end grows.
        if (!last || !cache || cache->frameCount > last->end || frame <= last->end)
            return true;
        // Reached, for example, when the cache has 30 frames, the last range ends at 30 and the
        // key is at 45: the range then ends at 45.
        last->end = frame;
        SetActionTime(frame);
        if (Chor* scene = GetChor())
            scene->ExtendFrames(frame);
        UpdateTreeItemText();
        return true;
    }
    // A crop ending before the cache does was shortened, and a new key must not undo that.
    if (!cache || cropEnd < cache->frameCount)
        return true;
    // Crop end and length are both set before the scene is extended, because ActionToSceneTime
    // reads them. With start 10 and cropStart 1, a key at 41 extends the scene to frame 50.
    cropEnd = ClampFrame(frame);
    length = cropEnd;
    if (Chor* scene = GetChor())
        scene->ExtendFrames(ActionToSceneTime(frame));
    return true;
}

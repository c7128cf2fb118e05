// The channel document's key group: building it from picked and enclosed keys, taking keys out
// and deleting the selected keys.
#include "editors/ui/CChannelDoc.h"

#include "animation/ChannelItem.h"
#include "app/Project.h"
#include "editors/ChannelKeyEditing.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelGroupObject.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

void EraseGroupHandles(CChannelView* view) {
    if (!view || !view->renderInfo)
        return;
    // Both rectangles are emptied so that the manipulator update starts without an area left from
    // earlier drawing.
    view->renderInfo->dirtyRect = view->renderInfo->previousDirtyRect = kEmptyDirtyRect;
    UpdateViewManipulator(*view, 2);
}

} // namespace

// Moves the members of the current group into `keys`, deletes the group and returns its single
// key, or null when there was no group. Callers follow it with InstallGroup, which gives the
// marked keys a new group.
ChannelKey* CChannelDoc::RetireCurrentGroup(ChannelKeyList& keys) {
    ChannelGroupObject* old = currentGroup;
    if (!old)
        return nullptr;
    EraseGroupHandles(GetChannelView());
    // Read now, because the group is deleted before the function returns.
    ChannelKey* single = old->singleKey;
    // The members keep their marks: they move on to the new group.
    keys.Take(old->members);
    // The views, the document, the project and the property panel all let go of the group before
    // it is deleted, so none is left with a pointer to it. The project's current object is cleared
    // only if it is this group.
    ReleaseObjectInViews(old);
    currentGroup = nullptr;
    Project* project = GetCurrentProject();
    if (project && project->GetCurrentObject() == old)
        project->SetCurrentObject(nullptr);
    Host().Workspace().ClearPanelObject();
    delete old;
    return single;
}

// Expects the former group to be retired already, since currentGroup is simply overwritten.
// Without a project no group can be made, and the keys lose their marks so that they do not stay
// selected outside a group.
void CChannelDoc::InstallGroup(ChannelKeyList& keys, ChannelKey* singleKey) {
    Project* project = GetCurrentProject();
    auto* group = project ? new ChannelGroupObject : nullptr;
    if (!group) {
        keys.SetMarks(false);
        return;
    }
    group->SetName("Untitled");
    group->singleKey = singleKey;
    group->members.Take(keys);
    currentGroup = group;
    project->SetCurrentObject(group);
    Host().ProjectTree().SelectItem(0);
    Host().Workspace().ShowObjectProperties(group);
}

void CChannelDoc::MakeGroupFromKeys(ChannelKeyList& keys) {
    if (keys.Empty())
        return;
    // The former members join the new keys, so picking adds to the selection. The former single
    // key is kept; only without one does the first non-null key take its place.
    ChannelKey* single = RetireCurrentGroup(keys);
    if (!single)
        for (ChannelKey* key : keys.Keys())
            if ((single = key) != nullptr)
                break;
    InstallGroup(keys, single);
}

// The added key becomes the single key, replacing the former one. ToggleKeyInGroup passes null to
// rebuild the group without a single key.
void CChannelDoc::MakeGroupWithKey(ChannelKey* key) {
    ChannelKeyList keys;
    RetireCurrentGroup(keys);
    keys.Append(key);
    InstallGroup(keys, key);
}

void CChannelDoc::AddKeyToGroup(ChannelKey* key) {
    MakeGroupWithKey(key);
}

void CChannelDoc::ToggleKeyInGroup(ChannelKey* key) {
    if (key && (key->flags & kChannelKeySelected)) {
        RemoveKeyFromGroup(key);
        MakeGroupWithKey(nullptr);
    } else {
        AddKeyToGroup(key);
    }
}

void CChannelDoc::RemoveKeyFromGroup(ChannelKey* key) {
    if (!currentGroup || !key)
        return;
    CChannelView* view = GetChannelView();
    EraseGroupHandles(view);
    // Selecting the rest draws the views whole, the key's marker plain.
    currentGroup->members.Remove(key);
    currentGroup->Select();
}

// Only keys marked as selected are taken out; if there are none, the group is not rebuilt.
void CChannelDoc::RemoveKeysFromGroup(const std::vector<ChannelKey*>& keys) {
    if (!currentGroup)
        return;
    bool removed = false;
    for (ChannelKey* key : keys)
        if (key && (key->flags & kChannelKeySelected)) {
            currentGroup->members.Remove(key);
            removed = true;
        }
    if (!removed)
        return;
    ChannelKey* single = currentGroup->singleKey;
    ChannelKeyList rest;
    RetireCurrentGroup(rest);
    // Retiring leaves the marks on the remaining members, so the mark tells whether the single key
    // is still among them.
    const bool singleStays = single && (single->flags & kChannelKeySelected);
    InstallGroup(rest, singleStays ? single : nullptr);
    // The keys that left show their plain markers again.
    RedrawViews();
}

void CChannelDoc::DeleteGroupKeys() {
    if (ChannelGroupObject* group = currentGroup) {
        // The keys are copied and their items collected while the keys still exist. The group then
        // forgets them before they are deleted, so it never holds pointers to deleted keys.
        const std::vector<ChannelKey*> keys = group->members.Keys();
        const std::vector<ChannelItem*> items = ItemsOfKeys(keys);
        group->members.ForgetAll();
        group->singleKey = nullptr;
        for (ChannelKey* key : keys)
            if (key)
                DeleteChannelKey(*key);
        // The collected items tell which scenes to redraw once the keys are gone.
        RedrawScenesOfItems(items);
        if (Project* project = GetCurrentProject(); project && project->GetCurrentObject() == group)
            project->DeselectCurrentObject(true);
    }
    currentGroup = nullptr;
    RedrawViews();
}

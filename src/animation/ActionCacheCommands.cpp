// The commands of an action cache's tree item that reach the cache itself: the menu's greyed
// items, Clear, and what the views show while the cache is selected.
#include "animation/ActionCache.h"

#include "animation/Action.h"
#include "choreography/ScriptObject.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"
#include "platform/WaitCursor.h"
#include "platform/ids/ObjectCommandIds.h"

#include <vector>

namespace {

using CacheViewRequest = WorkspaceHost::ViewRequest;

} // namespace

void ActionCache::UpdateMenu(ContextMenu& menu) {
    // A change in any channel below the cache counts too, since the whole subtree is asked. Save
    // and Revert share this one condition, so they are enabled and greyed together.
    const bool savable = IsSubtreeModified() && !IsEmbedded();
    menu.EnableMenuItem(kCommandSave, savable);
    menu.EnableMenuItem(kCommandRevert, savable);
    menu.EnableMenuItem(kCommandClearAction, GetFirstChild() != nullptr);
}

void ActionCache::Clear() {
    WorkspaceHost& workspace = Host().Workspace();
    // Unbinding comes before any deletion, so that no bone of an owner is left holding a channel
    // that is about to be freed. An action without an owner still has its time set back.
    for (ActionUser* user = users; user; user = user->next) {
        if (ScriptObject* owner = user->action->GetOwner())
            owner->UnbindActions();
        user->action->SetActionTime(1.0f);
    }
    workspace.SetTimeOfDocumentsOf(*this, 1.0f);

    // The first child's type decides what goes. With the children skeletal, skeletal, folder,
    // skeletal, the inner loop steps over the folder and the three channels are deleted. The
    // following child is looked up before the current one is freed.
    if (VeskObject* first = GetFirstChild()) {
        const int kind = first->GetTypeId();
        for (VeskObject* child = first; child;) {
            VeskObject* following = child->GetNextSibling();
            while (following && following->GetTypeId() != kind)
                following = following->GetNextSibling();
            // A view posing a bone by this channel drops its handles with it.
            workspace.RequestViewsOfObject(*child, CacheViewRequest::ReleaseInViews);
            DeleteChain(child->GetFirstChild());
            delete child;
            child = following;
        }
    }

    // Each record binds its own action, so an object that carries two actions of this cache gets
    // both back. This has to wait until the deletions are done, or the bones would take up
    // channels about to go.
    for (ActionUser* user = users; user; user = user->next) {
        if (ScriptObject* owner = user->action->GetOwner()) {
            owner->BindActionChannels(user->action);
            owner->InvalidateFigure();
        }
    }
    // Comes after the rebinding, when the owners no longer refer to the deleted channels.
    workspace.KeyPoseToClearWith(*this);
    SetModified();
}

void ActionCache::Select() {
    WaitCursor wait;
    WorkspaceHost& workspace = Host().Workspace();
    // The requests go out in the listed order. The guides come last because rendering the whole
    // views after them would draw over them.
    for (CacheViewRequest request :
         {CacheViewRequest::NotifyRenderers, CacheViewRequest::RenderWholeViews,
          CacheViewRequest::Present, CacheViewRequest::ResetDirtyRects,
          CacheViewRequest::DrawStrideGuides})
        workspace.RequestViewsOfObject(*this, request);
    SelectTreeItem();
    for (CacheViewRequest request :
         {CacheViewRequest::SelectInViews, CacheViewRequest::UpdateManipulators,
          CacheViewRequest::RenderDirty})
        workspace.RequestViewsOfObject(*this, request);
}

void ActionCache::Deselect() {
    WorkspaceHost& workspace = Host().Workspace();
    for (CacheViewRequest request :
         {CacheViewRequest::Present, CacheViewRequest::ResetDirtyRects,
          CacheViewRequest::DrawStrideGuides, CacheViewRequest::ReleaseInViews,
          CacheViewRequest::RenderDirty})
        workspace.RequestViewsOfObject(*this, request);
}

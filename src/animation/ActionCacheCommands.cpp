// The commands of an action cache's tree item that reach the cache itself.
#include "animation/ActionCache.h"

#include "animation/Action.h"
#include "choreography/ScriptObject.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"

#include <vector>

namespace {

constexpr int kCommandClearAction = 32894;
constexpr int kCommandSaveAction = 32904;
constexpr int kCommandSaveActionAs = 32905;
constexpr int kCommandSaveActionAlso = 32946;

} // namespace

int ActionCache::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kCommandClearAction: {
        Clear();
        WorkspaceHost& workspace = Host().Workspace();
        workspace.RedrawViews(workspace.DocumentsShowing(*this));
        return 1;
    }
    case kCommandSaveAction:
        SaveFile();
        return 1;
    case kCommandSaveActionAs:
        SaveFileAs();
        return 1;
    default:
        return ActionCacheBase::HandleCommand(id, notificationCode);
    }
}

void ActionCache::UpdateMenu(ContextMenu& menu) {
    const bool savable = IsSubtreeModified() && !IsEmbedded();
    menu.EnableMenuItem(kCommandSaveAction, savable);
    menu.EnableMenuItem(kCommandSaveActionAlso, savable);
    menu.EnableMenuItem(kCommandClearAction, GetFirstChild() != nullptr);
}

void ActionCache::Clear() {
    WorkspaceHost& workspace = Host().Workspace();
    for (ActionUser* user = users; user; user = user->next) {
        if (ScriptObject* owner = user->action->GetOwner())
            owner->UnbindActions();
        user->action->SetActionTime(1.0f);
    }
    workspace.SetTimeOfDocumentsOf(*this, 1.0f);

    if (VeskObject* first = GetFirstChild()) {
        const int kind = first->GetTypeId();
        for (VeskObject* child = first; child;) {
            VeskObject* following = child->GetNextSibling();
            while (following && following->GetTypeId() != kind)
                following = following->GetNextSibling();
            DeleteChain(child->GetFirstChild());
            delete child;
            child = following;
        }
    }

    for (ActionUser* user = users; user; user = user->next) {
        if (ScriptObject* owner = user->action->GetOwner()) {
            owner->BindActionChannels(user->action);
            owner->InvalidateFigure();
        }
    }
    workspace.KeyPoseToClearWith(*this);
    SetModified();
}

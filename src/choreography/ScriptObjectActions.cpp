// The actions a placed object's context menu puts on it: a new one, and one or a dope sheet
// imported from a file, each growing the scene to its end.
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/DopeSheet.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "platform/HostServices.h"

namespace {

// The scene evaluates again and its windows draw the object's new state.
void ReevaluateScene(ScriptObject& object) {
    Chor* scene = object.GetChor();
    if (!scene)
        return;
    scene->lastEvaluatedTime = 0;
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(*scene));
}

} // namespace

ActionCache* ScriptObject::InsertNewAction() {
    ActionCacheContainer* folder = GetProjectActionsFolder();
    ActionCache* cache = folder ? folder->NewActionCache(false) : nullptr;
    if (!cache || !Action::ActionWithOwner(this, cache))
        return nullptr;
    UnbindActions();
    UpdateTransforms();
    ReevaluateScene(*this);
    return cache;
}

Action* ScriptObject::ImportAction() {
    ActionCacheContainer* folder = GetProjectActionsFolder();
    ActionCache* cache = folder ? folder->ImportActionFile(false) : nullptr;
    Action* action = cache ? Action::ActionWithOwner(this, cache) : nullptr;
    if (!action)
        return nullptr;
    action->SelectTreeItem();
    UnbindActions();
    UpdateTransforms();
    action->GrowToFrame(cache->frameCount);
    if (Chor* scene = GetChor())
        scene->ExtendFrames(action->ActionToSceneTime(cache->frameCount));
    InvalidateFigure();
    ReevaluateScene(*this);
    return action;
}

DopeSheet* ScriptObject::ImportDopeSheet() {
    ActionCacheContainer* folder = GetProjectActionsFolder();
    DopeSheetCache* cache = folder ? folder->ImportDopeSheetFile(false) : nullptr;
    DopeSheet* sheet = cache ? DopeSheet::DopeSheetWithOwner(this, cache) : nullptr;
    if (!sheet)
        return nullptr;
    UnbindActions();
    cache->UpdateFrameCount();
    if (Chor* scene = GetChor())
        scene->ExtendFrames(static_cast<float>(cache->frameCount + sheet->offset));
    ReevaluateScene(*this);
    return sheet;
}

// The action editor's answer to the workspace.
#include "editors/ui/ActionWorkspaceAnswers.h"

#include "animation/ActionCache.h"
#include "capture/CaptureControl.h"
#include "editors/ui/ActionDocTemplate.h"
#include "editors/ui/CActionDoc.h"
#include "model/FigureCache.h"

// Turns the workspace's general requests into the action editor's terms. An open request is
// checked by type before it reaches OpenActionEditorWindow, so a wrong kind of object gives null;
// the busy answer is asked of the capture control afresh each time.
CVeskDoc* ActionWorkspaceAnswers::OpenActionWindow(VeskObject& action, VeskObject& model) {
    auto* cache = dynamic_cast<ActionCache*>(&action);
    auto* figureCache = dynamic_cast<FigureCache*>(&model);
    if (!cache || !figureCache)
        return nullptr;
    return OpenActionEditorWindow(*cache, *figureCache);
}

bool ActionWorkspaceAnswers::BusyInsideCommand() {
    return IsCapturing() != 0;
}

std::string ActionWorkspaceAnswers::CloseWaitText() {
    return "The program closes once the motion capture ends: press Escape to end it.";
}

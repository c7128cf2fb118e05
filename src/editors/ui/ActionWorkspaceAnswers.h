// The action editor's answers to the workspace: the window of an action on a model, and the
// motion capture that its windows run inside their commands.
#pragma once

#include "shell/core/EditorWorkspaceAnswers.h"

class ActionWorkspaceAnswers : public EditorWorkspaceAnswers {
public:
    // Null unless `action` is an action cache and `model` a model.
    CVeskDoc* OpenActionWindow(VeskObject& action, VeskObject& model) override;
    // While a capture runs.
    bool BusyInsideCommand() override;
    // That the close waits for the capture, which Escape ends.
    std::string CloseWaitText() override;
};

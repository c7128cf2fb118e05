// The action editor's answer to the workspace: the window of an action on a model.
#pragma once

#include "shell/core/EditorWorkspaceAnswers.h"

class ActionWorkspaceAnswers : public EditorWorkspaceAnswers {
public:
    // Null unless `action` is an action cache and `model` a model.
    CVeskDoc* OpenActionWindow(VeskObject& action, VeskObject& model) override;
};

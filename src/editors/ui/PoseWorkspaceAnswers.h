// The pose editor's answer to the workspace: a pose's window.
#pragma once

#include "shell/core/EditorWorkspaceAnswers.h"

class PoseWorkspaceAnswers : public EditorWorkspaceAnswers {
public:
    CVeskDoc* OpenObjectWindow(VeskObject& object) override;
};

// The pose editor's answer to the workspace: a pose's window.
#pragma once

#include "app/ui/core/EditorWorkspaceAnswers.h"

class PoseWorkspaceAnswers : public EditorWorkspaceAnswers {
public:
    CVeskDoc* OpenObjectWindow(VeskObject& object) override;
};

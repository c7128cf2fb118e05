// The choreography editor's answers to the workspace: its windows, and the open choreography
// documents letting go of actions and placed objects.
#pragma once

#include "shell/core/EditorWorkspaceAnswers.h"

class ChorWorkspaceAnswers : public EditorWorkspaceAnswers {
public:
    // A choreography's window.
    CVeskDoc* OpenObjectWindow(VeskObject& object) override;
    void ClearChorDocActionRefs(VeskObject& action) override;
    void ClearChorDocCurrentObject(VeskObject& object) override;
};

// The model editor's answers to the workspace: model windows, the active model view, the
// select-model dialog, model import and what control-point groups and bones ask of the model
// documents.
#pragma once

#include "shell/core/EditorWorkspaceAnswers.h"

class ModelWorkspaceAnswers : public EditorWorkspaceAnswers {
public:
    // A model's window.
    CVeskDoc* OpenObjectWindow(VeskObject& object) override;
    VeskObject* SelectProjectModel() override;
    // The active document window's view when that is a model view (an action or choreography
    // view derives from it).
    RenderInfo* ActiveModelViewContext() override;
    // The active model view leaves Add Lock Mode: the point that followed the mouse is deleted
    // into the step being recorded.
    void EndActiveModelViewAddLock() override;
    // The file the model asks for, merged at the origin.
    bool ImportModelFile(VeskObject& model) override;
    // Answered by the first model document holding the object.
    void MakeGroupFromCPs(VeskObject& object, ListNode* points) override;
    // Answered by every model document holding the object.
    void NotifyBonesModeViews(VeskObject& object) override;
    // Refreshing the model views and entering Modeling mode.
    void RequestViewsOfObject(VeskObject& object, ViewRequest request) override;
};

// What an editor above the shell answers for the workspace about its own documents and views.
// The desktop program registers each editor's answers at start-up; the shell's workspace asks
// them in the order they were registered. A question that is not the editor's keeps the answer
// below.
#pragma once

#include "platform/HostServices.h"

#include <memory>
#include <string>
#include <vector>

class EditorWorkspaceAnswers {
public:
    using ViewRequest = WorkspaceHost::ViewRequest;

    virtual ~EditorWorkspaceAnswers() = default;

    // ---- asked until one editor answers (not null, true)
    // A window on the object when it is one the editor's windows show.
    virtual CVeskDoc* OpenObjectWindow(VeskObject&) { return nullptr; }
    virtual CVeskDoc* OpenActionWindow(VeskObject& /*action*/, VeskObject& /*model*/) {
        return nullptr;
    }
    virtual VeskObject* SelectProjectModel() { return nullptr; }
    virtual RenderInfo* ActiveModelViewContext() { return nullptr; }
    virtual bool ImportModelFile(VeskObject&) { return false; }
    // An operation of the editor runs inside its command and polls the message queue (a motion
    // capture): what it works on must outlive it.
    virtual bool BusyInsideCommand() { return false; }
    // While it is: the status bar's text when a close of the program waits for it, saying how to
    // end it.
    virtual std::string CloseWaitText() { return {}; }

    // ---- every editor hears these
    virtual void EndActiveModelViewAddLock() {}
    virtual void ClearChorDocActionRefs(VeskObject&) {}
    virtual void ClearChorDocCurrentObject(VeskObject&) {}
    virtual void MakeGroupFromCPs(VeskObject&, ListNode*) {}
    virtual void NotifyBonesModeViews(VeskObject&) {}
    // The requests of objects over the views that the shell's views leave to the editors.
    virtual void RequestViewsOfObject(VeskObject&, ViewRequest) {}
};

// Adds an editor's answers, asked after those registered before.
void RegisterWorkspaceAnswers(std::unique_ptr<EditorWorkspaceAnswers> answers);
// The registered answers in the order of registration.
const std::vector<std::unique_ptr<EditorWorkspaceAnswers>>& RegisteredWorkspaceAnswers();
// Whether an editor is busy inside a command; closing the main frame then waits for its end.
bool EditorBusyInsideCommand();
// What the first busy editor says a waiting close waits for; empty when none is busy.
std::string EditorCloseWaitText();

// The workspace as engine code reaches it, answered by the main frame with its property panel
// and Frame bar, the open documents and their views, and the live key state; what concerns an
// editor's own documents and views goes to the answers the editors registered
// (EditorWorkspaceAnswers.h).
#pragma once

#include "platform/HeadlessHost.h"

class ShellWorkspace : public HeadlessWorkspace {
public:
    // Placed images reach the open views through the workspace's answers.
    ShellWorkspace();
    void UpdateFrameTitles() override;
    void CloseDependentDocuments(VeskObject& object) override;
    std::vector<CVeskDoc*> DocumentsShowing(VeskObject& object) override;
    // A material's or a channel's window, else the first editor's that shows the object.
    CVeskDoc* OpenObjectWindow(VeskObject& object) override;
    // The editors'.
    RenderInfo* ActiveModelViewContext() override;
    void EndActiveModelViewAddLock() override;
    // The field goes to the document's newest view.
    void ReadWindowRecordField(CVeskDoc& document, std::int32_t label, VeskStream& line) override;
    void RenameDocumentsOf(VeskObject& object, const std::string& path) override;
    CVeskDoc* OpenActionWindow(VeskObject& action, VeskObject& model) override;
    // Every open choreography document forgets the action or the placed object.
    void ClearChorDocActionRefs(VeskObject& action) override;
    void ClearChorDocCurrentObject(VeskObject& object) override;
    // The open documents and the property panel let go of the object.
    void ForgetObject(const VeskObject& object) override;
    VeskObject* SelectProjectModel() override;
    void SetTimeOfDocumentsOf(VeskObject& object, float time) override;
    void KeyPoseToClearWith(VeskObject& cache) override;
    void RedrawViews(const std::vector<CVeskDoc*>& documents) override;
    void RepaintAllViews() override;
    void RedrawAllViews() override;
    bool CollectWindowRecords(std::vector<WindowRecord>& records) override;
    void WindowRecordsRead() override;
    void ReleaseViewBuffers() override;
    void SetActiveViewModeCursor(int mode) override;
    // The property panel and the Frame bar of the main frame; recorded only while there is none.
    void ShowObjectProperties(VeskObject* object) override;
    void ClearPanelObject() override;
    VeskObject* ObjectSelectedNext() override;
    float GetCurrentFrameTime() override;
    void SetScrubRange(int first, int last) override;
    void RequestViewsOfObject(VeskObject& object, ViewRequest request) override;
    // The open documents whose scene is their own (no project choreography).
    std::vector<VeskObject*> PrivateScenes() override;
    std::vector<SceneOfDocument> PrivateSceneDocuments() override;
    // The editors'.
    bool ImportModelFile(VeskObject& model) override;
    // The editors', recorded as the headless workspace records them.
    void MakeGroupFromCPs(VeskObject& object, ListNode* points) override;
    void NotifyBonesModeViews(VeskObject& object) override;
};

// The host services with the shell's workspace; keys and buttons read from the toolkit at the
// moment of asking.
class ShellHost : public HeadlessHost {
public:
    ShellWorkspace& Workspace() override { return workspace_; }
    bool IsShiftDown() override;
    bool IsControlDown() override;
    bool IsAltDown() override;
    bool IsPrimaryButtonDown() override;
    bool IsSecondaryButtonDown() override;

private:
    ShellWorkspace workspace_;
};

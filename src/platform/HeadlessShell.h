// The project tree, workspace and message queue of the headless host: they show nothing and
// keep what they were asked, so that tests can read it back and script the queue.
#pragma once

#include "platform/HostServices.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class HeadlessProjectTree : public ProjectTreeHost {
public:
    struct Item {
        VeskObject* object = nullptr;
        TreeItem parent = 0;
        std::string text;
        int image = 0;
        int selectedImage = 0;
        bool expanded = false;
        // The items right below it, so that deleting a subtree walks that subtree alone.
        std::set<TreeItem> children;
    };

    TreeItem InsertItem(VeskObject& object, TreeItem parent, TreeItem after,
                        const std::string& text, int image, int selectedImage) override;
    void DeleteItem(TreeItem item) override;
    void DeleteAllItems() override;
    void SetItemText(TreeItem item, const std::string& text) override;
    void SetItemImages(TreeItem item, int image, int selectedImage) override;
    void SetItemObject(TreeItem item, VeskObject& object) override;
    TreeItem GetSelectedItem() override { return selected_; }
    void SelectItem(TreeItem item) override { selected_ = item; }
    void ExpandItem(TreeItem item, bool expand) override;
    void EditItemLabel(TreeItem item) override { labelEdits_.push_back(item); }
    void Repaint() override { ++repaints_; }
    int Repaints() const { return repaints_; }
    // Only recorded: there is no menu to open.
    void ShowContextMenu(VeskObject& object, HostWindow window, int x, int y) override {
        contextMenus_.push_back({&object, window, x, y});
    }

    // Recorded: indices follow the fixed pictures of the shell's list.
    int AddImage(const TreeImagePicture& picture) override;
    void ReplaceImage(int index, const TreeImagePicture& picture) override;
    static constexpr int kFixedImageCount = 47;
    // The picture at an index AddImage answered; null for any other index.
    const TreeImagePicture* FindImage(int index) const;
    int ImageReplacements() const { return imageReplacements_; }

    struct ContextMenuRequest {
        VeskObject* object = nullptr;
        HostWindow window = 0;
        int x = 0, y = 0;
    };
    const std::vector<ContextMenuRequest>& ContextMenus() const { return contextMenus_; }

    // The item, or null when there is none with that handle.
    const Item* FindItem(TreeItem item) const;
    std::size_t ItemCount() const { return items_.size(); }
    const std::vector<TreeItem>& LabelEdits() const { return labelEdits_; }
    void Clear();

private:
    std::map<TreeItem, Item> items_;
    TreeItem nextItem_ = 1;
    TreeItem selected_ = 0;
    std::vector<TreeItem> labelEdits_;
    std::vector<ContextMenuRequest> contextMenus_;
    int repaints_ = 0;
    std::vector<TreeImagePicture> images_;
    int imageReplacements_ = 0;
};

class HeadlessWorkspace : public WorkspaceHost {
public:
    void UpdateFrameTitles() override { ++titleUpdates_; }
    void CloseDependentDocuments(VeskObject& object) override { closedFor_.push_back(&object); }
    std::vector<CVeskDoc*> DocumentsShowing(VeskObject&) override { return {}; }
    // Recorded; no document is made headless.
    CVeskDoc* OpenObjectWindow(VeskObject& object) override {
        windowsOpened_.push_back(&object);
        return nullptr;
    }
    // Recorded as the action's window; no document is made headless.
    CVeskDoc* OpenActionWindow(VeskObject& action, VeskObject& model) override {
        windowsOpened_.push_back(&action);
        actionWindowModels_.push_back(&model);
        return nullptr;
    }
    void ReadWindowRecordField(CVeskDoc&, std::int32_t label, VeskStream&) override {
        windowFields_.push_back(label);
    }
    void RenameDocumentsOf(VeskObject& object, const std::string& path) override {
        documentRenames_.push_back({&object, path});
    }
    void SetTimeOfDocumentsOf(VeskObject& object, float time) override {
        documentTimes_.push_back({&object, time});
    }
    void KeyPoseToClearWith(VeskObject& cache) override { posesToClearWith_.push_back(&cache); }
    void RedrawViews(const std::vector<CVeskDoc*>&) override {}
    void RepaintAllViews() override {}
    void RedrawAllViews() override { ++allViewRedraws_; }
    // No document window exists headless.
    bool CollectWindowRecords(std::vector<WindowRecord>&) override { return false; }
    void WindowRecordsRead() override {}
    void ReleaseViewBuffers() override { ++viewBufferReleases_; }
    void ShowObjectProperties(VeskObject* object) override { propertiesShown_.push_back(object); }
    void ClearPanelObject() override {}
    VeskObject* ObjectSelectedNext() override { return nullptr; }
    float GetCurrentFrameTime() override { return frameTime_; }
    void SetScrubRange(int first, int last) override { scrubRanges_.push_back({first, last}); }
    // No document is open headless.
    std::vector<VeskObject*> PrivateScenes() override { return {}; }
    std::vector<SceneOfDocument> PrivateSceneDocuments() override { return {}; }
    void SetActiveViewModeCursor(int mode) override { cursorModes_.push_back(mode); }
    void EndActiveModelViewAddLock() override { ++addLockEnds_; }
    void ClearChorDocActionRefs(VeskObject& action) override {
        chorActionRefsCleared_.push_back(&action);
    }
    void ClearChorDocCurrentObject(VeskObject&) override { ++chorDocObjectsCleared_; }
    // Nothing keeps objects headless.
    void ForgetObject(const VeskObject&) override {}
    void RequestViewsOfObject(VeskObject& object, ViewRequest request) override {
        viewRequests_.push_back({&object, request});
    }
    RenderInfo* ActiveModelViewContext() override { return activeModelView_; }
    void MakeGroupFromCPs(VeskObject& object, ListNode*) override {
        groupsFromPoints_.push_back(&object);
    }
    void NotifyBonesModeViews(VeskObject& object) override { bonesModeNotices_.push_back(&object); }
    bool ImportModelFile(VeskObject& model) override {
        modelImports_.push_back(&model);
        return false;
    }
    const std::vector<VeskObject*>& GroupsFromPoints() const { return groupsFromPoints_; }
    const std::vector<VeskObject*>& BonesModeNotices() const { return bonesModeNotices_; }
    const std::vector<VeskObject*>& ModelImports() const { return modelImports_; }

    int TitleUpdates() const { return titleUpdates_; }
    int AllViewRedraws() const { return allViewRedraws_; }
    int ViewBufferReleases() const { return viewBufferReleases_; }
    // The objects whose dependent documents were closed, in order.
    const std::vector<VeskObject*>& ClosedFor() const { return closedFor_; }
    const std::vector<VeskObject*>& PropertiesShown() const { return propertiesShown_; }
    // The frame bar's time that the engine reads; 1 until set.
    void SetCurrentFrameTime(float time) { frameTime_ = time; }
    // Every scrub range set, in order: {first, last}.
    const std::vector<std::pair<int, int>>& ScrubRanges() const { return scrubRanges_; }
    // The command modes the active view set its cursor for, in order.
    const std::vector<int>& CursorModes() const { return cursorModes_; }
    int AddLockEnds() const { return addLockEnds_; }
    // The choreography actions that open documents were told to forget, in order.
    const std::vector<VeskObject*>& ChorActionRefsCleared() const { return chorActionRefsCleared_; }
    int ChorDocObjectsCleared() const { return chorDocObjectsCleared_; }
    // Every request made of the views holding an object, in order.
    const std::vector<std::pair<VeskObject*, ViewRequest>>& ViewRequests() const {
        return viewRequests_;
    }
    // The objects whose windows were asked for, in order.
    const std::vector<VeskObject*>& WindowsOpened() const { return windowsOpened_; }
    // Headless the dialog is cancelled.
    VeskObject* SelectProjectModel() override {
        ++modelSelections_;
        return nullptr;
    }
    int ModelSelections() const { return modelSelections_; }
    // The model of each action window asked for, in order.
    const std::vector<VeskObject*>& ActionWindowModels() const { return actionWindowModels_; }
    // The labels of the window-record fields handed on, in order.
    const std::vector<std::int32_t>& WindowFields() const { return windowFields_; }
    const std::vector<std::pair<VeskObject*, std::string>>& DocumentRenames() const {
        return documentRenames_;
    }
    const std::vector<std::pair<VeskObject*, float>>& DocumentTimes() const {
        return documentTimes_;
    }
    const std::vector<VeskObject*>& PosesToClearWith() const { return posesToClearWith_; }
    // The context a test offers as the active model view; null: none.
    void SetActiveModelView(RenderInfo* context) { activeModelView_ = context; }
    void Clear();

private:
    int titleUpdates_ = 0;
    int allViewRedraws_ = 0;
    int viewBufferReleases_ = 0;
    std::vector<int> cursorModes_;
    int addLockEnds_ = 0;
    std::vector<VeskObject*> closedFor_;
    std::vector<VeskObject*> groupsFromPoints_;
    std::vector<VeskObject*> bonesModeNotices_;
    std::vector<VeskObject*> modelImports_;
    std::vector<VeskObject*> propertiesShown_;
    std::vector<VeskObject*> chorActionRefsCleared_;
    int chorDocObjectsCleared_ = 0;
    float frameTime_ = 1.0f;
    std::vector<std::pair<int, int>> scrubRanges_;
    std::vector<std::pair<VeskObject*, ViewRequest>> viewRequests_;
    RenderInfo* activeModelView_ = nullptr;
    std::vector<VeskObject*> windowsOpened_;
    std::vector<VeskObject*> actionWindowModels_;
    int modelSelections_ = 0;
    std::vector<std::int32_t> windowFields_;
    std::vector<std::pair<VeskObject*, std::string>> documentRenames_;
    std::vector<std::pair<VeskObject*, float>> documentTimes_;
    std::vector<VeskObject*> posesToClearWith_;
};

// A queue that holds the messages a test posts; dispatching a message only removes it.
class HeadlessMessageQueue : public MessageQueueHost {
public:
    bool PeekMessage(int first, int last, bool remove, QueuedMessage* found) override;
    bool TakeKeyDown(int key) override;
    // Nothing reaches a window here: no key runs a command.
    void VoidWaitingKeyCommands(const std::vector<int>&) override {}
    bool IsVoidedKeyCommand(int) override { return false; }
    bool DispatchNextMessage() override;

    void Post(const QueuedMessage& message);
    void PostKeyDown(int key) { Post({kMessageKeyDown, key}); }
    std::vector<QueuedMessage> Waiting() const;
    int DispatchedCount() const;
    void Clear();

private:
    // Image loads poll the queue from render workers too.
    mutable std::mutex mutex_;
    std::deque<QueuedMessage> waiting_;
    int dispatched_ = 0;
};

// The services that engine code asks of the application shell: message boxes, status-bar
// texts, loading progress, the wait cursor, file dialogs, the keyboard state, the one-line text
// prompt, the project tree, frames, documents and the property panel, and the thread's message
// queue. The desktop application installs its own implementation; tests and command-line tools
// use HeadlessHost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MemoryStream;
class VeskStream;
class VeskObject;
class CVeskDoc;      // the shell's document class; engine code only passes it along
class RenderInfo;    // the render context of a view; engine code only passes it along
struct ListNode;     // a node of a model's control-point list
struct WindowRecord; // a document window as a project file records it (app/WindowRecords.h)

// Kinds of message box; the answers are kAnswer* below.
enum MessageKind {
    kMessageInformation = 0,
    kMessageOkCancel = 1,
    kMessageRetryCancel = 2,
    kMessageYesNo = 3,
    kMessageYesNoCancel = 4,
    kMessageAbortRetryIgnore = 5,
    kMessageYesNoCancel2 = 6,
    kMessageExclamation = 7,
};

enum MessageAnswer {
    kAnswerNo = 0,  // also Abort
    kAnswerYes = 1, // also OK and Retry
    kAnswerCancel = -1,
    kAnswerIgnore = 2,
};

// A compressor of movies: its four-character code, the name the choice shows, and which of
// the settings it takes: full frames take no quality, key frames or data rate, and an encoder
// that makes every frame a key frame takes no key frame setting.
struct CompressorChoice {
    std::uint32_t handler = 0;
    std::string name;
    bool compresses = true;
    bool keyFramesOnly = false;
};

// A movie compressor's settings as the compressor choice edits them.
struct CompressorSettings {
    std::uint32_t handler = 0;
    std::int32_t keyFrameEvery = 0;
    std::int32_t quality = 0;
    std::int32_t bytesPerSecond = 0;
    std::int32_t flags = 0;
};

struct FileDialogRequest {
    std::string title;
    std::string filter;           // "Text|*.ext|...||" as the program writes filters
    std::string defaultExtension; // without the dot; save dialogs only
    bool save = false;            // false: choose an existing file to open
    std::uint32_t flags = 0;      // kFileDialog* of foundation/FileDialogs.h
    // In: the filter entry shown first, counted from 1; out: the entry the user confirmed with.
    int filterIndex = 1;
    std::uintptr_t parent = 0; // the owner window; 0: the main frame
};

// A handle of an item of the project tree; 0 is no item.
using TreeItem = std::uintptr_t;

// A 16 x 16 picture for the project tree's image list, row by row: colours 0x00RRGGBB and a
// mask whose non-zero entries are opaque.
struct TreeImagePicture {
    static constexpr int kSize = 16;
    std::uint32_t pixels[kSize * kSize] = {};
    std::uint8_t opaque[kSize * kSize] = {};
};

// A handle of a window of the shell (a panel control, a frame); 0 is none.
using HostWindow = std::uintptr_t;

// The project tree control, item by item. Which items exist and where is decided by engine code
// (foundation/ProjectTree.h); the control only shows them. Used on the user-interface thread only.
class ProjectTreeHost {
public:
    // Positions for InsertItem's `after`.
    static constexpr TreeItem kFirst = 0;
    static constexpr TreeItem kLast = ~TreeItem(0);

    virtual ~ProjectTreeHost() = default;
    // A new item showing `object`, under `parent` (0: the root), after the item `after` or at
    // kFirst / kLast. Answers the item, 0 when none could be made.
    virtual TreeItem InsertItem(VeskObject& object, TreeItem parent, TreeItem after,
                                const std::string& text, int image, int selectedImage) = 0;
    // Deletes the item and the items below it.
    virtual void DeleteItem(TreeItem item) = 0;
    virtual void DeleteAllItems() = 0;
    virtual void SetItemText(TreeItem item, const std::string& text) = 0;
    virtual void SetItemImages(TreeItem item, int image, int selectedImage) = 0;
    // The item shows another object from now on (one that took the old one's place).
    virtual void SetItemObject(TreeItem item, VeskObject& object) = 0;
    virtual TreeItem GetSelectedItem() = 0;
    // Makes the item the selection; 0 leaves no item selected.
    virtual void SelectItem(TreeItem item) = 0;
    virtual void ExpandItem(TreeItem item, bool expand) = 0;
    // Starts the in-place editing of the item's label.
    virtual void EditItemLabel(TreeItem item) = 0;
    virtual void Repaint() = 0;
    // Opens the object's context menu at the point (x, y) of the window's client area (0: the
    // tree itself); the chosen command goes the tree's way. Nothing when the object's menu id
    // names no menu.
    virtual void ShowContextMenu(VeskObject& object, HostWindow window, int x, int y) = 0;
    // Appends a picture to the tree's image list: its index, 0 when none could be added.
    virtual int AddImage(const TreeImagePicture& picture) = 0;
    // Replaces the picture at an index that AddImage answered; the items showing it repaint.
    virtual void ReplaceImage(int index, const TreeImagePicture& picture) = 0;
};

// The frames, the open documents and the property panel, as object code reaches them. Used on
// the user-interface thread only.
class WorkspaceHost {
public:
    virtual ~WorkspaceHost() = default;
    // The main frame refreshes its title (unless it holds it), then the frame of every view of
    // every open document.
    virtual void UpdateFrameTitles() = 0;
    // Closes every open document that depends on the object.
    virtual void CloseDependentDocuments(VeskObject& object) = 0;
    // The open documents that show the object.
    virtual std::vector<CVeskDoc*> DocumentsShowing(VeskObject& object) = 0;
    // A new window on the object's document, the document made first when none is open (a
    // material's). The document, or null when none could be made (the user has been told).
    virtual CVeskDoc* OpenObjectWindow(VeskObject& object) = 0;
    // A new window on the document that edits the action cache on the model, the document
    // made (its scene built) first when none is open. The document, or null when none could be
    // made (the user has been told).
    virtual CVeskDoc* OpenActionWindow(VeskObject& action, VeskObject& model) = 0;
    // The select-model dialog over the current project's models: the model chosen, null after
    // Cancel.
    virtual VeskObject* SelectProjectModel() = 0;
    // A field of a window record (a label line, positioned after the label) for the newest view
    // of the document, which a window record has just opened.
    virtual void ReadWindowRecordField(CVeskDoc& document, std::int32_t label,
                                       VeskStream& line) = 0;
    // Every open document that edits the object takes `path` as its path name, which is not
    // added to the recent files.
    virtual void RenameDocumentsOf(VeskObject& object, const std::string& path) = 0;
    // Every open document that edits the object goes to `time` (a frame counted from 1).
    virtual void SetTimeOfDocumentsOf(VeskObject& object, float time) = 0;
    // Every open document that edits the action cache keys the pose its model clears with
    // (when the model has one) into its action, and its views draw again.
    virtual void KeyPoseToClearWith(VeskObject& cache) = 0;
    // Redraws every view of the documents, which are still open.
    virtual void RedrawViews(const std::vector<CVeskDoc*>& documents) = 0;
    // Repaints at once every view of every open document.
    virtual void RepaintAllViews() = 0;
    // Every view of every open document draws again.
    virtual void RedrawAllViews() = 0;
    // The document windows of the main frame, bottom of the stacking order first (a workbook's
    // in the order of its tabs, the one it shows maximized): the record of each whose active
    // view and placement can be read, its kind the view's window kind (the caller keeps the
    // kinds it records). False when the main frame has no document window.
    virtual bool CollectWindowRecords(std::vector<WindowRecord>& records) = 0;
    // The window records of a project file have all been read: a workbook shows the window
    // whose record said it was the one shown.
    virtual void WindowRecordsRead() = 0;
    // The buffers of every view of every open document drop their device objects (the display
    // device is going away); each view makes them again at its next size.
    virtual void ReleaseViewBuffers() = 0;
    // The property panel shows the object (null: nothing).
    virtual void ShowObjectProperties(VeskObject* object) = 0;
    // The property panel forgets its object without refreshing.
    virtual void ClearPanelObject() = 0;
    // While the property panel moves from one object to another, the object it selects right
    // after the deselection now running; null at any other time.
    virtual VeskObject* ObjectSelectedNext() = 0;

    // The frame bar: its current time (a frame number counted from 1) and the range of its
    // scrub control.
    virtual float GetCurrentFrameTime() = 0;
    virtual void SetScrubRange(int first, int last) = 0;
    // The scenes of the open documents other than choreographies (model and action windows).
    virtual std::vector<VeskObject*> PrivateScenes() = 0;
    // The same with the document that holds each scene.
    struct SceneOfDocument {
        CVeskDoc* document = nullptr;
        VeskObject* scene = nullptr;
    };
    virtual std::vector<SceneOfDocument> PrivateSceneDocuments() = 0;
    // The active view of the main frame, when it is a view of ours, sets its cursor for the
    // command mode `mode`. Nothing without a main frame.
    virtual void SetActiveViewModeCursor(int mode) = 0;
    // The active view of the main frame, when it is a model view, leaves Add Lock Mode: the point
    // that followed the mouse goes, the user's selection stays. Nothing without a main frame.
    virtual void EndActiveModelViewAddLock() = 0;
    // The object is being destroyed (its own parts may be gone already): no document, view,
    // manipulator or property page keeps it, and nothing of it is touched. Documents that listed
    // it draw again once the destruction is over.
    virtual void ForgetObject(const VeskObject& object) = 0;
    // Every open choreography document whose current action is `action` forgets it.
    virtual void ClearChorDocActionRefs(VeskObject& action) = 0;
    // Every open choreography document that edits the placed object forgets it (and its
    // action): the object is being destroyed.
    virtual void ClearChorDocCurrentObject(VeskObject& object) = 0;

    // What an object placed over the views (a decal, a rotoscope) asks of every view that holds
    // it, in the order it asks.
    enum class ViewRequest {
        SelectInViews,   // the views hear that the object is selected
        ReleaseInViews,  // ... and released
        Present,         // each view keeps its whole picture as its clean copy
        PresentDirty,    // ... puts its clean copy back over its dirty rectangle
        ResetDirtyRects, // each view empties its dirty rectangles
        ResetDirtyRectsFirstEmpty,
        UpdateManipulators, // every view's manipulator gets update code 1
        EraseManipulators,  // ... update code 2
        RenderDirty,        // each view shows the change: it is drawn whole with its handles
        RedrawBones,        // bones and skeletal views draw their figure's bones again
        RenderObject,       // each view draws the object's own figure now
        RefreshBoneCache,   // after a bone definition changed: restore, bones again, show
        RenderChange,       // each document holding a bone renders it into its views (kind 1)
        RenderDragChange,   // the same with the drag's render kind 2
        // The same as RenderChange for a change of the current object, which moves nothing: a
        // scene evaluated at the view's time keeps its poses.
        RenderSelectionChange,
        // The end of a change of the current object, after RenderSelectionChange drew the
        // scene and the handles were drawn over it: each view draws its handles and axes as a
        // whole draw does and shows what changed.
        ShowSelectionChange,

        // Open channel documents let go of a channel or item.
        DropFromChannelDocuments,
        // The views' renderers hear of the object.
        NotifyRenderers,
        // Every view showing the object whose render context is shaded draws now.
        RedrawShaded,
        // The model windows holding the object draw the current group's points and splines
        // again over their views.
        RefreshModelViews,
        // The first view of each window on the object (a choreography) enters Modeling mode.
        EnterModelingMode,
        // Each document holding the object renders all its views again, without presenting.
        RenderWholeViews,
        // Each document holding the object draws its stride guides over its views.
        DrawStrideGuides,
        // Keys of the object were set at the views' time: every view showing it evaluates its
        // scene again and is drawn whole with its handles.
        RedrawAfterKeying,
    };
    virtual void RequestViewsOfObject(VeskObject& object, ViewRequest request) = 0;
    // The render context of the active document window's active view when that is a model
    // view; null otherwise.
    virtual RenderInfo* ActiveModelViewContext() = 0;

    // ---- what the model window answers (headless: recorded, nothing done)
    // The first open document that contains `object` puts the listed points of `points` (the
    // list stays the caller's) into its current group, or into a new group "Untitled" that
    // becomes the project's current object.
    virtual void MakeGroupFromCPs(VeskObject& object, ListNode* points) = 0;
    // The model documents holding `object` tell their bones-mode views that its bone changed.
    virtual void NotifyBonesModeViews(VeskObject& object) = 0;
    // "Import > Model": asks for a model file and merges it into `model` at the origin. False
    // on Cancel or when nothing was merged (the model then as it was).
    virtual bool ImportModelFile(VeskObject& model) = 0;
};

// Message types of the thread's queue, numbered as the long operations test them; the range
// from kMessageMouseMove to kMessageLeftButtonDown holds exactly those two.
enum InputMessage {
    kMessageNonClientLeftButtonDown = 0x00a1,
    kMessageKeyDown = 0x0100,
    kMessageMouseMove = 0x0200,
    kMessageLeftButtonDown = 0x0201,
    kMessageLeftButtonUp = 0x0202,
    kMessageLeftButtonDoubleClick = 0x0203,
    kMessageRightButtonDown = 0x0204,
    kMessageRightButtonDoubleClick = 0x0206,
};

// Virtual-key codes that the interrupt tests look at.
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyEscape = 27;

struct QueuedMessage {
    int message = 0; // an InputMessage or any other type
    int key = 0;     // the virtual key of a key-down
    // Where on the screen the mouse was at a mouse message.
    int screenX = 0;
    int screenY = 0;
};

// The calling thread's message queue. Nothing here blocks.
class MessageQueueHost {
public:
    virtual ~MessageQueueHost() = default;
    // The first waiting message whose type lies in [first, last] (0, 0: any type) into `found`
    // when given; with `remove` it is taken out of the queue. False when none waits.
    virtual bool PeekMessage(int first, int last, bool remove, QueuedMessage* found) = 0;
    // Takes out the first key-down of the virtual key waiting anywhere in the queue, behind
    // other messages too, which stay as they were; false when none waits.
    virtual bool TakeKeyDown(int key) = 0;
    // The key-downs waiting now run none of `commands` when they reach their windows, which they
    // still do: an operation's own keys, typed while it ran, would run it again once it ended.
    virtual void VoidWaitingKeyCommands(const std::vector<int>& commands) = 0;
    // Whether the key handed to its window now had `command` voided.
    virtual bool IsVoidedKeyCommand(int command) = 0;
    // Removes the first waiting message, translates and dispatches it; false when none waits.
    virtual bool DispatchNextMessage() = 0;
};

class HostServices {
public:
    virtual ~HostServices() = default;

    // A message box; answers a MessageAnswer. The caption is the caption text itself.
    virtual int ShowMessage(const std::string& text, int kind, const std::string& caption) = 0;
    // A message box for a worker thread: handed to the user-interface thread to show; the
    // worker goes on at once.
    virtual void PostMessage(const std::string& text, int kind, const std::string& caption) = 0;
    // The same, and `closed` runs on the user-interface thread once the box has closed. A text
    // that a posted box waits to show or shows is not posted again: that box tells it, and
    // what was to run after it runs when it closes (a draw that fails again and again is told
    // once).
    virtual void PostMessageThen(const std::string& text, int kind, const std::string& caption,
                                 std::function<void()> closed) = 0;

    // Status pane 0 of the main status bar (the program's status texts live in
    // platform/UserMessages.h); the repaint happens at once.
    virtual void SetStatusPaneText(const std::string& text) = 0;
    virtual void RepaintStatusBar() = 0;

    // The width of the window's client area and of a text in the window's font, in the same
    // units.
    virtual int ClientWidth(HostWindow window) = 0;
    virtual int TextWidth(HostWindow window, const std::string& text) = 0;

    // The loading-progress display of the status bar.
    virtual bool IsProgressActive() = 0;
    virtual void BeginProgress(const std::string& text, int lower, int upper) = 0;
    virtual void StepProgress() = 0;
    virtual void EndProgress() = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // True while the main frame exists (progress is only shown then).
    virtual bool HasMainFrame() = 0;

    // A file dialog. `path` holds the proposed name on entry and the chosen path on success,
    // when the request's filter index is the entry chosen; false when the user cancelled.
    virtual bool RunFileDialog(FileDialogRequest& request, std::string& path) = 0;

    virtual bool IsShiftDown() = 0;
    virtual bool IsControlDown() = 0;
    virtual bool IsAltDown() = 0;
    // The buttons as the user set them up: primary is the one that selects.
    virtual bool IsPrimaryButtonDown() = 0;
    virtual bool IsSecondaryButtonDown() = 0;
    // Alt stands for the secondary button wherever the views read buttons.
    bool IsAltOrSecondaryButtonDown() { return IsAltDown() || IsSecondaryButtonDown(); }

    // The system's default beep.
    virtual void Beep() = 0;

    // The modal one-line text dialog: `prompt` above an edit box holding `value`, OK and Cancel.
    // OK: true, `value` the edited text. Otherwise false and `value` unchanged.
    virtual bool RunStringDialog(const std::string& prompt, const std::string& caption,
                                 std::string& value) = 0;

    // The compressor choice of movies over `owner` (0: the main frame): `settings` holds the
    // current choice on entry. True when the user confirmed, with `settings` the chosen ones;
    // otherwise `settings` is unchanged.
    virtual bool ChooseCompressor(const std::vector<CompressorChoice>& choices,
                                  CompressorSettings& settings, HostWindow owner) = 0;
    // Plays the movie repeatedly in a window of its own; false when no window could be made.
    virtual bool PlayMovie(const std::string& path) = 0;
    // Starts the program the desktop opens files of this type with, without waiting for it;
    // false when the desktop has none or it could not be started. By default the shared MIME
    // database chooses (platform/DesktopOpen.h).
    virtual bool OpenInAssociatedProgram(const std::string& path);

    virtual ProjectTreeHost& ProjectTree() = 0;
    virtual WorkspaceHost& Workspace() = 0;
    virtual MessageQueueHost& MessageQueue() = 0;
};

// The installed services; a HeadlessHost until the application installs its own.
HostServices& Host();

// Installs `services` (not owned; must outlive its use). Null restores the built-in headless host.
void InstallHostServices(HostServices* services);

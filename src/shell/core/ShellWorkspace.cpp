// The workspace answered by the open documents and their views; what it is asked is recorded
// as well, as the headless workspace records it.
#include "shell/core/ShellWorkspace.h"

#include "choreography/Chor.h"
#include "display/GABuffer.h"
#include "framework/CMDIChildWnd.h"
#include "images/BitmapViews.h"
#include "materials/MaterialCache.h"
#include "model/BoneCache.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/EditorWorkspaceAnswers.h"
#include "shell/core/FramePlacement.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/material/CMaterialDoc.h"
#include "shell/material/MaterialDocTemplate.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

// Carries out what engine code asks of the workspace by passing it to the main frame, to the open
// documents and their views, or to the answers the editors registered. Many overrides first call
// the HeadlessWorkspace method of the same name, which keeps the record, and then act on the
// windows. There may be no main frame, so its pointer is tested before use. Questions to the
// editors end at the first answer that is not null or false, while notices go to every editor.
// ShellHost owns the workspace and reads keys and mouse buttons from Qt.
void ShellWorkspace::UpdateFrameTitles() {
    HeadlessWorkspace::UpdateFrameTitles();
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->UpdateFrameTitles();
}

// The global function has to be called with its leading colons, since the bare name would find
// this member instead.
void ShellWorkspace::CloseDependentDocuments(VeskObject& object) {
    ::CloseDependentDocuments(&object);
}

std::vector<CVeskDoc*> ShellWorkspace::DocumentsShowing(VeskObject& object) {
    return DocumentsContaining(&object);
}

namespace {

// The first editor's answer that is not null (false).
template <typename Question> auto FirstEditorAnswer(Question ask) {
    using Answer = decltype(ask(std::declval<EditorWorkspaceAnswers&>()));
    // The order of registration decides when two editors could answer; those after the first
    // useful answer are not asked at all, so a question that opens a window opens it in one editor
    // only.
    for (const auto& answers : RegisteredWorkspaceAnswers())
        if (Answer answer = ask(*answers))
            return answer;
    // A value-initialized answer is null for a pointer and false for a bool, which callers read as
    // no editor having taken the question.
    return Answer{};
}

// Unlike FirstEditorAnswer this does not stop early: each editor hears the notice and must itself
// ignore objects that are not its concern.
template <typename Tell> void TellEditors(Tell tell) {
    for (const auto& answers : RegisteredWorkspaceAnswers())
        tell(*answers);
}

} // namespace

CVeskDoc* ShellWorkspace::OpenObjectWindow(VeskObject& object) {
    // Materials are answered here and never offered to the editors. The type id check is what
    // makes the static_cast below valid.
    if (object.GetTypeId() == MaterialCache::kTypeId)
        return OpenMaterialWindow(static_cast<MaterialCache&>(object));
    return FirstEditorAnswer(
        [&](EditorWorkspaceAnswers& editor) { return editor.OpenObjectWindow(object); });
}

// The base call comes first, then every editor is told, as more than one document may refer to the
// action.
void ShellWorkspace::ClearChorDocActionRefs(VeskObject& action) {
    HeadlessWorkspace::ClearChorDocActionRefs(action);
    TellEditors([&](EditorWorkspaceAnswers& editor) { editor.ClearChorDocActionRefs(action); });
}

void ShellWorkspace::ClearChorDocCurrentObject(VeskObject& object) {
    TellEditors([&](EditorWorkspaceAnswers& editor) { editor.ClearChorDocCurrentObject(object); });
}

CVeskDoc* ShellWorkspace::OpenActionWindow(VeskObject& action, VeskObject& model) {
    return FirstEditorAnswer(
        [&](EditorWorkspaceAnswers& editor) { return editor.OpenActionWindow(action, model); });
}

VeskObject* ShellWorkspace::SelectProjectModel() {
    return FirstEditorAnswer(
        [](EditorWorkspaceAnswers& editor) { return editor.SelectProjectModel(); });
}

RenderInfo* ShellWorkspace::ActiveModelViewContext() {
    return FirstEditorAnswer(
        [](EditorWorkspaceAnswers& editor) { return editor.ActiveModelViewContext(); });
}

void ShellWorkspace::EndActiveModelViewAddLock() {
    TellEditors([](EditorWorkspaceAnswers& editor) { editor.EndActiveModelViewAddLock(); });
}

void ShellWorkspace::ReadWindowRecordField(CVeskDoc& document, std::int32_t label,
                                           VeskStream& line) {
    // The newest view is the last in the list. A document without views leaves the field unread in
    // the stream.
    const std::vector<CVeskView*> views = VeskViewsOf(document);
    if (!views.empty())
        views.back()->ReadWindowRecordField(label, line);
}

// Every document that edits the object gets the path, not just the first one FindDocumentOfObject
// would return.
void ShellWorkspace::RenameDocumentsOf(VeskObject& object, const std::string& path) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (document->IsDocumentOf(&object))
            document->SetPathName(path, false);
}

void ShellWorkspace::SetTimeOfDocumentsOf(VeskObject& object, float time) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (document->IsDocumentOf(&object))
            document->SetTime(time);
}

// Each matching document is redrawn right after its own call, so its views show the new pose
// before the next document is handled.
void ShellWorkspace::KeyPoseToClearWith(VeskObject& cache) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (document->IsDocumentOf(&cache)) {
            document->KeyPoseToClearWith();
            document->RedrawViews();
        }
}

void ShellWorkspace::RedrawViews(const std::vector<CVeskDoc*>& documents) {
    for (CVeskDoc* document : documents)
        document->RedrawViews();
}

// Unlike RedrawAllViews, this asks Qt to paint the widgets at once, before the call returns,
// instead of going through the documents' redraw. Views that have no widget are passed over.
void ShellWorkspace::RepaintAllViews() {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            if (QWidget* window = view->GetWidget())
                window->repaint();
}

void ShellWorkspace::RedrawAllViews() {
    HeadlessWorkspace::RedrawAllViews();
    GetOpenDocuments().RedrawAllViews();
}

// Records are appended and those already in the vector stay. False means there is no window area
// or no window in it; true means the windows were walked, even if none of them gave a record.
bool ShellWorkspace::CollectWindowRecords(std::vector<WindowRecord>& records) {
    CMainFrame* mainFrame = GetMainFrame();
    QMdiArea* area = mainFrame ? mainFrame->MdiArea() : nullptr;
    if (!area)
        return false;
    // A workbook's windows lie side by side as its tabs, which keep the order of the windows'
    // creation (a tab dragged elsewhere takes its window along): recorded in that order, they
    // come back in it. The one shown is marked maximized, and comes to the front once all are
    // back.
    const QList<QMdiSubWindow*> windows = area->subWindowList(
        mainFrame->IsWorkbookMode() ? QMdiArea::CreationOrder : QMdiArea::StackingOrder);
    // Outside workbook mode the list runs from the bottom window to the topmost, so the window in
    // front is recorded last.
    if (windows.isEmpty())
        return false;
    for (QMdiSubWindow* window : windows) {
        auto* frame = dynamic_cast<CMDIChildWnd*>(window);
        auto* view = frame ? dynamic_cast<CVeskView*>(frame->GetActiveView()) : nullptr;
        CVeskDoc* document = view ? view->GetVeskDocument() : nullptr;
        // Windows that are not document frames, or whose active view is not a CVeskView with a
        // document, get no record. Each cast above passes a null on, so this one test covers all
        // those cases.
        if (!document)
            continue;
        WindowRecord record;
        // The view fills the record first; the object, figure and placement set after it replace
        // anything it put in those fields.
        view->FillWindowRecord(record);
        record.object = document->GetWindowRecordObject();
        record.figure = document->GetWindowRecordFigure();
        record.placement = ReadFramePlacement(*frame);
        records.push_back(record);
    }
    return true;
}

void ShellWorkspace::WindowRecordsRead() {
    if (CMainFrame* mainFrame = GetMainFrame())
        ShowWindowShownWhenSaved(*mainFrame->MdiArea());
}

void ShellWorkspace::ReleaseViewBuffers() {
    HeadlessWorkspace::ReleaseViewBuffers();
    // Every view of every document is visited, and its render buffer and display buffer are
    // released separately because either can be missing. The pointers themselves are not cleared,
    // so the views keep their buffer objects.
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document)) {
            if (view->renderInfo && view->renderInfo->renderBuffer)
                view->renderInfo->renderBuffer->Release();
            if (view->displayBuffer)
                view->displayBuffer->Release();
        }
}

void ShellWorkspace::SetActiveViewModeCursor(int) {
    // The view reads the mode from the application, which already holds the new one.
    if (CVeskView* view = ActiveVeskView())
        view->SetModeCursor();
}

// The object is handed only to the base call; the main frame's method takes no argument.
void ShellWorkspace::ShowObjectProperties(VeskObject* object) {
    HeadlessWorkspace::ShowObjectProperties(object);
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->ShowObjectProperties();
}

void ShellWorkspace::ClearPanelObject() {
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->ClearPanelObject();
}

VeskObject* ShellWorkspace::ObjectSelectedNext() {
    CMainFrame* mainFrame = GetMainFrame();
    return mainFrame ? mainFrame->ObjectSelectedNext() : nullptr;
}

// The main frame's time takes precedence, and the headless value serves only while there is no
// main frame.
float ShellWorkspace::GetCurrentFrameTime() {
    if (CMainFrame* mainFrame = GetMainFrame())
        return mainFrame->GetCurrentFrameTime();
    return HeadlessWorkspace::GetCurrentFrameTime();
}

// The range goes both to the headless record and to the Frame bar's scrub control, so the two
// agree.
void ShellWorkspace::SetScrubRange(int first, int last) {
    HeadlessWorkspace::SetScrubRange(first, last);
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->GetFrameBar().Scrub().SetFrameRange(first, last);
}

// All open documents are told, without first asking whether they contain the object, because one
// may still refer to it in some other way. The main frame follows, for its panel.
void ShellWorkspace::ForgetObject(const VeskObject& object) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        document->ForgetObject(&object);
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->ForgetPanelObject(object);
}

// Installs the two functions through which bitmap code reaches the views: one returns the view
// contexts that show an object, the other marks their overlays dirty. Neither captures anything,
// so they do not depend on this workspace's lifetime.
ShellWorkspace::ShellWorkspace() {
    BitmapViewSeam seam;
    seam.contextsShowing = [](const VeskObject& object) { return ViewContextsOfObject(&object); };
    seam.overlayDirty = [](const VeskObject& object) { OverlayDirtyViewsOfObject(&object); };
    InstallBitmapViewSeam(seam);
}

// Each request is passed to the headless workspace first and then turned into the matching call on
// the views. The switch has no default, so a request value without a case is only recorded; a new
// ViewRequest needs a case here to have any effect on screen.
void ShellWorkspace::RequestViewsOfObject(VeskObject& object, ViewRequest request) {
    HeadlessWorkspace::RequestViewsOfObject(object, request);
    switch (request) {
    case ViewRequest::SelectInViews:
        SelectObjectInViews(&object);
        break;
    case ViewRequest::ReleaseInViews:
        ReleaseObjectInViews(&object);
        break;
    case ViewRequest::Present:
        PresentViewsOfObject(&object);
        break;
    case ViewRequest::PresentDirty:
        PresentDirtyViewsOfObject(&object);
        break;
    // The two reset requests differ only in the flag passed on, which is true for the variant that
    // names the first empty one.
    case ViewRequest::ResetDirtyRects:
        ResetDirtyRectsOfObject(&object, false);
        break;
    case ViewRequest::ResetDirtyRectsFirstEmpty:
        ResetDirtyRectsOfObject(&object, true);
        break;
    // The object is not passed on here: both manipulator requests act on all manipulators, with 1
    // to update and 2 to erase.
    case ViewRequest::UpdateManipulators:
        UpdateAllManipulators(1);
        break;
    case ViewRequest::EraseManipulators:
        UpdateAllManipulators(2);
        break;

    case ViewRequest::RenderDirty:
        // The end of a change shown step by step: what the steps drew over the views' pictures
        // is not all that changed (the current object's look, the axes turned by new handles),
        // so each view is drawn whole.
        RedrawViewsAfterStep(&object);
        break;
    // DocumentsContaining returns a separate vector, so this loop and the similar ones below do
    // not depend on the list's links while they draw.
    case ViewRequest::RedrawBones:
        for (CVeskDoc* document : DocumentsContaining(&object))
            RedrawBonesInViews(*document);
        break;
    case ViewRequest::RenderObject:
        for (CVeskDoc* document : DocumentsContaining(&object))
            RenderObjectInViews(object, *document);
        break;
    // An object of any other class is silently ignored, as only a BoneCache has views to refresh
    // this way.
    case ViewRequest::RefreshBoneCache:
        if (auto* definition = dynamic_cast<BoneCache*>(&object))
            RefreshViewsOfBoneCache(*definition);
        break;
    // This request and the next send the same notice and differ in the render kind: kStill for a
    // finished change, kMoving while a drag goes on.
    case ViewRequest::RenderChange:
        NotifyViewsOfObjectChange(&object, RenderKind::kStill);
        break;
    case ViewRequest::RenderDragChange:
        NotifyViewsOfObjectChange(&object, RenderKind::kMoving);
        break;
    case ViewRequest::RedrawAfterKeying:
        RedrawViewsAfterKeying(&object);
        break;
    case ViewRequest::RenderSelectionChange:
        NotifyViewsOfSelectionChange(&object);
        break;
    case ViewRequest::ShowSelectionChange:
        ShowSelectionChangeInViews(&object);
        break;
    case ViewRequest::NotifyRenderers:
        NotifyRenderersOfObject(&object);
        break;
    case ViewRequest::RedrawShaded:
        RedrawShadedViewsOfObject(&object);
        break;
    // The three requests share one path, and the editors receive the request value itself to tell
    // them apart.
    case ViewRequest::DropFromChannelDocuments:
    case ViewRequest::RefreshModelViews:
    case ViewRequest::EnterModelingMode:
        // The channel and model editors'.
        TellEditors(
            [&](EditorWorkspaceAnswers& editor) { editor.RequestViewsOfObject(object, request); });
        break;
    case ViewRequest::RenderWholeViews:
        for (CVeskDoc* document : DocumentsContaining(&object))
            document->RenderViews(nullptr, 1, RenderKind::kWithoutStride, 0);
        break;
    case ViewRequest::DrawStrideGuides:
        for (CVeskDoc* document : DocumentsContaining(&object))
            document->DrawStrideGuides(1);
        break;
    }
}

// There is one entry for each document, not for each scene, so a scene held by two documents
// appears twice. Documents without a scene are left out.
std::vector<WorkspaceHost::SceneOfDocument> ShellWorkspace::PrivateSceneDocuments() {
    std::vector<SceneOfDocument> scenes;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        // A choreography window shows a scene of the project, which has a place in its tree.
        if (document->scene && !document->scene->GetParent())
            scenes.push_back({document, document->scene});
    return scenes;
}

// Taken from PrivateSceneDocuments, so both lists follow the same rule, order and repeats.
std::vector<VeskObject*> ShellWorkspace::PrivateScenes() {
    std::vector<VeskObject*> scenes;
    for (const SceneOfDocument& found : PrivateSceneDocuments())
        scenes.push_back(found.scene);
    return scenes;
}

// The point list goes to the headless workspace and then to every editor in turn, so none of them
// may free or change it for the next.
void ShellWorkspace::MakeGroupFromCPs(VeskObject& object, ListNode* points) {
    HeadlessWorkspace::MakeGroupFromCPs(object, points);
    TellEditors([&](EditorWorkspaceAnswers& editor) { editor.MakeGroupFromCPs(object, points); });
}

void ShellWorkspace::NotifyBonesModeViews(VeskObject& object) {
    HeadlessWorkspace::NotifyBonesModeViews(object);
    TellEditors([&](EditorWorkspaceAnswers& editor) { editor.NotifyBonesModeViews(object); });
}

// Qt is asked for the keyboard's state at this moment, not the state as of the last event handled,
// so the answer holds even in a long operation that processes no events.
bool ShellHost::IsShiftDown() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

// On macOS Qt by default reports the Command key as ControlModifier, so there this answers for
// Command.
bool ShellHost::IsControlDown() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

bool ShellHost::IsAltDown() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
}

// The toolkit already reports buttons as the user set them up.
bool ShellHost::IsPrimaryButtonDown() {
    // Unlike the key queries, this follows the press and release events Qt has already processed,
    // so a loop waiting for a release must let events through.
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

bool ShellHost::IsSecondaryButtonDown() {
    return QGuiApplication::mouseButtons() & Qt::RightButton;
}

// False when no editor imports the file; the first one that reports success ends the search.
bool ShellWorkspace::ImportModelFile(VeskObject& model) {
    return FirstEditorAnswer(
        [&](EditorWorkspaceAnswers& editor) { return editor.ImportModelFile(model); });
}

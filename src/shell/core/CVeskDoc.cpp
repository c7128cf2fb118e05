// The base of every document of the program.
#include "shell/core/CVeskDoc.h"

#include "app/FindObjectInTree.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/VeskObject.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/StrideGuide.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CMainFrame.h"

#include <QLineEdit>

#include <limits>

// Gives every document its shared commands, its object lookups and the calls that run over its
// views. A frame number typed in the Frame bar is read as text, turned into a frame of at least 1,
// passed to the document's time and then shown by a redraw of its views. Text after the digits is
// ignored, so "+12abc" gives 12, while "-5", "0" and "abc" give 1. Lookups try the root object
// before its tree, and the membership test first climbs from the key towards the scene.
int TypedFrameNumber(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return 1;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+')
        ++at;
    long long value = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        digits = true;
        // The value is at most 2147483647 before this step, so ten times it plus a digit still
        // fits in a long long, and the test below sees the true number.
        value = value * 10 + (text[at] - '0');
        // A number beyond the integers is no number.
        if (value > std::numeric_limits<int>::max())
            return 1;
    }
    if (!digits || negative || value < 1)
        return 1;
    return static_cast<int>(value);
}

namespace {

// What the Frame bar's number edit holds; empty while the bar has none.
std::string FrameNumberText() {
    CMainFrame* frame = GetMainFrame();
    auto* edit = frame ? qobject_cast<QLineEdit*>(frame->FrameBar().GetDlgItem(kCommandFrameNumber))
                       : nullptr;
    return edit ? edit->text().toStdString() : std::string();
}

} // namespace

CVeskDoc::CVeskDoc() {
    OnCommand(kCommandProperties, [] {
        // A panel closed by its own button or the bars' menu comes back for the command.
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowControlBar(&frame->PropertiesBar(), true);
        Project* project = GetCurrentProject();
        Host().Workspace().ShowObjectProperties(project ? project->GetCurrentObject() : nullptr);
    });
    OnUpdate(kCommandEditMode, [](CommandUpdate& update) {
        update.SetCheck(GetApp().CommandMode.GetMode() == kCommandModeEdit);
    });
    OnNotify(kCommandFrameNumber, kNotifyKillFocus, [this] {
        // SetTime is virtual and empty in the base, so only a document that overrides it reacts to
        // the number. Without a frame window or an edit the text is empty, which asks for frame 1.
        SetTime(static_cast<float>(TypedFrameNumber(FrameNumberText())));
        RedrawViews();
    });
    OnNotify(kControlPropertyTabs, kNotifyTabSelectionChange, [] {
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowSelectedPropertyPage();
    });
}

void CVeskDoc::SelectObject(VeskObject* object) {
    if (Project* project = GetCurrentProject())
        project->SetCurrentObject(object);
}

VeskObject* CVeskDoc::FindObject(const VeskObject* key) {
    VeskObject* root = GetRootObject();
    if (!key || !root)
        return nullptr;
    // The root is tested here because the search below begins at its first child and would pass it
    // over.
    if (root->IsOrRefersTo(key))
        return root;
    return FindObjectInTree(root->GetFirstChild(), key);
}

bool CVeskDoc::ContainsObject(const VeskObject* key) {
    // Climbing the parents finds a bone of a figure in the scene, which the search from the root
    // need not reach. Without a scene, or with a null key, the loop does not run and FindObject
    // decides.
    for (const VeskObject* above = key; above && scene; above = above->GetParent())
        if (above == scene)
            return true;
    return FindObject(key) != nullptr;
}

void CVeskDoc::RedrawViews() {
    for (CVeskView* view : VeskViewsOf(*this)) {
        // The draw comes first because the manipulators draw their handles over the new render;
        // the other way round it would wipe them.
        view->DrawAfterStep();
        view->RefreshManipulators();
    }
}

void CVeskDoc::RedrawViewsInMode(int viewMode) {
    for (CVeskView* view : VeskViewsOf(*this))
        if (view->renderInfo && view->renderInfo->viewMode.GetMode() == viewMode)
            view->OnDraw();
}

void CVeskDoc::RenderViews(Bone* start, int drawFlag, RenderKind kind, int viewMode) {
    for (CVeskView* view : VeskViewsOf(*this))
        if (view->renderInfo && (viewMode == 0 || view->renderInfo->viewMode.GetMode() == viewMode))
            view->renderInfo->Render(start, drawFlag, kind);
}

void CVeskDoc::DrawStrideGuides(int flag) {
    for (CVeskView* view : VeskViewsOf(*this))
        if (view->renderInfo)
            DrawStrideGuide(*view->renderInfo, flag);
}

void CVeskDoc::SetPathName(const std::string& path, bool addToRecentList) {
    CDocument::SetPathName(path, addToRecentList);
    if (addToRecentList)
        GetApp().AddToRecentFileList(path.c_str());
    // The base has stored the new path by now, so the tabs are refreshed with it and not with the
    // old one.
    if (CMainFrame* frame = GetMainFrame())
        frame->RefreshWorkbookTabs();
}

void CVeskDoc::OnCloseDocument() {
    // Drags end while the document is still listed and its views can still be reached. The base's
    // close comes last, and no member is used after it.
    EndViewDrags();
    GetOpenDocuments().Remove(this);
    CDocument::OnCloseDocument();
}

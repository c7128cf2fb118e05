// The base of every document of the program.
#include "app/ui/CVeskDoc.h"

#include "app/FindObjectInTree.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "app/ui/CVeskView.h"
#include "app/ui/OpenDocuments.h"
#include "app/ui/ViewBroadcasts.h"
#include "foundation/VeskObject.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"

// Answers the commands that documents share and passes drawing requests on to the document's
// views. Selection and properties go through the current project, and with no project open a
// selection is dropped and the properties are shown for null. The drawing methods walk the same
// list of views and differ in which views they pick and whether they draw the view or only its
// render context.
CVeskDoc::CVeskDoc() {
    OnCommand(kCommandShowProperties, [] {
        Project* project = GetCurrentProject();
        Host().Workspace().ShowObjectProperties(project ? project->GetCurrentObject() : nullptr);
    });
    OnUpdate(kCommandEditMode, [](CommandUpdate& update) {
        update.SetCheck(GetApp().CommandMode.GetMode() == kCommandModeEdit);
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
    // The root is tested by itself, since the tree search starts at its first child.
    if (root->IsOrRefersTo(key))
        return root;
    return FindObjectInTree(root->GetFirstChild(), key);
}

void CVeskDoc::RedrawViews() {
    for (CVeskView* view : VeskViewsOf(*this))
        view->DrawNow();
}

void CVeskDoc::RedrawViewsInMode(int viewMode) {
    for (CVeskView* view : VeskViewsOf(*this))
        if (view->renderInfo && view->renderInfo->viewMode.GetMode() == viewMode)
            view->OnDraw();
}

void CVeskDoc::RenderViews(Bone* start, int drawFlag, int kind, int viewMode) {
    // Views without a render context are passed over; a viewMode of 0 takes the views of every
    // mode.
    for (CVeskView* view : VeskViewsOf(*this))
        if (view->renderInfo && (viewMode == 0 || view->renderInfo->viewMode.GetMode() == viewMode))
            view->renderInfo->Render(start, drawFlag, kind);
}

void CVeskDoc::OnCloseDocument() {
    // Leaves the list of open documents first, so that nothing walking the list meets a document
    // that is being closed.
    GetOpenDocuments().Remove(this);
    CDocument::OnCloseDocument();
}

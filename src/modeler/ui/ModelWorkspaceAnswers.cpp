// The model editor's answers to the workspace.
#include "modeler/ui/ModelWorkspaceAnswers.h"

#include "framework/CMDIChildWnd.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "modeler/ModelImport.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/CSelectObjectDialog.h"
#include "modeler/ui/FigureDocTemplate.h"
#include "modeler/ui/FigureRefresh.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CMainFrame.h"

#include <vector>

namespace {

// Null when there is no main frame, no active child window, or an active view that is not a model
// view, so callers have to test the result.
CFigureView* ActiveModelView() {
    CMainFrame* mainFrame = GetMainFrame();
    CMDIChildWnd* frame = mainFrame ? mainFrame->MDIGetActive() : nullptr;
    return frame ? dynamic_cast<CFigureView*>(frame->GetActiveView()) : nullptr;
}

// Only the front view of each matching document is switched; its other views keep their mode. A
// document that is not one of the object's is passed over and the walk goes on.
void EnterModelingModeInFirstViews(VeskObject& object) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument) {
        if (!document->IsDocumentOf(&object))
            continue;
        const std::vector<CVeskView*> views = VeskViewsOf(*document);
        // The empty test has to come first, because front() on an empty vector is undefined. If
        // the front view is of another kind the document is left alone, even when a later view is
        // a model view.
        if (auto* view = views.empty() ? nullptr : dynamic_cast<CFigureView*>(views.front()))
            view->OnModelingMode();
    }
}

} // namespace

CVeskDoc* ModelWorkspaceAnswers::OpenObjectWindow(VeskObject& object) {
    auto* model = dynamic_cast<FigureCache*>(&object);
    return model ? OpenFigureWindow(*model) : nullptr;
}

VeskObject* ModelWorkspaceAnswers::SelectProjectModel() {
    return RunSelectModelDialog();
}

RenderInfo* ModelWorkspaceAnswers::ActiveModelViewContext() {
    CFigureView* view = ActiveModelView();
    return view ? view->renderInfo : nullptr;
}

void ModelWorkspaceAnswers::EndActiveModelViewAddLock() {
    if (CFigureView* view = ActiveModelView())
        view->EndAddLock();
}

bool ModelWorkspaceAnswers::ImportModelFile(VeskObject& model) {
    auto* cache = dynamic_cast<FigureCache*>(&model);
    ModelImportRequest request;
    // The cast is tested first, so an object that is not a model gives false and no import starts.
    // The leading :: is needed because this method hides the free function of the same name.
    return cache && ::ImportModelFile(*cache, request);
}

void ModelWorkspaceAnswers::MakeGroupFromCPs(VeskObject& object, ListNode* points) {
    for (CVeskDoc* document : DocumentsContaining(&object))
        if (auto* model = dynamic_cast<CFigureDoc*>(document)) {
            std::vector<ControlPoint*> listed;
            for (ListNode* node = points; node; node = node->next)
                listed.push_back(node->item);
            ListNode* copy = nullptr;
            // Prepending reverses, so the points are walked from the back: for A, B, C the nodes
            // go in as C, B, A and the copy reads A, B, C again. The caller's own nodes are only
            // read, and a null list passes on a null copy.
            for (auto point = listed.rbegin(); point != listed.rend(); ++point)
                PrependCPNode(copy, *point);
            model->MakeGroupFromCPs(copy);
            // Stopping here keeps one request from making a group in each model document that
            // holds the object.
            return;
        }
}

void ModelWorkspaceAnswers::NotifyBonesModeViews(VeskObject& object) {
    for (CVeskDoc* document : DocumentsContaining(&object))
        if (auto* model = dynamic_cast<CFigureDoc*>(document))
            model->NotifyBonesModeViews(&object, 0);
}

// A request other than these two falls through with no effect.
void ModelWorkspaceAnswers::RequestViewsOfObject(VeskObject& object, ViewRequest request) {
    if (request == ViewRequest::RefreshModelViews)
        RefreshModelViews(&object, 1);
    else if (request == ViewRequest::EnterModelingMode)
        EnterModelingModeInFirstViews(object);
}

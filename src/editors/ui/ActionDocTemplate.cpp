// Action documents and their windows.
#include "editors/ui/ActionDocTemplate.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "app/WindowRecords.h"
#include "app/ui/core/DocumentTemplates.h"
#include "app/ui/core/OpenDocuments.h"
#include "app/ui/frame/CChildFrame.h"
#include "app/ui/frame/CMainFrame.h"
#include "editors/ActionWindowRecord.h"
#include "editors/ui/CActionDoc.h"
#include "editors/ui/CActionView.h"
#include "foundation/LocateFile.h"
#include "platform/ShellMessages.h"

#include <QCoreApplication>
#include <QMdiArea>

namespace {

constexpr int kActionTemplateString = 145;

// The open document of the project's action of that file, found as the file's open finds it.
CActionDoc* OpenDocumentOfActionFile(const std::string& path) {
    const Project* project = GetCurrentProject();
    const VeskObject* folder = project ? project->GetActionsFolder() : nullptr;
    if (!folder)
        return nullptr;
    String name(path.c_str());
    FindFile(name);
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == ActionCache::kTypeId && child->GetName().Equals(name))
            return dynamic_cast<CActionDoc*>(FindDocumentOfObject(child));
    return nullptr;
}

void BringUpActionWindow(CActionDoc& document) {
    if (!document.HasViews())
        return;
    CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(document.GetViews().front());
    if (!frame)
        return;
    if (CMDIFrameWnd* main = frame->GetMDIFrame())
        main->MdiArea()->setActiveSubWindow(frame);
    frame->raise();
}

} // namespace

CActionDocTemplate::CActionDocTemplate()
    : CDocTemplate(kActionTemplateString, LoadStringText(kActionTemplateString),
                   [] { return new CActionDoc; }) {}

CDocument* CActionDocTemplate::OpenDocumentFile(const std::string& path) {
    if (!path.empty())
        if (CActionDoc* open = OpenDocumentOfActionFile(path)) {
            BringUpActionWindow(*open);
            return open;
        }
    auto* document = dynamic_cast<CActionDoc*>(CreateNewDocument());
    if (!document)
        return nullptr;
    const bool made = path.empty() ? document->OnNewDocument() : document->OnOpenDocument(path);
    if (!made || !OpenFrame(*document)) {
        document->OnCloseDocument();
        return nullptr;
    }
    return document;
}

bool CActionDocTemplate::OpenFrame(CActionDoc& document) {
    auto* view = new CActionView;
    if (!view->renderInfo) {
        delete view;
        return false;
    }
    document.AddView(view);
    auto* frame = new CChildFrame;
    frame->CreateView(view);
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->AddChildFrame(frame);
    else
        frame->show();
    // The first update fits the model to the client area, which the area's pending layout
    // gives its size.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    view->OnInitialUpdate();
    view->ShowFrameNumber();
    return true;
}

CActionDoc* OpenActionEditorWindow(ActionCache& cache, FigureCache& model) {
    auto* actionTemplate = dynamic_cast<CActionDocTemplate*>(GetActionDocTemplate());
    if (!actionTemplate)
        return nullptr;
    int created = 0;
    auto* document =
        dynamic_cast<CActionDoc*>(FindOrCreateDocument(&cache, *actionTemplate, created));
    if (!document)
        return nullptr;
    if (created) {
        if (!document->BuildActionScene(&cache, &model, false)) {
            document->OnCloseDocument();
            return nullptr;
        }
        GetOpenDocuments().Add(document);
    }
    if (!actionTemplate->OpenFrame(*document)) {
        if (created)
            document->OnCloseDocument();
        return nullptr;
    }
    return document;
}

void RegisterActionEditor() {
    RegisterWindowRecord(kWindowKindAction, kHeaderActionWindow, ReopenActionWindows);
}

void UnregisterActionEditor() {
    UnregisterWindowRecord(kHeaderActionWindow);
}

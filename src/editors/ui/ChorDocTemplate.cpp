// Choreography documents and their windows.
#include "editors/ui/ChorDocTemplate.h"

#include "app/ui/core/DocumentTemplates.h"
#include "app/ui/core/OpenDocuments.h"
#include "app/ui/frame/CChildFrame.h"
#include "app/ui/frame/CMainFrame.h"
#include "choreography/Chor.h"
#include "editors/ui/CChorDoc.h"
#include "editors/ui/CChorView.h"
#include "platform/ShellMessages.h"

#include <QCoreApplication>

namespace {

constexpr int kChorTemplateString = 131;

} // namespace

CChorDocTemplate::CChorDocTemplate()
    : CDocTemplate(kChorTemplateString, LoadStringText(kChorTemplateString),
                   [] { return new CChorDoc; }) {}

CDocument* CChorDocTemplate::OpenDocumentFile(const std::string& path) {
    auto* document = dynamic_cast<CChorDoc*>(CreateNewDocument());
    if (!document)
        return nullptr;
    const bool made = path.empty() ? document->OnNewDocument() : document->OnOpenDocument(path);
    if (!made || !OpenFrame(*document)) {
        document->OnCloseDocument();
        return nullptr;
    }
    return document;
}

bool CChorDocTemplate::OpenFrame(CChorDoc& document) {
    auto* view = new CChorView;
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
    // The first update fits the scene to the client area, which the area's pending layout
    // gives its size.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    view->OnInitialUpdate();
    view->ShowFrameNumber();
    view->FillChorToolsBar();
    return true;
}

CChorDoc* OpenChorWindow(Chor& chor) {
    auto* chorTemplate = dynamic_cast<CChorDocTemplate*>(GetChorDocTemplate());
    if (!chorTemplate)
        return nullptr;
    int created = 0;
    auto* document = dynamic_cast<CChorDoc*>(FindOrCreateDocument(&chor, *chorTemplate, created));
    if (!document)
        return nullptr;
    if (created) {
        document->SetChor(&chor, false);
        GetOpenDocuments().Add(document);
    }
    if (!chorTemplate->OpenFrame(*document)) {
        if (created)
            document->OnCloseDocument();
        return nullptr;
    }
    return document;
}

// Model documents and their windows.
#include "modeler/ui/FigureDocTemplate.h"

#include "app/Project.h"
#include "app/WindowRecords.h"
#include "foundation/LocateFile.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigurePropertyPage.h"
#include "modeler/ui/CFigureView.h"
#include "platform/UserMessages.h"
#include "platform/ids/AppStringIds.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CMainFrame.h"
#include "shell/prefs/CVK3DPropertySheet.h"

#include <QCoreApplication>
#include <QMdiArea>

namespace {

// Of several windows on the document the one with the first view is brought up. A document without
// views is left alone.
void BringUpWindowOf(CFigureDoc& document) {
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

// The plain template serves models: their files are looked up in the project's objects folder
// among objects of type kTypeFigureCache. Derived templates pass their own folder and type to the
// constructor below.
CFigureDocTemplate::CFigureDocTemplate()
    : CFigureDocTemplate(
          kStringModelDocument, [] { return new CFigureDoc; },
          [](const Project& project) -> const VeskObject* { return project.GetObjectsFolder(); },
          kTypeFigureCache) {}

CFigureDocTemplate::CFigureDocTemplate(int resourceId, DocumentFactory makeDocument,
                                       FolderOfProject folder, int objectTypeId)
    : CDocTemplate(resourceId, LoadStringText(resourceId), std::move(makeDocument)),
      folder_(std::move(folder)), objectTypeId_(objectTypeId) {}

// Null means that no open document was found: there is no project or folder, no object has that
// name, or the object has no open document of this kind. The caller then opens the file.
CFigureDoc* CFigureDocTemplate::OpenDocumentOfFile(const std::string& path) const {
    const Project* project = GetCurrentProject();
    const VeskObject* folder = project && folder_ ? folder_(*project) : nullptr;
    if (!folder)
        return nullptr;
    String name(path.c_str());
    // FindFile may change the name, so it must run before the comparison with the objects' names.
    FindFile(name);
    // The type is compared as well as the name, so an object of another type with the same name
    // does not match. The first match settles the answer, even when it has no open document.
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == objectTypeId_ && child->GetName().Equals(name))
            return dynamic_cast<CFigureDoc*>(FindDocumentOfObject(child));
    return nullptr;
}

CDocument* CFigureDocTemplate::OpenDocumentFile(const std::string& path) {
    if (!path.empty())
        if (CFigureDoc* open = OpenDocumentOfFile(path)) {
            BringUpWindowOf(*open);
            return open;
        }
    auto* document = dynamic_cast<CFigureDoc*>(CreateNewDocument());
    if (!document)
        return nullptr;
    const bool made = path.empty() ? document->OnNewDocument() : document->OnOpenDocument(path);
    // One way out serves both failures, that of the document and that of its window.
    // OnCloseDocument disposes of the document, so it must not be used afterwards.
    if (!made || !OpenFrame(*document)) {
        document->OnCloseDocument();
        return nullptr;
    }
    return document;
}

CFigureView* CFigureDocTemplate::MakeView() const {
    return new CFigureView;
}

bool CFigureDocTemplate::OpenFrame(CFigureDoc& document) {
    CFigureView* view = MakeView();
    // Checked before the view is given to the document, while it can still simply be deleted.
    if (!view->renderInfo) {
        delete view;
        return false;
    }
    document.AddView(view);
    auto* frame = new CChildFrame;
    frame->CreateView(view);
    // With a main frame the window becomes one of its children; without one it is shown by itself.
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->AddChildFrame(frame);
    else
        frame->show();
    // The first update fits the model to the client area, which the area's pending layout
    // gives its size (a workbook tab fills the area).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // User input was held back while the layout ran, so no click or key reaches the view through
    // that call before this first update.
    view->OnInitialUpdate();
    AfterInitialUpdate(*view);
    return true;
}

CFigureDoc* OpenWindowOnObject(CFigureDocTemplate* figureTemplate, VeskObject& object,
                               const std::function<bool(CFigureDoc&)>& buildScene) {
    if (!figureTemplate)
        return nullptr;
    // Tells a document made by this call from one that was open already. Only the former is given
    // a scene and closed on failure; an open one keeps its scene and its other windows.
    int created = 0;
    auto* document =
        dynamic_cast<CFigureDoc*>(FindOrCreateDocument(&object, *figureTemplate, created));
    if (!document)
        return nullptr;
    if (created) {
        // A scene that cannot be built, for want of memory too, leaves no document behind.
        bool built = false;
        try {
            built = buildScene(*document);
        } catch (...) {
            // The new document is closed and the exception passed on, so the caller still learns
            // what went wrong.
            document->OnCloseDocument();
            throw;
        }
        if (!built) {
            document->OnCloseDocument();
            return nullptr;
        }
        // Entered only once the scene stands, so a document whose scene failed never appears among
        // the open ones.
        GetOpenDocuments().Add(document);
    }
    if (!figureTemplate->OpenFrame(*document)) {
        if (created)
            document->OnCloseDocument();
        return nullptr;
    }
    return document;
}

CFigureDoc* OpenFigureWindow(FigureCache& model) {
    // A template of another class casts to null, which OpenWindowOnObject answers with null.
    return OpenWindowOnObject(
        dynamic_cast<CFigureDocTemplate*>(GetFigureDocTemplate()), model,
        [&model](CFigureDoc& document) { return document.BuildModelScene(&model, false); });
}

void RegisterModelEditor() {
    RegisterWindowRecord(
        kWindowKindFigure, kHeaderFigureWindow,
        [](Project& project, VeskStream& stream) { return project.ReopenFigureWindows(stream); });
    RegisterOptionsPage(kOptionsModelingPage,
                        [] { return std::make_unique<CFigurePropertyPage>(); });
}

void UnregisterModelEditor() {
    UnregisterWindowRecord(kHeaderFigureWindow);
    // Registering an empty factory for the page is what takes the Modeling page back.
    RegisterOptionsPage(kOptionsModelingPage, {});
}

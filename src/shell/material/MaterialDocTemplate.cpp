// Material documents and their windows.
#include "shell/material/MaterialDocTemplate.h"

#include "materials/MaterialCache.h"
#include "platform/UserMessages.h"
#include "platform/ids/AppStringIds.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"
#include "shell/material/CMaterialDoc.h"
#include "shell/material/CMaterialFrame.h"
#include "shell/material/CMaterialView.h"

// Creates material documents and gives them windows. OpenDocumentFile serves a new material, for
// an empty path, or a file; OpenMaterialWindow serves a material that is already loaded. Both
// finish in OpenFrame, which joins a view to the document and puts it in a frame.
CMaterialDocTemplate::CMaterialDocTemplate()
    : CDocTemplate(kStringMaterialDocument, LoadStringText(kStringMaterialDocument),
                   [] { return new CMaterialDoc; }) {}

CDocument* CMaterialDocTemplate::OpenDocumentFile(const std::string& path) {
    CMaterialDoc* document = nullptr;
    if (path.empty()) {
        document = dynamic_cast<CMaterialDoc*>(CreateNewDocument());
        if (document && !document->OnNewDocument()) {
            // The document exists already when making its material fails, so it is closed here.
            document->OnCloseDocument();
            return nullptr;
        }
    } else {
        document = dynamic_cast<CMaterialDoc*>(CDocTemplate::OpenDocumentFile(path));
    }
    if (!document)
        return nullptr;
    OpenFrame(*document);
    return document;
}

bool CMaterialDocTemplate::OpenFrame(CMaterialDoc& document) {
    auto* view = new CMaterialView;
    // Checked before the view is added, so that a failure leaves the document untouched.
    if (!view->renderInfo) {
        delete view;
        return false;
    }
    document.AddView(view);
    auto* frame = new CMaterialFrame;
    frame->CreateView(view);
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->AddChildFrame(frame);
    else
        frame->show();
    // Comes last, when the view has both its document and its frame.
    view->OnInitialUpdate();
    return true;
}

CMaterialDoc* OpenMaterialWindow(MaterialCache& material) {
    auto* materialTemplate = dynamic_cast<CMaterialDocTemplate*>(GetMaterialDocTemplate());
    if (!materialTemplate)
        return nullptr;
    int created = 0;
    auto* document =
        dynamic_cast<CMaterialDoc*>(FindOrCreateDocument(&material, *materialTemplate, created));
    if (!document)
        return nullptr;
    document->AttachMaterial(&material, false);
    // A document found open is listed already; only a new one is added.
    if (created)
        GetOpenDocuments().Add(document);
    if (!materialTemplate->OpenFrame(*document)) {
        // Only a document made by this call is closed; one that was open before stays.
        if (created)
            document->OnCloseDocument();
        return nullptr;
    }
    return document;
}

// Document windows of the program.
#include "shell/frame/CChildFrame.h"

#include "foundation/VeskObject.h"
#include "platform/UserMessages.h"
#include "platform/ids/ShellStringIds.h"
#include "render/RenderInfo.h"
#include "render/ViewKinds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/frame/CMainFrame.h"

// Composes a document window's caption and records its view's screen position. OnUpdateFrameTitle
// renews the main frame first, then joins the document's title, the text ViewKindCaption gives for
// the active view and the modified mark. That view's renderInfo supplies the view kind and shown
// name, and OnMove stores the position in it.
std::string ViewKindCaption(int viewKind, const std::string& shown) {
    // The string ids must run on from kStringViewFront in the order of the view kinds, since the
    // kind is used as an offset.
    if (viewKind >= 0 && viewKind <= kBirdsEyeViewIndex)
        return LoadStringText(kStringViewFront + viewKind);
    std::string text =
        LoadStringText(viewKind < kFirstLightViewIndex ? kStringViewCamera : kStringViewLight);
    // The name goes before the last bracket; a text without one stays unchanged.
    if (const std::size_t close = text.rfind(']'); close != std::string::npos && !shown.empty())
        text.insert(close, ": " + shown);
    return text;
}

void CChildFrame::OnUpdateFrameTitle(bool addToTitle) {
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->OnUpdateFrameTitle(addToTitle);
    if (!addToTitleStyle || !addToTitle)
        return;
    CDocument* document = GetActiveDocument();
    if (!document)
        return;
    std::string text = DocumentTitleText();
    auto* view = dynamic_cast<CVeskView*>(GetActiveView());
    if (view && view->renderInfo)
        text += ViewKindCaption(view->renderInfo->viewKind, view->renderInfo->shownTitle);
    auto* veskDocument = dynamic_cast<CVeskDoc*>(document);
    VeskObject* root = veskDocument ? veskDocument->GetRootObject() : nullptr;
    if (root && root->IsSubtreeModified())
        text += " *";
    SetWindowText(text);
}

void CChildFrame::OnMove() {
    auto* view = dynamic_cast<CVeskView*>(GetActiveView());
    if (!view || !view->renderInfo || !view->GetWidget())
        return;
    const QPoint corner = view->GetWidget()->mapToGlobal(QPoint(0, 0));
    view->renderInfo->screenX = corner.x();
    view->renderInfo->screenY = corner.y();
}

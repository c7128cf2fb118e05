// Channel documents and their windows.
#include "editors/ui/ChannelDocTemplate.h"

#include "animation/Channel.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelFrame.h"
#include "editors/ui/CChannelPropertyPage.h"
#include "editors/ui/CChannelView.h"
#include "platform/UserMessages.h"
#include "platform/ids/AppStringIds.h"
#include "platform/ids/StringIds.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>

namespace {

constexpr const char* kItemPathName = "Channel";

CChannelDocTemplate* ChannelTemplate() {
    return dynamic_cast<CChannelDocTemplate*>(GetChannelDocTemplate());
}

// A new document of the channel template with its window, filled by `fill`, fitted and listed
// first among the open documents.
template <typename Fill>
CChannelDoc* OpenFilledChannelWindow(VeskObject& object, const std::string& pathName, Fill fill) {
    CChannelDocTemplate* channelTemplate = ChannelTemplate();
    if (!channelTemplate)
        return nullptr;
    int created = 0;
    auto* document =
        dynamic_cast<CChannelDoc*>(FindOrCreateDocument(&object, *channelTemplate, created));
    if (!document)
        return nullptr;
    document->SetPathName(pathName, false);
    // A name holds no folders: all of it is the title.
    document->SetTitle(pathName);
    if (!channelTemplate->OpenFrame(*document)) {
        document->OnCloseDocument();
        return nullptr;
    }
    fill(*document);
    if (CChannelView* view = document->GetChannelView())
        view->OnInitialUpdate();
    GetOpenDocuments().Add(document);
    return document;
}

} // namespace

CChannelDocTemplate::CChannelDocTemplate()
    : CDocTemplate(kStringChannelDocument, LoadStringText(kStringChannelDocument),
                   [] { return new CChannelDoc; }) {
    RegisterChannelOptionsPage();
}

CDocument* CChannelDocTemplate::OpenDocumentFile(const std::string& path) {
    if (!path.empty())
        return nullptr;
    auto* document = dynamic_cast<CChannelDoc*>(CreateNewDocument());
    if (!document)
        return nullptr;
    document->SetPathName(kItemPathName, false);
    if (!OpenFrame(*document)) {
        document->OnCloseDocument();
        return nullptr;
    }
    document->GetChannelView()->OnInitialUpdate();
    GetOpenDocuments().Add(document);
    return document;
}

bool CChannelDocTemplate::OpenFrame(CChannelDoc& document) {
    auto* view = new CChannelView;
    if (!view->renderInfo) {
        delete view;
        return false;
    }
    document.AddView(view);
    auto* frame = new CChannelFrame(document, *view);
    frame->CreateView(view);
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->AddChildFrame(frame);
    else
        frame->show();
    // The pane places the graph and its rulers once the frame has its size.
    QApplication::sendPostedEvents();
    return true;
}

CChannelDoc* OpenChannelWindow(Channel& channel) {
    // The window is named after its channel: "Lid Channel".
    return OpenFilledChannelWindow(
        channel, std::string(channel.GetName().CStr()) + LoadStringText(kStringChannelSuffix),
        [&](CChannelDoc& document) { document.AddChannel(&channel); });
}

CChannelDoc* OpenChannelItemWindow(ChannelItem& item) {
    return OpenFilledChannelWindow(item, kItemPathName,
                                   [&](CChannelDoc& document) { document.AddItem(&item, 1); });
}

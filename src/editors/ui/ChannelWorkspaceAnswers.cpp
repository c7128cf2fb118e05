// The channel editor's answers to the workspace.
#include "editors/ui/ChannelWorkspaceAnswers.h"

#include "animation/Channel.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/ChannelDocTemplate.h"
#include "shell/core/OpenDocuments.h"

#include <vector>

// The type id check is what makes the static_cast to ChannelItem valid. Channels are found by
// dynamic_cast, so classes derived from Channel open too. Anything else gives null.
CVeskDoc* ChannelWorkspaceAnswers::OpenObjectWindow(VeskObject& object) {
    if (object.GetTypeId() == ChannelItem::kTypeId)
        return OpenChannelItemWindow(static_cast<ChannelItem&>(object));
    if (auto* channel = dynamic_cast<Channel*>(&object))
        return OpenChannelWindow(*channel);
    return nullptr;
}

// Every open channel document that lists the channel or item lets go of it.
void ChannelWorkspaceAnswers::RequestViewsOfObject(VeskObject& object, ViewRequest request) {
    if (request != ViewRequest::DropFromChannelDocuments)
        return;
    // The documents are gathered first and changed afterwards, so the walk along nextOpenDocument
    // is finished before any of them lets go of something.
    std::vector<CChannelDoc*> documents;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (auto* channelDocument = dynamic_cast<CChannelDoc*>(document))
            if (channelDocument->FindObject(&object))
                documents.push_back(channelDocument);
    for (CChannelDoc* document : documents) {
        // The object is tested again for each document, because items and channels are removed by
        // different calls.
        if (object.GetTypeId() == ChannelItem::kTypeId)
            document->RemoveItem(static_cast<ChannelItem*>(&object));
        else if (auto* channel = dynamic_cast<Channel*>(&object))
            document->RemoveChannel(channel);
    }
}

// The kind of document that channel windows show: made by a channel's or an item's Edit, and by
// File New as an empty window. Channel documents have no files of their own.
#pragma once

#include "framework/CDocTemplate.h"

class CChannelDoc;
class Channel;
class ChannelItem;

class CChannelDocTemplate : public CDocTemplate {
public:
    // Also puts the Channel page in the Options sheet.
    CChannelDocTemplate();
    // Without a path an empty channel window; a path opens nothing (null).
    CDocument* OpenDocumentFile(const std::string& path) override;
    // A new frame with the document's graph and item list, shown; false (nothing made) when the
    // view has no render context.
    bool OpenFrame(CChannelDoc& document);
};

// A new channel window listing the channel and all its items, fitted to their keys, at the head
// of the open documents; null when none could be made (the user has been told).
CChannelDoc* OpenChannelWindow(Channel& channel);
// The same for the one item, selected.
CChannelDoc* OpenChannelItemWindow(ChannelItem& item);

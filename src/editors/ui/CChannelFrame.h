// The window frame of a channel window: its client is split in two, the item list on the left
// and on the right a pane with the graph and its rulers.
#pragma once

#include "framework/CMDIChildWnd.h"

class CChannelDoc;
class CChannelItemList;
class CChannelView;
class QSplitter;

class CChannelFrame : public CMDIChildWnd {
public:
    // The frame of the document's graph `view`, which CreateView then places.
    CChannelFrame(CChannelDoc& document, CChannelView& view);

    CChannelItemList* GetItemList() const { return itemList_; }
    QSplitter* GetSplitter() const { return splitter_; }

protected:
    // One row: the item list, 130 pixels wide, then the pane of the graph and rulers.
    QWidget* MakeClient(QWidget* viewWindow) override;

private:
    CChannelDoc& document_;
    CChannelView& view_;
    QSplitter* splitter_ = nullptr;
    CChannelItemList* itemList_ = nullptr;
};

// The channel document: its rows, their items in the item list, the current row and its
// commands.
#include "editors/ui/CChannelDoc.h"

#include "animation/Channel.h"
#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "editors/ui/CChannelFrame.h"
#include "editors/ui/CChannelItemList.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelCommands.h"
#include "editors/ui/ChannelGroupObject.h"
#include "framework/CMDIChildWnd.h"
#include "framework/SystemCursors.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"

#include <algorithm>
#include <cmath>

CChannelDoc::CChannelDoc() {
    OnCommand(kCommandEditMode, [this] { OnEditMode(); });
    OnCommand(kCommandAddMode, [this] { OnAddMode(); });
    // Add mode needs a current item, so the command is greyed while nothing or a channel row is
    // current. The check mark follows the application's command mode, which is not kept per
    // document.
    OnUpdate(kCommandAddMode, [this](CommandUpdate& update) {
        update.Enable(currentItem != nullptr);
        update.SetCheck(GetApp().CommandMode.GetMode() == kCommandModeAddControlPoint);
    });
    OnCommand(kCommandRemove, [this] { OnRemove(); });
}

CChannelDoc::~CChannelDoc() = default;

// Only the first view counts. An empty view list and a first view of another class both give null,
// so callers test the result.
CChannelView* CChannelDoc::GetChannelView() const {
    return GetViews().empty() ? nullptr : dynamic_cast<CChannelView*>(GetViews().front());
}

CChannelItemList* CChannelDoc::GetItemList() const {
    CChannelView* view = GetChannelView();
    auto* frame = dynamic_cast<CChannelFrame*>(CMDIChildWnd::FrameOfView(view));
    return frame ? frame->GetItemList() : nullptr;
}

// A linear search by address: the object is compared, not dereferenced, which lets ForgetObject
// use it for an object that is going away.
ChannelRow* CChannelDoc::FindRow(const VeskObject* object) const {
    for (const std::unique_ptr<ChannelRow>& row : rows_)
        if (row->object == object)
            return row.get();
    return nullptr;
}

std::vector<ChannelItem*> CChannelDoc::ListedItems() const {
    std::vector<ChannelItem*> items;
    // The type id test is what makes the static_cast valid; channel rows are passed over.
    for (const std::unique_ptr<ChannelRow>& row : rows_)
        if (row->object && row->object->GetTypeId() == ChannelItem::kTypeId)
            items.push_back(static_cast<ChannelItem*>(row->object));
    return items;
}

// The list receives the row's address before the row moves into rows_. That address stays good as
// the vector grows, because the vector moves the unique_ptr and not the ChannelRow. Without a list
// the row is still kept, with a null tree item.
ChannelRow* CChannelDoc::AppendRow(VeskObject* object, QTreeWidgetItem* parent) {
    CChannelItemList* list = GetItemList();
    auto row = std::make_unique<ChannelRow>();
    row->object = object;
    if (list)
        row->treeItem = list->InsertRowItem(*row, parent);
    rows_.push_back(std::move(row));
    return rows_.back().get();
}

// The row must be one held in rows_: erasing at end() is undefined. It is destroyed here, so
// callers copy its tree item out first, and the current pointers are cleared before they could
// dangle.
void CChannelDoc::FreeRow(ChannelRow* row) {
    if (row == currentRow)
        currentRow = nullptr;
    if (row->object && row->object == currentItem)
        currentItem = nullptr;
    rows_.erase(
        std::find_if(rows_.begin(), rows_.end(),
                     [row](const std::unique_ptr<ChannelRow>& held) { return held.get() == row; }));
}

void CChannelDoc::AddItem(ChannelItem* item, int select) {
    CChannelItemList* list = GetItemList();
    if (!item || !list)
        return;
    ChannelRow* row = FindRow(item);
    if (!row) {
        // The channel's row has to exist first, since its tree item becomes the parent of the
        // item's. An item without a parent is listed at the top level.
        VeskObject* channel = item->GetParent();
        ChannelRow* channelRow = channel ? FindRow(channel) : nullptr;
        if (channel && !channelRow)
            channelRow = AppendRow(channel, nullptr);
        row = AppendRow(item, channelRow ? channelRow->treeItem : nullptr);
        list->repaint();
    }
    if (select)
        list->SelectRowItem(row->treeItem);
}

void CChannelDoc::AddChannel(Channel* channel) {
    CChannelItemList* list = GetItemList();
    if (!channel || !list)
        return;
    ChannelRow* row = FindRow(channel);
    if (!row)
        row = AppendRow(channel, nullptr);
    // A slot may hold no item. Passing 0 leaves the selection alone while the items are listed, so
    // the channel's row is selected once, at the end.
    for (int slot = 0; slot < channel->GetItemCount(); ++slot)
        if (ChannelItem* item = channel->FindItem(slot))
            AddItem(item, 0);
    list->ExpandRowItem(row->treeItem);
    list->SelectRowItem(row->treeItem);
}

void CChannelDoc::RemoveItem(ChannelItem* item) {
    ChannelRow* row = FindRow(item);
    if (!row)
        return;
    // Taken before FreeRow, which destroys the row that holds it.
    QTreeWidgetItem* treeItem = row->treeItem;
    FreeRow(row);
    if (CChannelItemList* list = GetItemList())
        list->DeleteRowItem(treeItem);
    RedrawViews();
}

void CChannelDoc::RemoveChannel(Channel* channel) {
    if (!channel)
        return;
    // The items' tree items go with the channel's.
    for (int slot = 0; slot < channel->GetItemCount(); ++slot)
        if (ChannelItem* item = channel->FindItem(slot))
            if (ChannelRow* row = FindRow(item))
                FreeRow(row);
    ChannelRow* row = FindRow(channel);
    if (!row)
        return;
    QTreeWidgetItem* treeItem = row->treeItem;
    FreeRow(row);
    if (CChannelItemList* list = GetItemList())
        list->DeleteRowItem(treeItem);
    RedrawViews();
}

// The key serves only as an address to compare. A match answers with the pointer the document
// itself holds, which is not const.
VeskObject* CChannelDoc::FindObject(const VeskObject* key) {
    if (key && currentGroup && key == static_cast<const VeskObject*>(currentGroup))
        return currentGroup;
    ChannelRow* row = key ? FindRow(key) : nullptr;
    return row ? row->object : nullptr;
}

void CChannelDoc::ShowChangedKeysOf(const VeskObject& owner) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument) {
        auto* channels = dynamic_cast<CChannelDoc*>(document);
        // One listed object below the owner is enough for the window to be drawn again; documents
        // of other kinds fail the cast and are skipped.
        if (!channels ||
            std::none_of(channels->rows_.begin(), channels->rows_.end(),
                         [&owner](const auto& row) { return owner.HasDescendant(row->object); }))
            continue;
        if (channels->currentGroup)
            channels->currentGroup->DrawViewsWhole();
        else
            channels->RedrawViews();
    }
}

bool CChannelDoc::DependsOnObject(const VeskObject* object) {
    if (!object)
        return false;
    if (object->GetTypeId() == Project::kTypeId)
        return true;
    // The test for empty comes first because all_of is true for no rows. With channel A and its
    // item listed, A gives true; list a second, unrelated channel B as well and A gives false, so
    // only A's rows need to go.
    return !rows_.empty() && std::all_of(rows_.begin(), rows_.end(), [object](const auto& row) {
        return row->object == object || object->HasDescendant(row->object);
    });
}

void CChannelDoc::ForgetObject(const VeskObject* object) {
    ChannelRow* row = object ? FindRow(object) : nullptr;
    if (!row)
        return;
    QTreeWidgetItem* treeItem = row->treeItem;
    // The rows are gathered before any is freed, since FreeRow erases from rows_ and would upset
    // the loop. The walk starts at each row's parent, so the object's own row is not gathered
    // twice, and it climbs to the top, so deeper rows are found too.
    std::vector<ChannelRow*> gone{row};
    for (const std::unique_ptr<ChannelRow>& held : rows_)
        for (QTreeWidgetItem* above = held->treeItem ? held->treeItem->parent() : nullptr;
             treeItem && above; above = above->parent())
            if (above == treeItem)
                gone.push_back(held.get());
    for (ChannelRow* each : gone)
        FreeRow(each);
    // No redraw here: that is left to SettleAfterForgetting.
    if (CChannelItemList* list = GetItemList())
        list->ForgetRowItem(treeItem);
}

void CChannelDoc::SettleAfterForgetting() {
    if (rows_.empty())
        OnCloseDocument();
    else
        RedrawViews();
}

void CChannelDoc::SetTime(float frame) {
    time = frame;
    // The document keeps the fraction and the bar drops it: at 12.7 time stays 12.7 and the bar
    // shows 12.
    if (CMainFrame* mainFrame = GetMainFrame())
        mainFrame->GetFrameBar().SetFrame(static_cast<int>(std::trunc(frame)));
}

void CChannelDoc::OnCloseDocument() {
    EndViewDrags();
    // The key group shows only here: it ends with the window (and is not left behind, current,
    // when the project closes its channel windows).
    if (Project* project = GetCurrentProject();
        project && currentGroup && project->GetCurrentObject() == currentGroup)
        project->DeselectCurrentObject(true);
    // The list's items go with the window; the rows, which point at them, go first.
    currentRow = nullptr;
    currentItem = nullptr;
    currentGroup = nullptr;
    rows_.clear();
    CVeskDoc::OnCloseDocument();
}

// A channel's row, or null, leaves no current item. Going from one channel row to another
// therefore changes currentRow without a redraw.
void CChannelDoc::SetCurrentRow(ChannelRow* row) {
    currentRow = row;
    ChannelItem* oldItem = currentItem;
    currentItem = row && row->object && row->object->GetTypeId() == ChannelItem::kTypeId
                      ? static_cast<ChannelItem*>(row->object)
                      : nullptr;
    // The items change colours; drawn alone over the picture they would end up over the items
    // listed after them where they cross.
    if (currentItem != oldItem)
        if (CChannelView* view = GetChannelView())
            view->DrawAfterStep();
}

void CChannelDoc::OnEditMode() {
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    if (CChannelView* view = GetChannelView())
        view->SetSystemCursor(kSystemCursorArrow);
}

void CChannelDoc::OnAddMode() {
    GetApp().CommandMode.SetMode(kCommandModeAddControlPoint);
    if (CChannelView* view = GetChannelView())
        view->SetResourceCursor(kCursorChannelAdd);
}

void CChannelDoc::OnRemove() {
    // The current item wins over the row. Only the listing shrinks; the channel keeps its items.
    // RemoveChannel accepts the null that a failed cast gives.
    if (currentItem)
        RemoveItem(currentItem);
    else if (currentRow && currentRow->object)
        RemoveChannel(dynamic_cast<Channel*>(currentRow->object));
}

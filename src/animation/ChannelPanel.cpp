// The property pages of a channel and of a channel item: the channel's check list of item slots
// and its value field that keys the selected slot at the current frame; the item's default
// interpolation, repeat and visibility. Deleting either tells the open channel documents.
#include "animation/Channel.h"

#include "foundation/PageEdit.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>

namespace {

// Connects the property pages to channels and their items. Row numbers in the channel's check list
// equal slot numbers, and list notifications are turned into creating or deleting an item by
// comparing each row with its slot's real state. Leaving the value field writes a key at the
// workspace's current time, then refreshes the page and the views. The item page sends its
// controls through one shared edit path. Both deletions gather the documents to redraw while the
// object still exists and redraw them after it is gone.
constexpr int kChannelTreeImage = 9;
constexpr int kChannelItemTreeImage = 10;
constexpr int kChannelMenu = 174;
constexpr int kChannelItemMenu = 177;

constexpr int kItemPage = 1552;
constexpr int kControlHold = 1019;
constexpr int kControlLinear = 1020;
constexpr int kControlSpline = 1021;
constexpr int kControlRepeat = 1352;
constexpr int kControlHidden = 1354;

constexpr PropertyPageEntry kChannelPages[] = {{kStringGeneral, Channel::kChannelPage, 0}};
constexpr PropertyPageEntry kChannelItemPages[] = {{kStringGeneral, kItemPage, 0}};

// What a slot's row shows: 2 an item with keys, 1 an item without, 0 no item.
int SlotCheckState(const Channel& channel, int slot) {
    const ChannelItem* item = channel.FindItem(slot);
    if (!item)
        return 0;
    return item->HasKeys() ? 2 : 1;
}

void RedrawViewsShowing(VeskObject& object) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(object));
}

// Accepts either kind of object, and both `Delete` methods call it before the object is destroyed.
void TellChannelDocuments(VeskObject& channelOrItem) {
    Host().Workspace().RequestViewsOfObject(channelOrItem,
                                            WorkspaceHost::ViewRequest::DropFromChannelDocuments);
}

// Clears the evaluated mark on the parent alone; a channel without a parent needs nothing.
void ClearParentEvaluated(VeskObject& channel) {
    if (VeskObject* parent = channel.GetParent())
        parent->ClearFlags(ObjectFlags::Evaluated);
}

} // namespace

int Channel::GetPropertyTitleId() const {
    return kStringChannelProperties;
}

const PropertyPageEntry* Channel::GetPropertyPages() const {
    return kChannelPages;
}

int Channel::GetTreeImage() const {
    return kChannelTreeImage;
}

int Channel::GetContextMenuId() const {
    return kChannelMenu;
}

int Channel::GetDefaultCommand() const {
    return kCommandEdit;
}

void Channel::InitPropertyPage(int dialogId) {
    if (dialogId != kChannelPage)
        return;
    PropertyDialogHost& panel = GetPropertyDialog();
    panel.SetSpinRange(kControlValueSpin, -10000, 10000);
    panel.ResetContent(kControlItemList);
    // A row is added even for a slot without an item. The handlers pass row indices directly as
    // slot indices, so skipping or sorting rows here would make them act on the wrong slot.
    for (int slot = 0; slot < GetItemCount(); ++slot) {
        panel.AddString(kControlItemList, GetItemName(slot).CStr());
        panel.SetItemCheck(kControlItemList, slot, SlotCheckState(*this, slot));
    }
}

void Channel::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // A `dialogId` of -1 refreshes whichever page is shown, as the handlers below do after a
    // change. Either way nothing is written unless the channel page is the visible one.
    const int shown = panel.ShownPageId();
    if (shown != kChannelPage || (dialogId != -1 && dialogId != shown))
        return;
    const int slot = panel.GetCurSel(kControlItemList);
    const bool selected = IsValidIndex(slot);
    panel.EnableItem(kControlValue, selected);
    panel.EnableItem(kControlValueSpin, selected);
    if (!selected) {
        panel.SetItemText(kControlValue, " ");
        return;
    }
    const float value = GetItemValue(slot, Host().Workspace().GetCurrentFrameTime());
    panel.SetItemFloat(kControlValue, value);
    // The spin position is the value cut to an integer: 12.7 stays 12.7 in the field but puts the
    // spin at 12.
    panel.SetSpinPos(kControlValueSpin, static_cast<int>(value));
}

void Channel::ToggleItemSlot(int slot) {
    PropertyDialogHost& panel = GetPropertyDialog();
    ChannelItem* item = FindItem(slot);
    if (!item) {
        // The row keeps the state the user gave it; the item has no key yet.
        GetItem(slot);
        return;
    }
    // The click has already changed the row, while deletion may ask the user and be refused.
    // Restoring the keyed state first leaves the row correct if the item stays.
    if (item->HasKeys())
        panel.SetItemCheck(kControlItemList, slot, 2);
    // A successful `Delete` has destroyed `item`, so only the slot number may be used from here
    // on.
    if (item->Delete())
        panel.SetItemCheck(kControlItemList, slot, 0);
}

int Channel::ChangedItemRow() {
    // The check list tells that a check changed, not where: the row that no longer shows its
    // slot's state is the one the user clicked.
    PropertyDialogHost& panel = GetPropertyDialog();
    // The smaller count keeps the row index valid for both the list and the channel.
    const int rows = std::min(panel.GetCount(kControlItemList), GetItemCount());
    for (int row = 0; row < rows; ++row)
        if (panel.GetItemCheck(kControlItemList, row) != SlotCheckState(*this, row))
            return row;
    // When every row agrees with its slot, the selected row is taken; it may be no row at all,
    // which `HandleCommand` checks.
    return panel.GetCurSel(kControlItemList);
}

void Channel::KeyTypedValue() {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int slot = panel.GetCurSel(kControlItemList);
    if (!IsValidIndex(slot))
        return;
    float value = 0;
    panel.GetItemFloat(kControlValue, value);
    SetItemKey(slot, Host().Workspace().GetCurrentFrameTime(), value);
    // The slot now has a key, so its row must say so. Left at the old state, it would look like a
    // clicked row to `ChangedItemRow` at the next check change.
    panel.SetItemCheck(kControlItemList, slot, 2);
    ClearParentEvaluated(*this);
    FillPropertyPanel(-1);
    RedrawViewsShowing(*this);
}

int Channel::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kControlItemList:
        // Other list notifications, such as a new selection, only refresh the value field for the
        // selected slot.
        if (notificationCode == kNotifyCheckChange) {
            const int row = ChangedItemRow();
            if (IsValidIndex(row))
                ToggleItemSlot(row);
        } else {
            FillPropertyPanel(-1);
        }
        return 1;
    case kControlValue:
        // Typing alone keys nothing: the value is keyed when the edit is left.
        if (notificationCode == kNotifyKillFocus)
            KeyTypedValue();
        return 1;
    default:
        return 0;
    }
}

int Channel::Delete() {
    // A refusal returns 0 before any window is closed or any document told.
    if (!CanDelete(true))
        return 0;
    Host().Workspace().CloseDependentDocuments(*this);
    TellChannelDocuments(*this);
    ClearParentEvaluated(*this);
    WorkspaceHost& workspace = Host().Workspace();
    // The list has to be taken while the channel exists, because looking it up needs the object.
    // The redraw after `delete this` then works from locals alone.
    std::vector<CVeskDoc*> documents = workspace.DocumentsShowing(*this);
    if (ProjectSeam* project = GetProjectSeam())
        project->DeselectCurrentObject(true);
    delete this;
    workspace.RedrawViews(documents);
    return 1;
}

CVeskDoc* Channel::OpenDocument() {
    return Host().Workspace().OpenObjectWindow(*this);
}

int ChannelItem::GetPropertyTitleId() const {
    return kStringChannelItemProperties;
}

const PropertyPageEntry* ChannelItem::GetPropertyPages() const {
    return kChannelItemPages;
}

int ChannelItem::GetTreeImage() const {
    return kChannelItemTreeImage;
}

int ChannelItem::GetContextMenuId() const {
    return kChannelItemMenu;
}

int ChannelItem::GetDefaultCommand() const {
    return kCommandEdit;
}

void ChannelItem::FillPropertyPanel(int) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // The three buttons stand for interpolation kinds 1, 2 and 3, so at most one is checked.
    const int interpolation = GetDefaultInterpolation();
    panel.CheckDlgButton(kControlHold, interpolation == 1);
    panel.CheckDlgButton(kControlLinear, interpolation == 2);
    panel.CheckDlgButton(kControlSpline, interpolation == 3);
    panel.CheckDlgButton(kControlRepeat, IsRepeat());
    panel.CheckDlgButton(kControlHidden, !IsVisible());
}

int ChannelItem::HandleCommand(int id, int) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // Each control supplies only its setter. The wrapper adds the cache invalidation after the
    // write, so values computed under the old setting are dropped, and hands over the redraw as a
    // separate step.
    const auto edit = [&](auto write) {
        EditFromPage(
            *this,
            [&] {
                write();
                InvalidateCache();
            },
            [this] { RedrawViewsShowing(*this); });
        return 1;
    };
    switch (id) {
    case kControlHold:
        return edit([&] { SetDefaultInterpolation(1); });
    case kControlLinear:
        return edit([&] { SetDefaultInterpolation(2); });
    case kControlSpline:
        return edit([&] { SetDefaultInterpolation(3); });
    case kControlRepeat:
        return edit([&] { SetRepeat(panel.IsDlgButtonChecked(kControlRepeat) != 0); });
    case kControlHidden:
        // The box says hidden while the item stores visible, so the state is inverted here and in
        // `FillPropertyPanel`.
        return edit([&] { SetVisible(panel.IsDlgButtonChecked(kControlHidden) == 0); });
    default:
        return 0;
    }
}

CVeskDoc* ChannelItem::OpenDocument() {
    return Host().Workspace().OpenObjectWindow(*this);
}

int ChannelItem::Delete() {
    // Only an item with keys asks first. Any answer but yes returns 0 with nothing changed, which
    // tells `ToggleItemSlot` to leave the row as it is.
    if (HasKeys() && ShowMessage(LoadStringCopy(kStringItemHasData), kMessageYesNo) != kAnswerYes)
        return 0;
    if (TreeItem item = GetTreeItem())
        Host().ProjectTree().ExpandItem(item, false);
    // Deleting empties the channel's slot (Channel::ChildRemoved).
    VeskObject* channel = GetParent();
    Host().Workspace().CloseDependentDocuments(*this);
    TellChannelDocuments(*this);
    // The views to redraw are those of the parent channel, gathered before the item goes. Without
    // a parent the list stays empty.
    std::vector<CVeskDoc*> documents;
    if (channel) {
        ClearParentEvaluated(*channel);
        documents = Host().Workspace().DocumentsShowing(*channel);
        channel->SetModified();
    }
    delete this;
    Host().Workspace().RedrawViews(documents);
    return 1;
}

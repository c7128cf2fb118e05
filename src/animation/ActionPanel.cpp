// Actions and dope sheets placed on objects, in the project tree and on the property panel:
// their caption, page, menu and picture, the General page's crop range and timing, and Jump,
// which selects what they use in the tree.
#include "animation/Action.h"

#include "animation/ActionCache.h"
#include "animation/DopeSheet.h"
#include "foundation/PageEdit.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

namespace {

constexpr int kPlacedActionMenu = 157;
constexpr int kPlacedActionPage = 222;
constexpr PropertyPageEntry kPlacedActionPages[] = {{kStringGeneral, kPlacedActionPage, 0}};
constexpr int kTreeImagePlacedAction = 16;

// The General page.
constexpr int kControlOutOf = 1190;
constexpr int kControlLength = 1191;
constexpr int kControlCropStart = 1192;
constexpr int kControlCropEnd = 1193;
constexpr int kControlStartFrame = 1194;
constexpr int kControlEndFrame = 1195;
constexpr int kControlOverlapping = 1026;
constexpr int kControlUseStride = 1363;

bool IsPlacedActionEdit(int id) {
    return id >= kControlOutOf && id <= kControlEndFrame;
}

// The frame an edit of the page holds, whole and within 16 bits.
std::int16_t PlacedActionEditFrame(int id, double offset = 0) {
    float value = 0;
    GetPropertyDialog().GetItemFloat(id, value);
    return ClampFrame(value + offset);
}

// What the two kinds share on the page: the frames they are told of and their timing.
void FillPlacedActionFrames(const Action& action, std::int16_t outOf, PropertyDialogHost& panel) {
    panel.SetItemInt(kControlOutOf, outOf);
    panel.SetItemInt(kControlCropStart, action.cropStart);
    panel.SetItemInt(kControlCropEnd, action.cropEnd);
    panel.SetItemInt(kControlStartFrame, action.startFrame);
    panel.SetItemInt(kControlLength, action.length);
}

bool PanelShowsPlacedActionPage(int dialogId) {
    const int shown = GetPropertyDialog().ShownPageId();
    return shown == kPlacedActionPage && (dialogId == -1 || dialogId == shown);
}

} // namespace

int Action::GetPropertyTitleId() const {
    return kStringActionProperties;
}

const PropertyPageEntry* Action::GetPropertyPages() const {
    return kPlacedActionPages;
}

int Action::GetContextMenuId() const {
    return kPlacedActionMenu;
}

int Action::GetTreeImage() const {
    return kTreeImagePlacedAction;
}

void Action::JumpToCache() {
    if (cache)
        cache->SelectTreeItem();
}

void Action::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (PanelShowsPlacedActionPage(dialogId)) {
        FillPlacedActionFrames(*this, cache ? cache->frameCount : 0, panel);
        panel.SetItemInt(kControlEndFrame, startFrame + length - 1);
        panel.CheckDlgButton(kControlOverlapping, (actionFlags & kActionOverlapping) ? 1 : 0);
        panel.CheckDlgButton(kControlUseStride, (actionFlags & kActionUseStride) ? 1 : 0);
        panel.EnableItem(kControlUseStride, cache && (cache->options & kActionCacheHasStride) != 0);
    }
    panel.RepaintNow();
}

int Action::HandleCommand(int id, int notificationCode) {
    if (id == kCommandJump) {
        JumpToCache();
        return 1;
    }
    if (id == kControlOverlapping || id == kControlUseStride) {
        EditFromPage(
            *this,
            [&] {
                actionFlags ^= id == kControlOverlapping ? kActionOverlapping : kActionUseStride;
            },
            [] {});
        return 1;
    }
    if (!IsPlacedActionEdit(id))
        return VeskObject::HandleCommand(id, notificationCode);
    if (notificationCode != kNotifyKillFocus)
        return 0;
    switch (id) {
    case kControlOutOf:
        // Until the frame count is next recounted from the keys, at the latest when the cache
        // is saved.
        EditFromPage(
            *this,
            [&] {
                if (cache)
                    cache->frameCount = PlacedActionEditFrame(id);
            },
            [] {});
        return 1;
    case kControlCropStart:
        EditFromPage(
            *this, [&] { cropStart = PlacedActionEditFrame(id); }, [] {});
        return 1;
    case kControlCropEnd:
        EditFromPage(
            *this, [&] { cropEnd = PlacedActionEditFrame(id); }, [] {});
        return 1;
    default:
        break;
    }
    EditFromPage(
        *this,
        [&] {
            if (id == kControlStartFrame)
                startFrame = PlacedActionEditFrame(id);
            else if (id == kControlEndFrame)
                length = PlacedActionEditFrame(id, 1.0 - startFrame);
            else
                length = PlacedActionEditFrame(id);
        },
        [this] {
            FillPropertyPanel(-1);
            UpdateTreeItemText();
        });
    return 1;
}

void DopeSheet::JumpToCache() {
    if (dopeCache)
        dopeCache->SelectTreeItem();
}

void DopeSheet::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (PanelShowsPlacedActionPage(dialogId))
        FillPlacedActionFrames(*this, dopeCache ? dopeCache->frameCount : 0, panel);
    panel.RepaintNow();
}

int DopeSheet::HandleCommand(int id, int notificationCode) {
    if (id == kCommandJump) {
        JumpToCache();
        return 1;
    }
    if (id == kControlEndFrame || !IsPlacedActionEdit(id))
        return VeskObject::HandleCommand(id, notificationCode);
    if (notificationCode != kNotifyKillFocus)
        return 0;
    const std::int16_t frame = PlacedActionEditFrame(id);
    if (id == kControlOutOf) {
        // The entries give the frame count again at the next recount: nothing to save.
        if (dopeCache)
            dopeCache->frameCount = frame;
        return 1;
    }
    // The sheet is saved with its choreography, which is written only when marked; its item
    // shows its start and end.
    EditFromPage(
        *this,
        [&] {
            if (id == kControlCropStart)
                cropStart = frame;
            else if (id == kControlCropEnd)
                cropEnd = frame;
            else if (id == kControlStartFrame)
                startFrame = frame;
            else
                length = frame;
        },
        [this] { UpdateTreeItemText(); });
    return 1;
}

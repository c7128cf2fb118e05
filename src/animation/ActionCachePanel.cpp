// Action and dope-sheet caches in the project tree and on the property panel: their caption,
// pages, menu and pictures, the General page (frames, stride and scale) and File page (where the
// cache is kept), and the commands of the cache's context menu.
#include "animation/ActionCache.h"

#include "animation/Action.h"
#include "animation/ActionIcon.h"
#include "animation/ConstraintPanel.h"
#include "animation/DopeSheet.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/FileDialogs.h"
#include "foundation/IconButton.h"
#include "foundation/PageEdit.h"
#include "foundation/StringMessages.h"
#include "images/ImageMapImport.h"
#include "platform/ContextMenu.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/QuestionDefaults.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kCacheMenu = 181;
constexpr int kCacheGeneralPage = 223;
constexpr int kCacheFilePage = 208;
// Both kinds of cache use these two pages. Each FillPropertyPanel compares the id of the shown
// page with the ids in this table to decide what to fill.
constexpr PropertyPageEntry kCachePages[] = {{kStringGeneral, kCacheGeneralPage, 0},
                                             {kStringFile, kCacheFilePage, 0}};

constexpr int kTreeImageEmbeddedAction = 3;
constexpr int kTreeImageActionFile = 43;

// The General page.
constexpr int kControlCacheIcon = 1414;
constexpr int kControlCacheFrames = 1190;
constexpr int kControlScaleAction = 1389;
constexpr int kControlScaleByLength = 1019;
constexpr int kControlScaleByPosition = 1020;
constexpr int kControlScaleBone = 1364;
constexpr int kControlHasStride = 1365;
constexpr int kControlStrideLength = 1435;
// The File page.
constexpr int kControlCacheAscii = 1139;
constexpr int kControlCacheSeparateFile = 1141;
constexpr int kControlCacheEmbed = 1142;
constexpr int kControlCacheBinary = 1143;
constexpr int kControlCacheFileName = 1161;
constexpr int kControlCacheFormatGroup = 1217;
constexpr int kControlCacheBrowse = 1276;

// The stride a cache gets when it is first given one: 150 units over the first half of its
// frames.
constexpr float kDefaultStrideLength = 150.0f;

// The object whose bones the scale bone is chosen from: the owner of the newest user.
ScriptObject* ScaleBoneOwner(const ActionCache& cache) {
    // A cache without users, a newest user without an action and an action without an owner all
    // give null here. The callers then fall back on the cache's own channels.
    return cache.users && cache.users->action ? cache.users->action->GetOwner() : nullptr;
}

// Without users, the bone combo lists the cache's own skeletal channels.
std::vector<const VeskObject*> SkeletalChannelsOf(const ActionCache& cache) {
    // The order of the children is kept, because a position in this list is matched with a
    // position in the combo.
    std::vector<const VeskObject*> channels;
    for (const VeskObject* child = cache.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == SkeletalChannel::kTypeId)
            channels.push_back(child);
    return channels;
}

// Lists the owner's bones when there is an owner, otherwise the channels. ChosenScaleBoneName has
// to take the same branch, or the index it reads would be looked up in the wrong list.
void FillScaleBoneCombo(const ActionCache& cache, PropertyDialogHost& panel) {
    if (ScriptObject* owner = ScaleBoneOwner(cache)) {
        // An empty name is passed on as no bone instead of being searched for.
        Bone* named =
            cache.scaleBoneName.IsEmpty() ? nullptr : FindBoneByName(owner, cache.scaleBoneName);
        FillObjectNameCombo(owner, kControlScaleBone, named, false);
        return;
    }
    // The page is filled again after edits, so the old entries have to go first or every channel
    // would be listed twice.
    panel.ResetContent(kControlScaleBone);
    for (const VeskObject* channel : SkeletalChannelsOf(cache)) {
        const int index = panel.AddString(kControlScaleBone, channel->GetName().CStr());
        if (!cache.scaleBoneName.IsEmpty() && SameName(channel->GetName(), cache.scaleBoneName))
            panel.SetCurSel(kControlScaleBone, index);
    }
}

// The name of the bone chosen in the combo, read against the listing the page made; null
// when nothing is chosen or the listing no longer holds it.
const String* ChosenScaleBoneName(const ActionCache& cache, PropertyDialogHost& panel) {
    const int index = panel.GetCurSel(kControlScaleBone);
    if (index < 0)
        return nullptr;
    // The pointer returned from either branch refers to the name held by the bone or channel
    // itself. It therefore outlives the local list below, but not the object.
    if (ScriptObject* owner = ScaleBoneOwner(cache)) {
        Bone* chosen = ChosenBone(kControlScaleBone, owner, false);
        return chosen ? &chosen->GetName() : nullptr;
    }
    const std::vector<const VeskObject*> channels = SkeletalChannelsOf(cache);
    // The channels are collected afresh here, so the index is checked against their present
    // number: with three channels left, an index of 3 gives null.
    return index < static_cast<int>(channels.size()) ? &channels[index]->GetName() : nullptr;
}

// Copies the cache's settings into the controls. The frame count is brought up to date first
// because it is shown here. Callers refill the page after an edit to show what the cache really
// took.
void FillGeneralPage(ActionCache& cache, PropertyDialogHost& panel) {
    cache.UpdateFrameCount();
    panel.RedrawItem(kControlCacheIcon);
    panel.SetItemInt(kControlCacheFrames, cache.frameCount);
    // The stride fields are filled even when the stride is off and are merely disabled, so the
    // user still sees the values that switching it on would bring back.
    const bool stride = (cache.options & kActionCacheHasStride) != 0;
    panel.CheckDlgButton(kControlHasStride, stride ? 1 : 0);
    panel.SetItemFloat(kControlStrideLength, cache.strideLength);
    panel.SetItemFloat(kControlStrideStart, cache.strideStartFrame);
    panel.SetItemFloat(kControlStrideEnd, cache.strideEndFrame);
    for (int id : {kControlStrideLength, kControlStrideStart, kControlStrideEnd})
        panel.EnableItem(id, stride);
    const bool scaled = (cache.options & kActionCacheScale) != 0;
    // Length and position are the two states of one flag, so exactly one of the two buttons is
    // checked, also while scaling is off.
    const bool byPosition = (cache.options & kActionCacheScaleByPosition) != 0;
    panel.CheckDlgButton(kControlScaleAction, scaled ? 1 : 0);
    panel.CheckDlgButton(kControlScaleByLength, byPosition ? 0 : 1);
    panel.CheckDlgButton(kControlScaleByPosition, byPosition ? 1 : 0);
    for (int id : {kControlScaleByLength, kControlScaleByPosition, kControlScaleBone})
        panel.EnableItem(id, scaled);
    FillScaleBoneCombo(cache, panel);
}

// The stride's frames follow its start and end; the rate only while the stride has a length,
// since a length of 0 would give an infinite rate that the action file keeps.
void RecomputeStrideRate(ActionCache& cache) {
    // For example, start 1, end 31 and length 150 give 30 frames and a rate of 30 / 150 = 0.2
    // frames per unit. With length 0 the former rate stays.
    cache.strideFrames = cache.strideEndFrame - cache.strideStartFrame;
    if (cache.strideLength != 0)
        cache.framesPerUnit = cache.strideFrames / cache.strideLength;
}

// Switching the stride off keeps its values, and switching it on again finds them as they were.
// The defaults below are set only when the stride is switched on while its length is 0.
void ToggleStride(ActionCache& cache) {
    cache.options ^= kActionCacheHasStride;
    if (!(cache.options & kActionCacheHasStride) || cache.strideLength != 0)
        return;
    cache.strideStartFrame = 1;
    // The halving is done in whole frames: 61 frames give an end of 30, so the stride has 29
    // frames and a rate of 29 / 150, about 0.193.
    cache.strideEndFrame = static_cast<float>(cache.frameCount / 2);
    cache.strideFrames = cache.strideEndFrame - cache.strideStartFrame;
    cache.strideLength = kDefaultStrideLength;
    cache.strideEndPosition = Vec3(0, 0, kDefaultStrideLength);
    cache.framesPerUnit = cache.strideFrames / kDefaultStrideLength;
}

// A stride edit that was left: its value taken, the page and the views shown again.
void ApplyStrideEdit(ActionCache& cache, int id) {
    // The field is read before the edit starts, because the refill afterwards writes the cache's
    // own value over what was typed.
    float value = 0;
    GetPropertyDialog().GetItemFloat(id, value);
    EditFromPage(
        cache,
        [&] {
            switch (id) {
            case kControlStrideLength:
                cache.strideLength = value;
                // The end position follows the length along z: a start at z 10 and a length of 150
                // put the end at z 160. The two must agree, since the action file holds the
                // positions and not the length.
                cache.strideEndPosition = cache.strideStartPosition + Vec3(0, 0, value);
                break;
            case kControlStrideStart:
                // The start may not pass the end, and the lower limit of 1 is applied last so that
                // it wins. With the end at 30, a typed 45 becomes 30 and a typed -5 becomes 1.
                cache.strideStartFrame = std::max(std::min(value, cache.strideEndFrame), 1.0f);
                break;
            default:
                // The end may not come before the start: with the start at 10, a typed 4 becomes
                // 10. The frame count sets no upper limit here.
                cache.strideEndFrame = std::max(value, cache.strideStartFrame);
                break;
            }
            // The rate depends on all three fields, so it is worked out after the limits have been
            // applied, whichever field was edited.
            RecomputeStrideRate(cache);
        },
        [&] {
            // The refill replaces a typed value that was out of range with the one the cache took.
            cache.FillPropertyPanel(-1);
            WorkspaceHost& workspace = Host().Workspace();
            workspace.RedrawViews(workspace.DocumentsShowing(cache));
        });
}

// A scale setting changed by `write`: the standard is measured again on the chosen bone. The
// settings are saved with the action, so the cache is marked for its file to be written again.
template <class Write> void EditScaleSetting(ActionCache& cache, Write&& write) {
    // The new setting is written before the measurement, which would otherwise still use the old
    // basis or bone. The second callback is empty, so the page is not refilled.
    EditFromPage(
        cache,
        [&] {
            write();
            cache.MeasureScaleStandard(true);
        },
        [] {});
}

} // namespace

int ActionCacheBase::GetPropertyTitleId() const {
    return kStringActionProperties;
}

const PropertyPageEntry* ActionCacheBase::GetPropertyPages() const {
    return kCachePages;
}

int ActionCacheBase::GetContextMenuId() const {
    return kCacheMenu;
}

// Shared by the command handlers of actions and dope sheets, which try it for ids they have no
// case for. A result of 1 ends the handling, and 0 lets them go on to
// ActionCacheBase::HandleCommand.
int ActionCacheBase::HandleFilePageControl(int id) {
    switch (id) {
    case kControlCacheSeparateFile:
        // The page is refilled after this change and the next because the file name and format
        // controls are enabled only for a cache that is not embedded.
        EditFromPage(
            *this, [this] { ClearEmbedded(); }, [this] { FillPropertyPanel(-1); });
        return 1;
    case kControlCacheEmbed:
        EditFromPage(
            *this, [this] { SetEmbedded(); }, [this] { FillPropertyPanel(-1); });
        return 1;
    case kControlCacheAscii:
    case kControlCacheBinary:
        // Documents are written as text only: the buttons show the flag and change nothing.
        FillPropertyPanel(-1);
        return 1;
    default:
        return 0;
    }
}

// Shows where the cache is kept. The cache's name serves as the path of its file, so it goes into
// the file name field, which is greyed together with the format while the cache is embedded.
void ActionCacheBase::FillFilePage() {
    PropertyDialogHost& panel = GetPropertyDialog();
    const bool embedded = IsEmbedded();
    const bool binary = HasFlags(ObjectFlags::Binary);
    panel.CheckDlgButton(kControlCacheEmbed, embedded ? 1 : 0);
    panel.CheckDlgButton(kControlCacheSeparateFile, embedded ? 0 : 1);
    panel.CheckDlgButton(kControlCacheAscii, binary ? 0 : 1);
    panel.CheckDlgButton(kControlCacheBinary, binary ? 1 : 0);
    panel.SetItemPath(kControlCacheFileName, GetName().CStr());
    for (int id :
         {kControlCacheFileName, kControlCacheFormatGroup, kControlCacheAscii, kControlCacheBinary})
        panel.EnableItem(id, !embedded);
    // A cache can be switched to a separate file only when it is flagged as having one.
    panel.EnableItem(kControlCacheSeparateFile, HasFlags(ObjectFlags::HasFile));
}

int ActionCache::GetTreeImage() const {
    return IsEmbedded() ? kTreeImageEmbeddedAction : kTreeImageActionFile;
}

// An id of -1 refills whichever page is shown; any other id refills only if that page is the one
// shown. SaveFileAs passes 208, for example, which does nothing while the General page is up.
void ActionCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown == kCacheGeneralPage)
        FillGeneralPage(*this, panel);
    else if (shown == kCacheFilePage)
        FillFilePage();
    panel.RepaintNow();
}

void ActionCache::DrawPanelItem(int controlId, const OwnerDrawItem* item) {
    if (controlId != kControlCacheIcon || !item || !item->target)
        return;
    // No action carries an icon of its own: the action icon stands for it.
    DrawIconButton(*item->target, item->rect, &ActionIcon());
}

// Menu commands and page controls arrive through the same switch. A result of 1 means the id was
// dealt with, even when the user declined or nothing changed, and 0 means it was not.
int ActionCache::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kCommandClearAction: {
        // Nothing undoes a clear, and in the action window its item sits just below Save As.
        if (ShowMessage(FormatString1(LoadStringCopy(kStringClearActionQuestion), GetTitle()),
                        kMessageYesNo | kMessageDefaultNo) != kAnswerYes)
            return 1;
        Clear();
        WorkspaceHost& workspace = Host().Workspace();
        workspace.RedrawViews(workspace.DocumentsShowing(*this));
        return 1;
    }
    case kCommandSave:
        SaveFile();
        return 1;
    case kCommandSaveAs:
        SaveFileAs();
        return 1;
    case kCommandExport:
        Export();
        return 1;
    case kCommandImportRotoscope:
        ImportRotoscope(*this);
        return 1;
    // Taken without any effect, so that they do not go on to ActionCacheBase::HandleCommand.
    case kCommandNewChannelItem:
    case kCommandRevert:
        return 1;
    case kControlScaleByLength:
        EditScaleSetting(*this, [this] { options &= ~kActionCacheScaleByPosition; });
        return 1;
    case kControlScaleByPosition:
        EditScaleSetting(*this, [this] { options |= kActionCacheScaleByPosition; });
        return 1;
    case kControlScaleAction:
        EditFromPage(
            *this,
            [this] {
                // The flag is flipped from its stored state and not read from the check box. The
                // standard is measured only when scaling has just come on, and the refill then
                // enables or greys the basis and bone controls.
                options ^= kActionCacheScale;
                if (options & kActionCacheScale)
                    MeasureScaleStandard(true);
            },
            [this] { FillPropertyPanel(-1); });
        return 1;
    case kControlScaleBone: {
        // The combo sends other notifications too, and only a changed selection may alter the
        // bone.
        if (notificationCode != kNotifySelectionChange)
            return 0;
        const String* chosen = ChosenScaleBoneName(*this, GetPropertyDialog());
        if (!chosen)
            return 0;
        EditScaleSetting(*this, [&] { scaleBoneName = *chosen; });
        return 1;
    }
    case kControlHasStride:
        EditFromPage(
            *this, [this] { ToggleStride(*this); }, [this] { FillPropertyPanel(-1); });
        return 1;
    case kControlStrideLength:
    case kControlStrideStart:
    case kControlStrideEnd:
        // The value is taken when the field loses the focus and not at each key. With the start at
        // 10, typing 25 as the end would otherwise be raised to 10 after the first digit.
        if (notificationCode != kNotifyKillFocus)
            return 0;
        ApplyStrideEdit(*this, id);
        return 1;
    case kControlCacheBrowse: {
        // The dialog works on a copy of the name, so Cancel leaves the cache as it was.
        String path = GetName();
        String extension("act");
        if (RunFileDialog(kStringSaveActionAs, kStringActionSaveFilter, path, extension,
                          String("ACT"))) {
            NameOwnFile(path);
            FillPropertyPanel(-1);
        }
        return 1;
    }
    default:
        if (HandleFilePageControl(id))
            return 1;
        return ActionCacheBase::HandleCommand(id, notificationCode);
    }
}

// Save and Revert need changes and a file of the cache's own, since an embedded sheet is written
// with the project. Clear needs at least one child. The last three items are always greyed for
// dope sheets.
void DopeSheetCache::UpdateMenu(ContextMenu& menu) {
    const bool savable = IsSubtreeModified() && !IsEmbedded();
    menu.EnableMenuItem(kCommandSave, savable);
    menu.EnableMenuItem(kCommandRevert, savable);
    menu.EnableMenuItem(kCommandClearAction, GetFirstChild() != nullptr);
    for (int unanswered : {kCommandSaveAs, kCommandExport, kCommandImportRotoscope})
        menu.EnableMenuItem(unanswered, false);
}

int DopeSheetCache::HandleCommand(int id, int notificationCode) {
    switch (id) {
    case kCommandClearAction: {
        // Each user's owner drops its bound actions and then has the sheet bound again, in that
        // order. Users without an owner are passed over. The cast relies on every user of a
        // dope-sheet cache being a DopeSheet.
        for (ActionUser* user = users; user; user = user->next)
            if (ScriptObject* owner = user->action->GetOwner()) {
                owner->UnbindActions();
                owner->BindDopeSheet(static_cast<DopeSheet*>(user->action));
            }
        SetModified();
        WorkspaceHost& workspace = Host().Workspace();
        workspace.RedrawViews(workspace.DocumentsShowing(*this));
        return 1;
    }
    case kCommandRevert:
        return 1;
    default:
        if (HandleFilePageControl(id))
            return 1;
        return ActionCacheBase::HandleCommand(id, notificationCode);
    }
}

// Works like ActionCache::FillPropertyPanel, except that the General page gets only the frame
// count: the stride and scale settings belong to actions.
void DopeSheetCache::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    if (dialogId != -1 && dialogId != shown)
        return;
    if (shown == kCacheGeneralPage) {
        UpdateFrameCount();
        panel.SetItemInt(kControlCacheFrames, frameCount);
    } else if (shown == kCacheFilePage) {
        FillFilePage();
    }
    panel.RepaintNow();
}

// The key group as the current object: its page, commands, selection and drawing.
#include "editors/ui/ChannelGroupObject.h"

#include "animation/ChannelItem.h"
#include "editors/ChannelKeyEditing.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/Manipulator.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

#include <unordered_set>

namespace {

// Carries out what the user does to a selected key group through its property page and commands,
// and keeps the windows in step. HandleCommand matches a control or menu id to a method that
// changes the members and then redraws the channel windows holding the group and the other windows
// that show its items. In DrawViewsWhole tangents are refreshed first, then handles laid out, then
// views drawn, since each step reads what the one before wrote. Deselect ends by deleting the
// group.
constexpr PropertyPageEntry kGroupPages[] = {{kStringGroup, ChannelGroupObject::kGroupPage, 0}};

constexpr int kControlFrame = 1073;
constexpr int kControlValue = 1074;
constexpr int kControlOutGamma = 1085;
constexpr int kControlOutMagnitude = 1086;
constexpr int kControlInGamma = 1350;
constexpr int kControlInMagnitude = 1351;
constexpr int kControlHold = 1019;
constexpr int kControlLinear = 1020;
constexpr int kControlSpline = 1021;
constexpr int kControlDefault = 1022;

// The interpolation buttons by kind: 0 default, 1 hold, 2 linear, 3 spline.
constexpr int kInterpolationButtons[4] = {kControlDefault, kControlHold, kControlLinear,
                                          kControlSpline};

// A key's tangents brought up to date; its flattened segment is kept when they did not change, so
// that selecting a large group does not flatten every segment again.
void RefreshPieceTangents(ChannelKey& key) {
    // Worked out in locals first, so the stored tangents can serve as the old values. The
    // comparison is exact and relies on UpdateTangents storing these same adjusted values; if the
    // two differed, the key would be updated on each pass.
    Vec2 nextSide{0, 0}, previousSide{0, 0};
    key.ComputeTangents(nextSide, previousSide);
    AdjustTangent(nextSide, key.tangentParameters[0], key.tangentParameters[1]);
    AdjustTangent(previousSide, key.tangentParameters[2], key.tangentParameters[3]);
    if (nextSide.x != key.nextTangent.x || nextSide.y != key.nextTangent.y ||
        previousSide.x != key.previousTangent.x || previousSide.y != key.previousTangent.y)
        key.UpdateTangents();
}

} // namespace

int ChannelGroupObject::GetPropertyTitleId() const {
    return kStringGroupProperties;
}

const PropertyPageEntry* ChannelGroupObject::GetPropertyPages() const {
    return kGroupPages;
}

std::vector<CChannelView*> ChannelGroupObject::ChannelViews() {
    std::vector<CChannelView*> views;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument) {
        auto* channelDocument = dynamic_cast<CChannelDoc*>(document);
        // Accepts a document only if the lookup gives back this very group, so windows holding
        // another group are left out.
        if (!channelDocument || channelDocument->FindObject(this) != this)
            continue;
        for (CView* view : channelDocument->GetViews())
            if (auto* channelView = dynamic_cast<CChannelView*>(view))
                views.push_back(channelView);
    }
    return views;
}

void ChannelGroupObject::RefreshTangentsOfPieces() {
    // The curve pieces a member shapes: two segments before it and two after. Neighbouring
    // members share pieces, which are brought up to date once.
    std::unordered_set<ChannelKey*> seen;
    for (ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        // Each key stands for the segment that starts at it. With keys A B C D E and member C
        // these are A, B, C and D, for the segments A-B to D-E. Missing neighbours at the ends of
        // the curve are null and skipped below.
        ChannelKey* around[4] = {key->previous ? key->previous->previous : nullptr, key->previous,
                                 key, key->next};
        // insert reports true for a key's first visit alone: if D is a member as well as C, its
        // turn refreshes just E.
        for (ChannelKey* piece : around)
            if (piece && seen.insert(piece).second)
                RefreshPieceTangents(*piece);
    }
}

void ChannelGroupObject::RedrawViewsShowingGroup() {
    // The handles follow the moved keys before the views draw them.
    RecomputeAllManipulators();
    RedrawViewsOfObject(this);
    RedrawScenesOfMembers();
}

// The set finds repeats and the vector keeps the order, so items come out once each, in the order
// of their first key. Null entries are skipped.
std::vector<ChannelItem*> ItemsOfKeys(const std::vector<ChannelKey*>& keys) {
    std::unordered_set<ChannelItem*> seen;
    std::vector<ChannelItem*> items;
    for (ChannelKey* key : keys)
        if (key && seen.insert(key->owner).second)
            items.push_back(key->owner);
    return items;
}

void ChannelGroupObject::RedrawScenesOfMembers() {
    RedrawScenesOfItems(ItemsOfKeys(members.Keys()));
}

void RedrawScenesOfItems(const std::vector<ChannelItem*>& items) {
    if (items.empty())
        return;
    // Bones playing the items evaluate again even at an unchanged time; the windows showing
    // their scenes redraw, as do those whose document holds an item.
    std::unordered_set<const VeskObject*> channels;
    std::unordered_set<const VeskObject*> scenes;
    // Items of one channel share a parent, so the set keeps its bones from being evaluated again
    // for each item.
    for (ChannelItem* item : items)
        if (const VeskObject* channel = item->GetParent();
            channel && channels.insert(channel).second)
            for (VeskObject* scene : ReevaluateBonesPlayingChannel(*channel))
                scenes.insert(scene);
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument) {
        // Channel windows are left to the callers, which redraw them by DrawViewsWhole or
        // RedrawViewsOfObject.
        if (dynamic_cast<CChannelDoc*>(document))
            continue;
        bool shows = scenes.count(document->scene) != 0;
        for (ChannelItem* item : items)
            shows = shows || document->FindObject(item);
        if (shows)
            document->RedrawViews();
    }
}

// Takes the button order as kind: 0 default, 1 hold, 2 linear, 3 spline.
void ChannelGroupObject::SetInterpolation(int kind) {
    SetMemberInterpolation(kind);
    DrawViewsWhole();
    RedrawScenesOfMembers();
}

void ChannelGroupObject::MoveToFrame() {
    if (!singleKey)
        return;
    float frame = 0;
    GetPropertyDialog().GetItemFloat(kControlFrame, frame);
    // The field counts frames from 1 and the key stores them from 0: typing 11 for a key stored at
    // 8 gives 11 - 1 - 8, a move of 2 frames.
    float frames = frame - 1 - singleKey->frame, values = 0;
    Translate(frames, values);
    RedrawViewsShowingGroup();
    UpdatePositionFields();
}

void ChannelGroupObject::MoveToValue() {
    if (!singleKey)
        return;
    float value = 0;
    GetPropertyDialog().GetItemFloat(kControlValue, value);
    // Values are shown as stored, so there is no offset: typing 5 for a key at 3.5 moves it by
    // 1.5.
    float frames = 0, values = value - singleKey->value;
    Translate(frames, values);
    RedrawViewsShowingGroup();
    UpdatePositionFields();
}

void ChannelGroupObject::UpdatePositionFields() {
    PropertyDialogHost& panel = GetPropertyDialog();
    if (panel.ShownPageId() != kGroupPage)
        return;
    // A position belongs to one key, so without a singleKey both fields are disabled and show 0.
    panel.EnableItem(kControlFrame, singleKey != nullptr);
    panel.EnableItem(kControlValue, singleKey != nullptr);
    panel.SetItemFloat(kControlFrame, singleKey ? singleKey->frame + 1 : 0);
    panel.SetItemFloat(kControlValue, singleKey ? singleKey->value : 0);
    panel.RepaintNow();
}

void ChannelGroupObject::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int shown = panel.ShownPageId();
    // A dialogId of -1 stands for whichever page is shown; any other must match it. Nothing is
    // written unless that is the group page, whose controls these ids name.
    if (shown != kGroupPage || (dialogId != -1 && dialogId != shown))
        return;
    UpdatePositionFields();
    const ChannelKey* reference = nullptr;
    bool mixed[4] = {false, false, false, false};
    bool mixedKind = false;
    for (const ChannelKey* key : members.Keys()) {
        if (!key)
            continue;
        // The first live key is the reference, and the others are compared with it. In gammas of
        // 0.2 and 0.5 mark that field as mixed, and it is shown blank, as it is for a group
        // without live keys.
        if (!reference) {
            reference = key;
            continue;
        }
        for (int field = 0; field < 4; ++field)
            mixed[field] |= key->tangentParameters[field] != reference->tangentParameters[field];
        mixedKind |= key->OwnInterpolation() != reference->OwnInterpolation();
    }
    // Magnitudes are shown a hundredfold and gammas as stored: a magnitude of 0.25 reads 25, and
    // HandleCommand divides it by 100 again.
    const struct {
        int control;
        KeyBias field;
        float scale;
    } edits[] = {{kControlInGamma, KeyBias::InGamma, 1},
                 {kControlInMagnitude, KeyBias::InMagnitude, 100},
                 {kControlOutGamma, KeyBias::OutGamma, 1},
                 {kControlOutMagnitude, KeyBias::OutMagnitude, 100}};
    for (const auto& edit : edits) {
        const int field = static_cast<int>(edit.field);
        if (!reference || mixed[field])
            panel.SetItemText(edit.control, "");
        else
            panel.SetItemFloat(edit.control, reference->tangentParameters[field] * edit.scale);
    }
    // When the kinds differ, or there is no live key, -1 matches no button and all four are
    // unchecked.
    const int kind = reference && !mixedKind ? reference->OwnInterpolation() : -1;
    for (int button = 0; button < 4; ++button)
        panel.CheckDlgButton(kInterpolationButtons[button], button == kind ? 1 : 0);
    panel.RepaintNow();
}

int ChannelGroupObject::HandleCommand(int id, int notificationCode) {
    for (int kind = 0; kind < 4; ++kind)
        if (id == kInterpolationButtons[kind]) {
            SetInterpolation(kind);
            return 1;
        }
    switch (id) {
    case kControlFrame:
        // Applied on leaving the field, not at each keystroke: while 12 is being typed the key
        // would otherwise jump to frame 1 first. Other notifications still count as handled.
        if (notificationCode == kNotifyKillFocus)
            MoveToFrame();
        return 1;
    case kControlValue:
        if (notificationCode == kNotifyKillFocus)
            MoveToValue();
        return 1;
    case kControlOutGamma:
    case kControlOutMagnitude:
    case kControlInGamma:
    case kControlInMagnitude:
        // Bias fields apply at each text change, so the curve follows the typing. The panel is
        // refilled on leaving the field, so this branch does not rewrite a half-typed number.
        if (notificationCode == kNotifyTextChange) {
            float typed = 0;
            GetPropertyDialog().GetItemFloat(id, typed);
            const bool magnitude = id == kControlOutMagnitude || id == kControlInMagnitude;
            const KeyBias field = id == kControlOutGamma       ? KeyBias::OutGamma
                                  : id == kControlOutMagnitude ? KeyBias::OutMagnitude
                                  : id == kControlInGamma      ? KeyBias::InGamma
                                                               : KeyBias::InMagnitude;
            SetBias(field, magnitude ? typed / 100 : typed);
            RedrawViewsShowingGroup();
        } else if (notificationCode == kNotifyKillFocus) {
            FillPropertyPanel(-1);
        }
        return 1;
    case kCommandFlipX:
        FlipX();
        return 1;
    case kCommandFlipY:
        FlipY();
        return 1;
    case kCommandSnapGroupToGrid:
        SnapToWholeFramesAndValues();
        return 1;
    default:
        return 0;
    }
}

void ChannelGroupObject::FlipX() {
    Scale(-1, 1);
    FlipGammas();
    RedrawViewsShowingGroup();
}

void ChannelGroupObject::FlipY() {
    Scale(1, -1);
    FlipGammas();
    RedrawViewsShowingGroup();
}

void ChannelGroupObject::SnapToWholeFramesAndValues() {
    SnapMembersToWholeFramesAndValues();
    RedrawViewsShowingGroup();
    FillPropertyPanel(-1);
}

void ChannelGroupObject::Select() {
    // Marks are set before the draw at the end, so that it can show the members as selected.
    members.SetMarks(true);
    SelectObjectInViews(this);
    DrawViewsWhole();
}

void ChannelGroupObject::DrawViewsWhole() {
    // The tangent handles follow the members' tangents as the draw leaves them.
    RefreshTangentsOfPieces();
    const std::vector<CChannelView*> views = ChannelViews();
    // LayoutHandles reads the members' tangents, so it has to follow the refresh above and precede
    // the draw below.
    for (CChannelView* view : views)
        if (Manipulator* handles = view->HeadManipulator())
            handles->LayoutHandles();
    DrawChannelViewsWhole(views);
}

// Deletes the group as its last act, so it must have been made with new, and callers must not
// touch it or their pointers to it afterwards.
void ChannelGroupObject::Deselect() {
    members.SetMarks(false);
    // Gathered first, because ChannelViews asks each document for this group and the loop below
    // makes them forget it. The list is still needed for the draw after the release.
    const std::vector<CChannelView*> views = ChannelViews();
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (auto* channelDocument = dynamic_cast<CChannelDoc*>(document);
            channelDocument && channelDocument->currentGroup == this)
            channelDocument->currentGroup = nullptr;
    // Comes after currentGroup is cleared, so a manipulator's destructor run from here finds
    // nothing left to clear.
    ReleaseObjectInViews(this);
    singleKey = nullptr;
    DrawChannelViewsWhole(views);
    delete this;
}

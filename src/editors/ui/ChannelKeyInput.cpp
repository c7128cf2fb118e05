// The channel view's key editing: picking keys in Edit mode, adding them in Add mode, the
// rubber band of Group mode, dragging new keys and the Group Mode and Delete commands.
#include "editors/ui/CChannelView.h"

#include "animation/ChannelItem.h"
#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "editors/ChannelKeyEditing.h"
#include "editors/ChannelKeyGroup.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelItemList.h"
#include "editors/ui/ChannelCommands.h"
#include "editors/ui/ChannelGroupObject.h"
#include "foundation/Interrupts.h"
#include "framework/ViewWindow.h"
#include "framework/VirtualKeys.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/Manipulator.h"
#include "shell/core/ManipulatorMakers.h"
#include "shell/core/ViewBroadcasts.h"

#include <QColor>

namespace {

// One key drag or rubber band at a time in the whole program.
struct ChannelKeyDragState {
    // The drag's starting frame and value are reset by BeginKeyDrag and handed to the group's
    // DragTo on each step.
    ChannelKeyDrag keys;
    // Set by BeginRubberBand and cleared by EndRubberBand; RubberBandStep does nothing while it is
    // false.
    bool bandActive = false;
    // The start stays where the button went down and the corner follows the mouse, both in view
    // coordinates. Equal points mean a click without movement.
    int bandStartX = 0, bandStartY = 0;
    int bandCornerX = 0, bandCornerY = 0;
};

// Made at the first call and then shared by the channel views, so a new gesture overwrites what
// the last one left here.
ChannelKeyDragState& KeyDrag() {
    static ChannelKeyDragState state;
    return state;
}

int KeyEditingMode() {
    return GetApp().CommandMode.GetMode();
}

QColor KeyBandColour() {
    // Red sits in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
    const std::uint32_t colour = SchemeItemTable()[kSchemeSelectedControlPoints].colour;
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

// Deselecting ends a ChannelGroupObject that is the current object, so a group pointer fetched
// before this call must not be used after it.
void DeselectProjectObject(bool refresh) {
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(refresh);
}

} // namespace

void CChannelView::AddKeyCommands() {
    OnCommand(kCommandGroupMode, [this] { OnGroupMode(); });
    // The check mark is read from the program-wide mode, so it is right whichever view set the
    // mode.
    OnUpdate(kCommandGroupMode,
             [](CommandUpdate& update) { update.SetCheck(KeyEditingMode() == kCommandModeGroup); });
    OnCommand(kCommandDelete, [this] { OnDelete(); });
}

void CChannelView::OnGroupMode() {
    GetApp().CommandMode.SetMode(kCommandModeGroup);
    SetResourceCursor(kCursorChannelGroup);
}

// Both the Delete command and the Delete key end here.
void CChannelView::OnDelete() {
    if (CChannelDoc* document = GetChannelDocument())
        document->DeleteGroupKeys();
}

void CChannelView::OnKeyDown(int key) {
    if (key == kVirtualKeyDelete)
        OnDelete();
    else
        CVeskView::OnKeyDown(key);
}

// A key group gets this view's own manipulator. Other objects, and a group for which none could be
// made, go to the base class.
void CChannelView::OnObjectSelected(VeskObject* object) {
    if (object && object->GetTypeId() == ChannelGroupObject::kTypeId)
        if (Manipulator* made = MakeManipulator(*object, *this)) {
            SetManipulator(made);
            // Leaving here keeps the base class from handling the selection as well.
            return;
        }
    CVeskView::OnObjectSelected(object);
}

// Without render info both arguments stay as they were, so the caller has to fill them in first,
// as DragKeys does with the drag's start.
void CChannelView::SnappedMouseFrameAndValue(float& frame, float& value) const {
    if (!renderInfo)
        return;
    frame = GraphFrameAt(*renderInfo, GraphArea(), static_cast<float>(lastMouseX));
    value = GraphValueAt(*renderInfo, GraphArea(), static_cast<float>(lastMouseY));
    SnapPointToGrid(frame, value);
}

// The outputs are reset before anything can fail, so after a null result row is null and leftOfKey
// is false.
ChannelKey* CChannelView::PickKey(float x, float y, bool& leftOfKey, ChannelRow*& row) {
    row = nullptr;
    leftOfKey = false;
    CChannelDoc* document = GetChannelDocument();
    if (!document || !renderInfo)
        return nullptr;
    const std::vector<ChannelItem*> items = document->ListedItems();
    const PickedChannelKey picked = PickChannelKey(*renderInfo, GraphArea(), items, x, y);
    if (!picked.key)
        return nullptr;
    leftOfKey = picked.leftOfKey;
    // itemIndex counts in the very list given to PickChannelKey, so the row must be looked up
    // through that same list.
    row = document->FindRow(items[static_cast<std::size_t>(picked.itemIndex)]);
    return picked.key;
}

ChannelKey* CChannelView::FindKeyAtOrBefore(float frame) {
    CChannelDoc* document = GetChannelDocument();
    if (!document || !document->currentItem)
        return nullptr;
    return FindChannelKeyAtOrBefore(*document->currentItem, frame);
}

// Returns 1 when the click hit a key, otherwise 0. A plain click makes the key the only selected
// one and may start a drag, Control adds the key, and Shift toggles it.
int CChannelView::PickKeyAndSelect() {
    CChannelDoc* document = GetChannelDocument();
    if (!document)
        return 0;
    const bool shift = Host().IsShiftDown(), control = Host().IsControlDown();
    // This comes before the pick, so a plain click on empty space also clears the selection, and
    // before AddKeyToGroup, so the picked key does not join the old group.
    if (!shift && !control)
        DeselectProjectObject(false);
    bool leftOfKey = false;
    ChannelRow* row = nullptr;
    ChannelKey* key =
        PickKey(static_cast<float>(lastMouseX), static_cast<float>(lastMouseY), leftOfKey, row);
    if (!key)
        return 0;
    // The key may belong to another row than the current one. The list is optional, so the
    // document's current row is set separately.
    if (row && row->object != document->currentItem) {
        if (CChannelItemList* list = document->GetItemList())
            list->SelectRowItem(row->treeItem);
        document->SetCurrentRow(row);
    }
    // Shift is tested first, so Shift and Control together toggle the key.
    if (shift) {
        document->ToggleKeyInGroup(key);
    } else {
        document->AddKeyToGroup(key);
        if (!control)
            BeginKeyDrag();
    }
    return 1;
}

// The frame goes through NearestWholeFrame while the value stays where the mouse points.
void CChannelView::AddKeyAtMouse() {
    CChannelDoc* document = GetChannelDocument();
    if (!document || !document->currentItem || !renderInfo)
        return;
    float frame = GraphFrameAt(*renderInfo, GraphArea(), static_cast<float>(lastMouseX));
    const float value = GraphValueAt(*renderInfo, GraphArea(), static_cast<float>(lastMouseY));
    frame = NearestWholeFrame(frame);
    // Ends the old group first, so that the new key becomes the only member of the group dragged
    // below.
    DeselectProjectObject(true);
    ChannelKey* key = AddChannelKey(*document->currentItem, frame, value);
    if (!key)
        return;
    document->AddKeyToGroup(key);
    BeginKeyDrag();
}

// Resets the shared drag, records the snapped mouse position as its start and runs a first step.
// Modes other than the three tested here start no drag.
void CChannelView::BeginKeyDrag() {
    const int mode = KeyEditingMode();
    if (mode != kCommandModeEdit && mode != kCommandModeAddControlPoint &&
        mode != kCommandModeClickControlPoints)
        return;
    ChannelKeyDrag& drag = KeyDrag().keys;
    drag = ChannelKeyDrag();
    SnappedMouseFrameAndValue(drag.startFrame, drag.startValue);
    SetDragInProgress(1);
    // The mouse has not moved since the start was taken, so this first step passes DragTo a
    // position equal to the start.
    DragKeys();
}

void CChannelView::DragKeys() {
    const int mode = KeyEditingMode();
    // In Edit mode keys move through the group's manipulator.
    if (mode != kCommandModeAddControlPoint && mode != kCommandModeClickControlPoints)
        return;
    CChannelDoc* document = GetChannelDocument();
    ChannelGroupObject* group = document ? document->currentGroup : nullptr;
    if (!group || !renderInfo)
        return;
    ChannelKeyDrag& drag = KeyDrag().keys;
    // Preset to the start, so that a call which cannot read the mouse position means no movement.
    float frame = drag.startFrame, value = drag.startValue;
    SnappedMouseFrameAndValue(frame, value);
    // The position passed is the present one, not the distance since the last step; the start
    // travels along in drag.
    group->DragTo(drag, frame, value, renderInfo->HorizontalScale(), renderInfo->VerticalScale(),
                  Host().IsShiftDown());
    // The new key's tangent handles go with it.
    group->DrawViewsWhole();
    // Follows DragTo, because the fields show the place the key has just reached.
    group->UpdatePositionFields();
    group->RedrawScenesOfMembers();
}

void CChannelView::EndKeyDrag() {
    SetDragInProgress(0);
}

// Control, Alt or the secondary button keeps the current group, so the band can add to it, remove
// from it or open its menu.
void CChannelView::BeginRubberBand() {
    if (!Host().IsAltOrSecondaryButtonDown() && !Host().IsControlDown())
        DeselectProjectObject(true);
    ChannelKeyDragState& drag = KeyDrag();
    drag.bandStartX = drag.bandCornerX = lastMouseX;
    drag.bandStartY = drag.bandCornerY = lastMouseY;
    drag.bandActive = true;
    if (ViewWindow* window = GetViewWindow())
        window->SetRubberBand({lastMouseX, lastMouseY}, {lastMouseX, lastMouseY}, KeyBandColour(),
                              true);
}

void CChannelView::RubberBandStep() {
    ChannelKeyDragState& drag = KeyDrag();
    if (!drag.bandActive)
        return;
    drag.bandCornerX = lastMouseX;
    drag.bandCornerY = lastMouseY;
    if (ViewWindow* window = GetViewWindow())
        window->SetRubberBand({drag.bandStartX, drag.bandStartY},
                              {drag.bandCornerX, drag.bandCornerY}, KeyBandColour(), true);
}

// Takes the band off the window, applies the selection and only then considers the context menu.
void CChannelView::EndRubberBand() {
    ChannelKeyDragState& drag = KeyDrag();
    drag.bandActive = false;
    if (ViewWindow* window = GetViewWindow())
        window->ClearRubberBand();
    // The corners are passed unsorted: a band drawn from (200, 150) to (120, 90) gives x0 = 200
    // and x1 = 120.
    SelectKeysInRect(drag.bandStartX, drag.bandStartY, drag.bandCornerX, drag.bandCornerY,
                     Host().IsShiftDown() ? 1 : 0);
    // Only a click without movement opens the menu, and it does so after the selection, so the
    // menu meets the group as it now stands.
    if (Host().IsAltOrSecondaryButtonDown() && drag.bandStartX == drag.bandCornerX &&
        drag.bandStartY == drag.bandCornerY)
        ShowContextMenu(drag.bandStartX, drag.bandStartY);
}

void CChannelView::SelectKeysInRect(int x0, int y0, int x1, int y1, int shift) {
    CChannelDoc* document = GetChannelDocument();
    if (!document || !renderInfo)
        return;
    const std::vector<ChannelKey*> inside =
        ChannelKeysInRect(*renderInfo, GraphArea(), document->ListedItems(), x0, y0, x1, y1);
    // Shift takes the enclosed keys out of the group; otherwise they are gathered for
    // MakeGroupFromKeys, which is called even when the band enclosed none.
    if (shift) {
        document->RemoveKeysFromGroup(inside);
        return;
    }
    // Keys of the current group come along with its members.
    ChannelKeyList keys;
    for (ChannelKey* key : inside)
        keys.Append(key);
    document->MakeGroupFromKeys(keys);
}

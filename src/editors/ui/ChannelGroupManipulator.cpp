// The key group's handles: placing, hitting and drawing them, and their drags.
#include "editors/ui/ChannelGroupManipulator.h"

#include "animation/ChannelItem.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "editors/ChannelKeyEditing.h"
#include "editors/ChannelKeyGroup.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelGroupObject.h"
#include "foundation/Interrupts.h"
#include "framework/SystemCursors.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/core/WindowCoordinates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Lets the user edit a group of channel keys by dragging handles round it or nudging it with the
// arrow keys. HitTest picks currentHandle, OnLButtonDown records the starting point, and each
// OnMouseMove turns the new point into an edit chosen by the handle's part, until OnLButtonUp ends
// the drag. Handle positions are kept in graph units and mapped to window pixels by WindowPoint
// for hitting and drawing. They are worked out from the group, so LayoutHandles has to run after
// the keys move.
constexpr int kCursorPivot = 166;
constexpr int kCursorTangent = 173;

// The panel page the drags ask for.
constexpr int kDragPageKey = 196;
// Slots in handles, not part numbers: the pivot sits in slot 8 but its part is 3. Slots 0 to 3 are
// the corners, 4 and 5 the left and right edges, 6 and 7 the bottom and top.
constexpr int kInHandle = 9;
constexpr int kOutHandle = 10;
constexpr int kPivotHandle = 8;
constexpr float kGraphDepth = 1.0f;

struct GroupHandleLook {
    int part;
    int cursor;
    int prompt;
};
// Rows follow the slot order, and the first nine also match places in LayoutHandles, so the two
// tables must change together. Larger values lie higher in the window, so slot 0, the smallest
// frame and value, is the bottom left corner and gets the NESW cursor.
constexpr GroupHandleLook kGroupHandleLooks[12] = {
    {0, kSystemCursorSizeNESW, kPromptScaleBoth}, {0, kSystemCursorSizeNWSE, kPromptScaleBoth},
    {0, kSystemCursorSizeNESW, kPromptScaleBoth}, {0, kSystemCursorSizeNWSE, kPromptScaleBoth},
    {0, kSystemCursorSizeWE, kPromptScaleFrame},  {0, kSystemCursorSizeWE, kPromptScaleFrame},
    {0, kSystemCursorSizeNS, kPromptScaleValue},  {0, kSystemCursorSizeNS, kPromptScaleValue},
    {3, kCursorPivot, kPromptTranslatePivot},     {4, kCursorTangent, kPromptTangent},
    {5, kCursorTangent, kPromptTangent},          {1, kSystemCursorSizeAll, kPromptMovePoints}};

// One drag at a time in the whole program.
ChannelKeyDrag& GroupDrag() {
    static ChannelKeyDrag drag;
    return drag;
}

// A passive handle is skipped by the loops in HitTest and DrawHandles; its other flags are kept.
void SetHidden(HitBox& handle, bool hidden) {
    handle.flags = hidden ? handle.flags | kHitBoxPassive : handle.flags & ~kHitBoxPassive;
}

} // namespace

ChannelGroupManipulator::ChannelGroupManipulator(ChannelGroupObject* group, CChannelView* view)
    : Manipulator(group, view), group(group), channelView(view) {
    handles.resize(12);
    // One less than the slots, so loops bounded by handleCount leave out slot 11: the move area
    // has no point of its own and is tested and drawn as a rectangle.
    handleCount = 11;
    // Needs the resized handles, and may hide the tangent handles; the loop below skips those two
    // so as not to undo that.
    LayoutHandles();
    const bool fewMembers = !group || group->members.LiveCount() < 2;
    for (int index = 0; index < 12; ++index) {
        HitBox& handle = handles[static_cast<std::size_t>(index)];
        const GroupHandleLook& look = kGroupHandleLooks[index];
        handle.owner = this;
        handle.part = look.part;
        handle.cursorId = look.cursor;
        handle.promptId = look.prompt;
        if (index != kInHandle && index != kOutHandle)
            SetHidden(handle, fewMembers);
    }
}

// Clears the document's currentGroup if it still points at this group, which is compared by
// address and not deleted here. ChannelGroupObject::Deselect clears currentGroup before releasing
// the views, so a manipulator destroyed after that returns at the first test.
ChannelGroupManipulator::~ChannelGroupManipulator() {
    auto* document = view ? dynamic_cast<CChannelDoc*>(view->GetDocument()) : nullptr;
    if (!document || document->currentGroup != group)
        return;
    // Another manipulator of the same group may already head the view's list. Clearing
    // currentGroup then would make the document forget a group still in use.
    const Manipulator* head = view->HeadManipulator();
    if (head && head != this && head->object == object)
        return;
    document->currentGroup = nullptr;
}

// False means there is no context or view, or the mapping gave an infinity or NaN, which has no
// pixel; callers then skip what they were placing.
bool ChannelGroupManipulator::WindowPoint(const Vec3& place, float& x, float& y) const {
    const RenderInfo* context = ViewContext();
    if (!context || !channelView)
        return false;
    const ChannelGraphArea area = channelView->GraphArea();
    x = GraphWindowX(*context, area, place.x);
    y = GraphWindowY(*context, area, place.y);
    return std::isfinite(x) && std::isfinite(y);
}

void ChannelGroupManipulator::SnappedFrameAndValueAt(int x, int y, float& frame,
                                                     float& value) const {
    const RenderInfo* context = ViewContext();
    if (!context || !channelView)
        return;
    const ChannelGraphArea area = channelView->GraphArea();
    frame = GraphFrameAt(*context, area, static_cast<float>(x));
    value = GraphValueAt(*context, area, static_cast<float>(y));
    channelView->SnapPointToGrid(frame, value);
}

void ChannelGroupManipulator::LayoutHandles() {
    const RenderInfo* context = ViewContext();
    if (!group || !context)
        return;
    group->ComputeBounds(context->HorizontalScale(), context->VerticalScale());
    bounds[0] = group->minFrame;
    bounds[1] = group->minValue;
    bounds[2] = group->maxFrame;
    bounds[3] = group->maxValue;
    const float midFrame = (bounds[0] + bounds[2]) / 2, midValue = (bounds[1] + bounds[3]) / 2;
    // Bounds from frame 10, value 0 to frame 30, value 4 give midFrame 20 and midValue 2: slot 1
    // goes to (30, 0), slot 4 to (10, 2) and slot 7 to (20, 4).
    const float places[9][2] = {
        {bounds[0], bounds[1]}, {bounds[2], bounds[1]}, {bounds[2], bounds[3]},
        {bounds[0], bounds[3]}, {bounds[0], midValue},  {bounds[2], midValue},
        {midFrame, bounds[1]},  {midFrame, bounds[3]},  {midFrame, midValue}};
    for (int index = 0; index < 9; ++index)
        handles[static_cast<std::size_t>(index)].position =
            Vec3(places[index][0], places[index][1], 0);
    ChannelKey* key = group->singleKey;
    HitBox& in = handles[kInHandle];
    HitBox& out = handles[kOutHandle];
    // The segment before a key takes its shape from the previous key's interpolation, so that is
    // the key asked for kSpline. The handle lies a third of the tangent from the key: frame 10
    // with a previousTangent.x of -6 puts it at frame 8. DragTangent repeats this formula.
    if (key && key->previous && key->previous->GetInterpolation() == kSpline)
        in.position = Vec3(key->frame + key->previousTangent.x / 3,
                           key->value + key->previousTangent.y / 3, 1);
    else
        SetHidden(in, true);
    // The segment after the key follows the key's own interpolation. The tangent is subtracted on
    // this side: frame 10 with a nextTangent.x of -6 gives frame 12.
    if (key && key->next && key->GetInterpolation() == kSpline)
        out.position =
            Vec3(key->frame - key->nextTangent.x / 3, key->value - key->nextTangent.y / 3, 1);
    else
        SetHidden(out, true);
}

// Handles are tried before the area, so one lying on or inside the rectangle wins over moving the
// group. The lowest slot wins an overlap: in a tiny rectangle a corner is taken before an edge or
// the pivot. With no hit currentHandle stays null, and presses and moves do nothing.
HitBox* ChannelGroupManipulator::HitTest(int x, int y, int) {
    bestDepth = -1e8f;
    currentHandle = nullptr;
    const float size = static_cast<float>(ManipulatorHandleSize());
    for (int index = 0; index < handleCount; ++index) {
        HitBox& handle = handles[static_cast<std::size_t>(index)];
        float hx = 0, hy = 0;
        if (handle.IsPassive() || !WindowPoint(handle.position, hx, hy))
            continue;
        if (std::fabs(hx - static_cast<float>(x)) <= size &&
            std::fabs(hy - static_cast<float>(y)) <= size) {
            currentHandle = &handle;
            return currentHandle;
        }
    }
    // Window y grows downwards while values grow upwards, so the top comes from the largest value,
    // bounds[3]. The comparisons are strict, so a rectangle without width or height holds no
    // point.
    float left = 0, top = 0, right = 0, bottom = 0;
    if (WindowPoint(Vec3(bounds[0], bounds[3], 0), left, top) &&
        WindowPoint(Vec3(bounds[2], bounds[1], 0), right, bottom) && left < x && x < right &&
        top < y && y < bottom) {
        currentHandle = &handles[kMoveArea];
        bestDepth = workingDepth;
    }
    return currentHandle;
}

void ChannelGroupManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    GADriver* driver = GetApp().Driver;
    if (!group || !context || !driver || !context->HasFlag(kRenderBufferReady))
        return;
    std::unique_ptr<DisplayList> list(driver->NewDisplayList(context, 0));
    if (!list)
        return;
    displayList = list.get();
    std::uint8_t bytes[4];
    // Erasing draws the same shapes in the background colour, so it covers the old ones if neither
    // positions nor scale have changed since.
    const int item = (drawFlags & kDrawErase) ? kSchemeBackground : kSchemeManipulators;
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    GAObjectRef colour;
    colour.SetColorBytes(bytes);
    list->SetColor(&colour);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!handles[kMoveArea].IsPassive() && WindowPoint(Vec3(bounds[0], bounds[1], 0), x0, y0) &&
        WindowPoint(Vec3(bounds[2], bounds[3], 0), x1, y1)) {
        list->BeginLines();
        list->DrawRect(WindowCoordinate(x0), WindowCoordinate(y1), WindowCoordinate(x1),
                       WindowCoordinate(y0), kGraphDepth);
    }
    const HitBox& in = handles[kInHandle];
    const HitBox& out = handles[kOutHandle];
    float keyX = 0, keyY = 0, hx = 0, hy = 0;
    if (group->singleKey && (!in.IsPassive() || !out.IsPassive()) &&
        WindowPoint(Vec3(group->singleKey->frame, group->singleKey->value, 1), keyX, keyY)) {
        list->BeginLines();
        if (!in.IsPassive() && WindowPoint(in.position, hx, hy))
            list->DrawLine({hx, hy, kGraphDepth}, {keyX, keyY, kGraphDepth});
        if (!out.IsPassive() && WindowPoint(out.position, hx, hy))
            list->DrawLine({keyX, keyY, kGraphDepth}, {hx, hy, kGraphDepth});
    }
    list->BeginTriangles();
    const int size = ManipulatorHandleSize();
    for (int index = 0; index < handleCount; ++index) {
        const HitBox& handle = handles[static_cast<std::size_t>(index)];
        if (handle.IsPassive() || !WindowPoint(handle.position, hx, hy))
            continue;
        // The square is cut to the clip area and dropped when nothing is left. The far edges take
        // one pixel more: size 3 round x 100 runs from 97 to 104, to match the 97 to 103 that
        // HitTest accepts.
        const int left = std::max(WindowCoordinate(hx) - size, static_cast<int>(context->clipLeft));
        const int top = std::max(WindowCoordinate(hy) - size, static_cast<int>(context->clipTop));
        const int right =
            std::min(WindowCoordinate(hx) + size + 1, static_cast<int>(context->clipRight));
        const int bottom =
            std::min(WindowCoordinate(hy) + size + 1, static_cast<int>(context->clipBottom));
        if (left < right && top < bottom)
            list->DrawFilledRect(left, top, right, bottom, kGraphDepth);
    }
    list->End();
    list->Execute();
    displayList = nullptr;
}

void ChannelGroupManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    if (!currentHandle)
        return;
    const int part = currentHandle->part;
    if (part == kPartScale || part == kPartMove || part == kPartPivot)
        SnappedFrameAndValueAt(x, y, lastPoint[0], lastPoint[1]);
    ChannelKeyDrag& drag = GroupDrag();
    // The drag object is shared and outlives each drag, so what the last one left in it is dropped
    // first.
    drag = ChannelKeyDrag();
    drag.startFrame = lastPoint[0];
    drag.startValue = lastPoint[1];
    SetDragInProgress(1);
    SelectPropertyPage(kDragPageKey);
}

// Turns the dragged point into a bias for one side of the single key, then puts the handle where
// the resulting tangent ends, which need not be under the pointer. The caller has already checked
// group.
void ChannelGroupManipulator::DragTangent(bool inSide, float frame, float value) {
    ChannelKey* key = group->singleKey;
    if (!key)
        return;
    const int gamma = static_cast<int>(inSide ? KeyBias::InGamma : KeyBias::OutGamma);
    const int magnitude = static_cast<int>(inSide ? KeyBias::InMagnitude : KeyBias::OutMagnitude);
    const TangentBias bias =
        BiasFromTangentHandle(*key, frame, value, inSide, key->tangentParameters[magnitude]);
    key->tangentParameters[gamma] = bias.gamma;
    key->tangentParameters[magnitude] = bias.magnitude;
    const bool smooth = (key->flags & KeyFlags::Smooth) != 0;
    if (smooth) {
        // The other side takes the same bias: both handles move.
        const int otherGamma = static_cast<int>(inSide ? KeyBias::OutGamma : KeyBias::InGamma);
        const int otherMagnitude =
            static_cast<int>(inSide ? KeyBias::OutMagnitude : KeyBias::InMagnitude);
        key->tangentParameters[otherGamma] = bias.gamma;
        key->tangentParameters[otherMagnitude] = bias.magnitude;
    }
    NoteChannelKeyChanged(*key);
    group->UpdateMemberTangents();
    // Read after UpdateMemberTangents, so the handles follow the refreshed tangents. A hidden
    // handle may get a position too, but stays hidden.
    if (inSide || smooth)
        handles[kInHandle].position = Vec3(key->frame + key->previousTangent.x / 3,
                                           key->value + key->previousTangent.y / 3, 1);
    if (!inSide || smooth)
        handles[kOutHandle].position =
            Vec3(key->frame - key->nextTangent.x / 3, key->value - key->nextTangent.y / 3, 1);
    group->FillPropertyPanel(-1);
}

void ChannelGroupManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int) {
    const RenderInfo* context = ViewContext();
    if (!currentHandle || !group || !context)
        return;
    float frame = lastPoint[0], value = lastPoint[1];
    SnappedFrameAndValueAt(x, y, frame, value);
    // The step since the last move: from frame 10 to frame 12 it is 2, and lastPoint becomes 12
    // for the next one. Moving the group uses the absolute point instead, together with the state
    // begun at the press.
    const float delta[2] = {frame - lastPoint[0], value - lastPoint[1]};
    lastPoint[0] = frame;
    lastPoint[1] = value;
    switch (currentHandle->part) {
    case kPartScale:
        group->Scale(delta[0], delta[1]);
        group->UpdateMemberTangents();
        LayoutHandles();
        break;
    case kPartMove:
        group->DragTo(GroupDrag(), frame, value, context->HorizontalScale(),
                      context->VerticalScale(), (mouseFlags & kMouseShift) != 0);
        group->UpdatePositionFields();
        LayoutHandles();
        break;
    case kPartPivot:
        handles[kPivotHandle].position = Vec3(frame, value, 0);
        group->pivot[0] = frame;
        group->pivot[1] = value;
        break;
    case kPartInTangent:
    case kPartOutTangent:
        DragTangent(currentHandle->part == kPartInTangent, frame, value);
        break;
    default:
        break;
    }
    ShowStep();
    group->RedrawScenesOfMembers();
}

void ChannelGroupManipulator::ShowStep() {
    if (group)
        group->DrawViewsWhole();
}

void ChannelGroupManipulator::OnLButtonUp(std::uint32_t, int, int) {
    // Comes before the group test, so the flag raised by the press is lowered even without a
    // group.
    SetDragInProgress(0);
    if (!group)
        return;
    for (ChannelKey* key : group->members.Keys())
        if (key) {
            RedrawViewsOfObject(key->owner);
            break;
        }
}

int ChannelGroupManipulator::Nudge(int commandId) {
    const RenderInfo* context = ViewContext();
    if (!group || !context)
        return 1;
    const Vec3 direction = NudgeDirection(commandId);
    float step[2] = {direction.x, direction.y};
    // Snap To Grid comes first and makes the step one grid spacing, with or without Ctrl.
    // Otherwise a plain arrow means one pixel, divided by the scale to get graph units: at 4
    // pixels to the frame that is 0.25 frame. With Ctrl the step stays a whole unit.
    if (GetApp().HasFlag(kAppSnapToGrid)) {
        step[0] *= context->GetGridSpacing();
        step[1] *= context->GetGridSpacing();
    } else if (!Host().IsControlDown()) {
        step[0] /= context->HorizontalScale();
        step[1] /= context->VerticalScale();
    }
    if (Host().IsShiftDown())
        group->Scale(step[0] + 100, step[1] + 100);
    else
        group->Translate(step[0], step[1]);
    // FillPropertyPanel writes nothing unless the group's page is shown, so the page is asked for
    // first.
    SelectPropertyPage(kDragPageKey);
    group->FillPropertyPanel(-1);
    LayoutHandles();
    ShowStep();
    group->RedrawScenesOfMembers();
    return 1;
}

Matrix34 ChannelGroupManipulator::GetHandleMatrix() const {
    return IdentityMatrix();
}

Matrix34 ChannelGroupManipulator::GetAxisMatrix() const {
    const RenderInfo* context = ViewContext();
    return context ? context->worldToView : IdentityMatrix();
}

void ChannelGroupManipulator::GetPivot(Vec3& pivot) const {
    pivot = group ? Vec3(group->pivot[0], group->pivot[1], 1) : Vec3(0, 0, 1);
}

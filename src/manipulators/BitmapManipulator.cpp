// The handles of a placed image.
#include "manipulators/BitmapManipulator.h"

#include "app/DirtyRects.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "foundation/Interrupts.h"
#include "framework/SystemCursors.h"
#include "images/Bitmap.h"
#include "images/ImageBuffer.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/core/WindowCoordinates.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// System cursors: the four size arrows and the four-way arrow.

struct HandleLook {
    // OnMouseMove chooses its kind of drag by this number: 1 shifts both corners together,
    // anything else puts single coordinates under the mouse. OnLButtonDown starts a drag for 0 and
    // 1.
    int part;
    int cursor;
    int prompt;
};
// Indexed by handle: corners 0-3, the left and right middles 4 and 5, the top and bottom middles 6
// and 7, then the inside at kInsideHandle. The order has to agree with kHandleX, kHandleY and the
// position tables in LayoutHandles.
constexpr HandleLook kHandleLooks[9] = {
    {0, kSystemCursorSizeNWSE, kPromptScaleXY},       {0, kSystemCursorSizeNESW, kPromptScaleXY},
    {0, kSystemCursorSizeNWSE, kPromptScaleXY},       {0, kSystemCursorSizeNESW, kPromptScaleXY},
    {0, kSystemCursorSizeWE, kPromptScaleX},          {0, kSystemCursorSizeWE, kPromptScaleX},
    {0, kSystemCursorSizeNS, kPromptScaleY},          {0, kSystemCursorSizeNS, kPromptScaleY},
    {1, kSystemCursorSizeAll, kPromptTranslateObject}};

// Which corner coordinate each handle puts under the mouse: x0 or x1 (-1 neither), y0 or y1.
constexpr int kHandleX[8] = {0, 2, 2, 0, 0, 2, -1, -1};
// The values index a corner array laid out x0, y0, x1, y1. Handle 1 has 2 and 1, so it drags x1
// and y0; handle 6 has -1 and 1, so it drags y0 alone.
constexpr int kHandleY[8] = {1, 1, 3, 3, -1, -1, 1, 3};

bool AllFinite(const float values[4]) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

void ReadCorners(const Bitmap& bitmap, float corners[4]) {
    corners[0] = bitmap.cornerA.x;
    corners[1] = bitmap.cornerA.y;
    corners[2] = bitmap.cornerB.x;
    corners[3] = bitmap.cornerB.y;
}

// Only finite corners are written: a step that would leave the numbers changes nothing.
bool WriteCorners(Bitmap& bitmap, const float corners[4]) {
    // All four numbers are tested before the first is stored, so the bitmap never ends up with one
    // new corner and one old.
    if (!AllFinite(corners))
        return false;
    bitmap.cornerA.x = corners[0];
    bitmap.cornerA.y = corners[1];
    bitmap.cornerB.x = corners[2];
    bitmap.cornerB.y = corners[3];
    return true;
}

} // namespace

void KeepImageProportions(int index, int imageWidth, int imageHeight, float corners[4]) {
    // An image without area has no proportions to keep.
    if (imageWidth == 0 || imageHeight == 0 || index < 0 || index > 3)
        return;
    // References into the caller's array: the assignment in the switch below is the whole result,
    // and it changes one coordinate of the dragged corner, never the opposite corner.
    float& x0 = corners[0];
    float& y0 = corners[1];
    float& x1 = corners[2];
    float& y1 = corners[3];
    const float aspect = float(imageWidth) / float(imageHeight);
    // A rectangle of zero height divides to infinity and counts as too wide. With zero width as
    // well the result is NaN, which compares false, so the width branch runs and adds zero.
    const float shown = std::fabs(x1 - x0) / std::fabs(y1 - y0);
    const bool mirrored = (x0 > x1 && y0 < y1) || (y0 > y1 && x0 < x1);
    // The length each side would need to suit the other. For a 200 x 100 image (aspect 2) dragged
    // to corners 0, 0, 300, 100, the height should be 150 and the width 200.
    float heightFix = (x1 - x0) / aspect;
    float widthFix = aspect * (y1 - y0);
    // The signs keep the dragged corner on its own side of the fixed one, whichever way the
    // rectangle is flipped. In the example above nothing is mirrored, so heightFix becomes -150
    // and corner 0 gets y0 = 100 - 150 = -50, below y1 as before.
    if (!mirrored) {
        heightFix = -heightFix;
        widthFix = -widthFix;
    }
    // Too wide means the height is recomputed from the width, otherwise the width from the height.
    // In either case the side that is too short grows: shown is 3 against an aspect of 2 in the
    // example, and the height goes from 100 to 150 while the width stays 300.
    const bool tooWide = shown > aspect;
    switch (index) {
    case 0:
        if (tooWide)
            y0 = y1 + heightFix;
        else
            x0 = x1 + widthFix;
        break;
    case 1:
        if (tooWide)
            y0 = y1 + heightFix;
        else
            x1 = x0 - widthFix;
        break;
    case 2:
        if (tooWide)
            y1 = y0 - heightFix;
        else
            x1 = x0 - widthFix;
        break;
    default:
        if (tooWide)
            y1 = y0 - heightFix;
        else
            x0 = x1 + widthFix;
        break;
    }
}

BitmapManipulator::BitmapManipulator(Bitmap* placed, CVeskView* owningView)
    : Manipulator(placed, owningView), bitmap(placed) {
    // Nine records but a count of eight: the loops in HitTest and DrawHandles stop before the
    // inside, which has no square of its own. The records must not be reallocated later, since
    // currentHandle points into them.
    handles.resize(9);
    handleCount = 8;
    // The layout comes before the loop because Set is handed each handle's position back along
    // with its cursor, part and prompt.
    LayoutHandles();
    for (int i = 0; i < 9; ++i) {
        const HandleLook& look = kHandleLooks[i];
        handles[i].Set(this, look.cursor, look.part, look.prompt, handles[i].position, false);
    }
}

void BitmapManipulator::LayoutHandles() {
    // Cleared first so that an early return cannot leave a stale true. When it stays false, rect
    // and the handle positions still hold the previous layout, so callers test placed before using
    // them.
    placed = false;
    const RenderInfo* context = ViewContext();
    if (!context || !bitmap)
        return;
    Vec3 first = bitmap->cornerA, second = bitmap->cornerB;
    placed = ProjectHandlePoint(*context, IdentityMatrix(), bitmap->cornerA, first) &&
             ProjectHandlePoint(*context, IdentityMatrix(), bitmap->cornerB, second);
    if (!placed)
        return;
    rect[0] = first.x;
    rect[1] = first.y;
    rect[2] = second.x;
    rect[3] = second.y;
    // Corners at 100, 50 and 300, 150 give the middle 200, 100. Handle 4 then lies at 100, 100 and
    // handle 6 at 200, 50.
    const float middleX = rect[0] + (rect[2] - rect[0]) / 2;
    const float middleY = rect[1] + (rect[3] - rect[1]) / 2;
    const float xs[8] = {rect[0], rect[2], rect[2], rect[0], rect[0], rect[2], middleX, middleX};
    const float ys[8] = {rect[1], rect[1], rect[3], rect[3], middleY, middleY, rect[1], rect[3]};
    for (int i = 0; i < 8; ++i)
        handles[i].position = Vec3(xs[i], ys[i], 0);
}

HitBox* BitmapManipulator::HitTest(int x, int y, int) {
    bestDepth = -1e8f;
    currentHandle = nullptr;
    const RenderInfo* context = ViewContext();
    if (!bitmap || !context || !bitmap->IsShownIn(context))
        return nullptr;
    // Laid out afresh for each test, because the view or the corners may have changed since the
    // handles were last drawn.
    LayoutHandles();
    if (!placed)
        return nullptr;
    const float size = float(ManipulatorHandleSize());
    // The first match wins, not the nearest. Corners come before edge middles, so on a tiny image
    // whose squares overlap a corner is picked.
    for (int i = 0; i < handleCount; ++i) {
        if (std::fabs(handles[i].position.x - float(x)) <= size &&
            std::fabs(handles[i].position.y - float(y)) <= size) {
            currentHandle = &handles[i];
            return currentHandle;
        }
    }
    // The second corner may lie left of or above the first, hence the minimum and maximum. The
    // edges are cut to whole pixels and excluded themselves: with edges at 10.7 and 20.7, x from
    // 11 to 19 is inside.
    const double left = std::trunc(std::fmin(rect[0], rect[2]));
    const double right = std::trunc(std::fmax(rect[0], rect[2]));
    const double top = std::trunc(std::fmin(rect[1], rect[3]));
    const double bottom = std::trunc(std::fmax(rect[1], rect[3]));
    if (left < x && x < right && top < y && y < bottom) {
        currentHandle = &handles[kInsideHandle];
        bestDepth = 0;
    }
    return currentHandle;
}

void BitmapManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    GADriver* driver = GetApp().Driver;
    if (!bitmap || !context || !driver || !bitmap->IsShownIn(context))
        return;
    // The update has to precede the layout, which reads the bitmap's corners.
    bitmap->Update();
    LayoutHandles();
    if (!placed)
        return;
    std::unique_ptr<DisplayList> list(driver->NewDisplayList(context, 0));
    if (!list)
        return;
    // A borrowed pointer to the list that the unique_ptr owns. It is reset at the end of the
    // method, before the list is destroyed.
    displayList = list.get();
    list->BeginLines();
    const float depth =
        (drawFlags & kDrawInFront) ? context->depthUpperBound : context->depthLowerBound;
    std::uint8_t bytes[4];
    // Erasing draws the same shapes again in the background colour, so it covers the earlier
    // drawing only while the layout has not changed in between.
    const int item = (drawFlags & kDrawErase) ? kSchemeBackground : kSchemeManipulators;
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    GAObjectRef colour;
    colour.SetColorBytes(bytes);
    list->SetColor(&colour);
    list->DrawRect(WindowCoordinate(rect[0]), WindowCoordinate(rect[1]), WindowCoordinate(rect[2]),
                   WindowCoordinate(rect[3]), depth);
    list->BeginTriangles();
    const float size = float(ManipulatorHandleSize());
    for (int i = 0; i < handleCount; ++i) {
        const Vec3& at = handles[i].position;
        list->DrawFilledRect(WindowCoordinate(at.x - size), WindowCoordinate(at.y - size),
                             WindowCoordinate(at.x + size), WindowCoordinate(at.y + size), depth);
    }
    list->End();
    list->Execute();
    displayList = nullptr;
}

void BitmapManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    // Relies on the currentHandle left by the last HitTest. The index is kept for the whole drag
    // because a later HitTest resets currentHandle.
    dragIndex_ = currentHandle ? int(currentHandle - handles.data()) : -1;
    if (currentHandle && (currentHandle->part == 0 || currentHandle->part == 1)) {
        lastX = float(x);
        lastY = float(y);
        SetDragInProgress(1);
    }
    SelectPropertyPage(kBitmapPlacementPage);
}

void BitmapManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int) {
    RenderInfo* context = ViewContext();
    if (!bitmap || !context || dragIndex_ < 0 || dragIndex_ > kInsideHandle)
        return;
    float corners[4];
    ReadCorners(*bitmap, corners);
    if (handles[dragIndex_].part == 1) {
        // Window y runs down, view y up.
        const float dx = (float(x) - lastX) / context->HorizontalScale();
        const float dy = (float(y) - lastY) / context->HorizontalScale();
        corners[0] += dx;
        corners[2] += dx;
        corners[1] -= dy;
        corners[3] -= dy;
    } else {
        // Without a window position under the mouse the corner stays where it is.
        float mouseX = kHandleX[dragIndex_] >= 0 ? corners[kHandleX[dragIndex_]] : 0;
        // An edge middle drives one coordinate only. The other starts at 0 and, whatever
        // MouseToViewPlane puts there, is not written back.
        float mouseY = kHandleY[dragIndex_] >= 0 ? corners[kHandleY[dragIndex_]] : 0;
        if (view)
            view->MouseToViewPlane(mouseX, mouseY, 0);
        if (kHandleX[dragIndex_] >= 0)
            corners[kHandleX[dragIndex_]] = mouseX;
        if (kHandleY[dragIndex_] >= 0)
            corners[kHandleY[dragIndex_]] = mouseY;
        // Limited to the corners, since an edge middle changes a single side. This runs after the
        // mouse position is stored, as the correction starts from the dragged rectangle.
        if ((mouseFlags & kMouseShift) && dragIndex_ < 4 && bitmap->image)
            KeepImageProportions(dragIndex_, bitmap->image->width, bitmap->image->height, corners);
    }
    WriteCorners(*bitmap, corners);
    // Moves on even when WriteCorners refused the step, so the refused travel is not added to the
    // next one.
    lastX = float(x);
    lastY = float(y);
    bitmap->FillPropertyPanel(kBitmapPlacementPage);
    PresentDirtyViewsOfObject(bitmap);
    ResetDirtyRectsOfObject(bitmap, false);
    UpdateAllManipulators(kDrawHandles);
    RenderDirtyViewsOfObject(bitmap);
}

void BitmapManipulator::OnLButtonUp(std::uint32_t, int, int) {
    // With -1 here OnMouseMove returns at once until the next press. The bitmap is marked modified
    // at the release rather than on each step.
    dragIndex_ = -1;
    SetDragInProgress(0);
    if (bitmap)
        bitmap->SetModified();
}

int BitmapManipulator::Nudge(int commandId) {
    RenderInfo* context = ViewContext();
    if (!bitmap || !context || !view)
        return 0;
    const Vec3 direction = NudgeDirection(commandId);
    // A zero direction returns 0; a nudge that was carried out returns 1.
    if (direction.x == 0 && direction.y == 0)
        return 0;
    const float stepX = direction.x / context->HorizontalScale();
    // Added to y, where OnMouseMove subtracts, so the direction has to come with y already
    // pointing up. At a scale of 4, one unit of direction is a step of 0.25.
    const float stepY = direction.y / context->HorizontalScale();
    float corners[4];
    ReadCorners(*bitmap, corners);
    if (!Host().IsShiftDown()) {
        corners[0] += stepX;
        corners[1] += stepY;
    }
    corners[2] += stepX;
    corners[3] += stepY;
    WriteCorners(*bitmap, corners);
    bitmap->FillPropertyPanel(kBitmapPlacementPage);
    view->PresentDirtyRect();
    ResetDirtyRects(*context, false);
    DrawHandles(kDrawHandles);
    view->RenderDirtyRect();
    return 1;
}

Matrix34 BitmapManipulator::GetHandleMatrix() const {
    // The handle positions are already window pixels, so no transform applies to them.
    return IdentityMatrix();
}

Matrix34 BitmapManipulator::GetAxisMatrix() const {
    const RenderInfo* context = ViewContext();
    if (!context)
        return IdentityMatrix();
    // A transform set on the context takes precedence over the plain world-to-view matrix.
    return context->viewTransform ? *context->viewTransform : context->worldToView;
}

void BitmapManipulator::Refresh() {
    if (bitmap)
        bitmap->Refresh(ViewContext());
}

// The stride manipulator's handles, drawing and drag, and the pick of a stride in a view.
#include "manipulators/StrideManipulator.h"

#include "animation/ActionCache.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "foundation/ViewProjection.h"
#include "model/Figure.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/StrideGuide.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/core/WindowCoordinates.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int kCursorMoveStride = 177;
// Refreshes whichever page of the action's panel is shown.
constexpr int kEveryStridePage = -1;

// Stride positions are in the figure's space: matrix3 takes them to the world, then worldToView to
// the view. Without a figure they are taken as world positions.
Matrix34 FigureViewMatrix(const RenderInfo& context, const Figure* figure) {
    return figure ? MultiplyMatrix(context.worldToView, figure->matrix3) : context.worldToView;
}

} // namespace

// Each handle's part equals its index, which is how OnMouseMove tells the two ends apart. The zero
// positions given here are replaced by LayoutHandles at the end.
StrideManipulator::StrideManipulator(ActionCache* strideCache, CVeskView* owningView)
    : Manipulator(strideCache, owningView), cache(strideCache) {
    handles.resize(2);
    handleCount = 2;
    handles[kStartHandle].Set(this, kCursorMoveStride, kStartHandle, kPromptMoveStrideStart,
                              Vec3(0, 0, 0), false);
    handles[kEndHandle].Set(this, kCursorMoveStride, kEndHandle, kPromptMoveStrideEnd,
                            Vec3(0, 0, 0), false);
    LayoutHandles();
}

Figure* StrideManipulator::ShownFigure() const {
    // The figure is looked up at each call and not stored, so the stride follows whichever figure
    // the guide gives for the view at that time.
    const RenderInfo* context = ViewContext();
    return context ? StrideGuideFigure(*context) : nullptr;
}

Matrix34 StrideManipulator::GetHandleMatrix() const {
    const RenderInfo* context = ViewContext();
    return context ? FigureViewMatrix(*context, ShownFigure()) : IdentityMatrix();
}

void StrideManipulator::GetPivot(Vec3& at) const {
    const Figure* figure = ShownFigure();
    const Vec3 start = cache ? cache->strideStartPosition : Vec3(0, 0, 0);
    at = figure ? figure->matrix3.TransformPoint(start) : start;
}

// The handles hold copies of the two ends, so this has to run after each change to the cache and
// before the handles are drawn or grabbed.
void StrideManipulator::LayoutHandles() {
    if (!cache)
        return;
    handles[kStartHandle].position = cache->strideStartPosition;
    handles[kEndHandle].position = cache->strideEndPosition;
}

void StrideManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    GADriver* driver = GetApp().Driver;
    if (!context || !driver || !cache)
        return;
    std::unique_ptr<DisplayList> list(driver->NewDisplayList(context, 0));
    if (!list)
        return;
    displayList = list.get();
    list->BeginLines();
    std::uint8_t bytes[4];
    const int item = (drawFlags & kDrawErase) ? kSchemeBackground : kSchemeManipulators;
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    GAObjectRef colour;
    colour.SetColorBytes(bytes);
    list->SetColor(&colour);
    const Matrix34 figureView = GetHandleMatrix();
    const Matrix34* drawing = context->viewTransform;
    // The context now points at a local matrix, so the old transform must be back before this
    // function returns.
    context->viewTransform = &figureView;
    list->DrawWorldLine(cache->strideStartPosition, cache->strideEndPosition);
    Manipulator::DrawHandles(drawFlags);
    context->viewTransform = drawing;
    list->End();
    list->Execute();
    // The list ends with this call, and its address must not outlive it.
    displayList = nullptr;
}

void StrideManipulator::OnLButtonDown(std::uint32_t, int, int) {
    RenderInfo* context = ViewContext();
    if (!context || !currentHandle)
        return;
    // The model's z axis in the world, through the grabbed end.
    const Figure* figure = ShownFigure();
    const Matrix34 world = figure ? figure->matrix3 : IdentityMatrix();
    Vec3 axis(0, 0, 1);
    // A direction is only rotated; transforming it as a point would add the figure's position to
    // it.
    world.RotateVector(axis);
    axisDrag.BeginAxis(*context, world.TransformPoint(currentHandle->position), axis);
}

void StrideManipulator::OnMouseMove(std::uint32_t, int x, int y, int) {
    RenderInfo* context = ViewContext();
    if (!context || !currentHandle || !cache)
        return;
    const Figure* figure = ShownFigure();
    // The projector works in the world, as OnLButtonDown set it up. The cache stores figure space,
    // so matrix4 takes the point back below.
    Vec3 moved = axisDrag.PointOnAxis(x, y);
    if (figure)
        moved = figure->matrix4.TransformPoint(moved);
    // Tested before the cache is written, so a bad point leaves both the ends and the rate as they
    // were.
    if (!IsFinite(moved))
        return;
    if (currentHandle->part == kStartHandle)
        cache->strideStartPosition = moved;
    else
        cache->strideEndPosition = moved;
    // The rate follows the new length: 30 frames over a length of 60 give 0.5 frames per unit, and
    // over 120 they give 0.25. The test for 0 avoids a division by zero.
    cache->strideLength = (cache->strideEndPosition - cache->strideStartPosition).Length();
    if (cache->strideLength != 0)
        cache->framesPerUnit = cache->strideFrames / cache->strideLength;
    view->PresentDirtyRect();
    ResetDirtyRectsOfObject(cache, false);
    DrawStrideGuide(*context, 1);
    // The squares must be moved to the new ends before they are drawn.
    LayoutHandles();
    DrawHandles(kDrawHandles);
    view->RenderDirtyRect();
    cache->FillPropertyPanel(kEveryStridePage);
}

void StrideManipulator::OnLButtonUp(std::uint32_t, int, int) {
    if (cache)
        cache->SetModified();
}

void StrideManipulator::Refresh() {
    RenderInfo* context = ViewContext();
    if (!context || !view)
        return;
    // The guide goes first so that the handles end up on top of it.
    DrawStrideGuide(*context, 2);
    // The handles are drawn, not erased, over the guide that was drawn again.
    DrawHandles(kDrawHandles);
    view->PresentWhole();
}

ActionCache* PickStride(CVeskView& view, int x, int y) {
    CVeskDoc* document = view.GetVeskDocument();
    // A root object of another type gives null here, and so no pick.
    auto* cache = document ? dynamic_cast<ActionCache*>(document->GetRootObject()) : nullptr;
    const RenderInfo* context = view.renderInfo;
    if (!cache || !context || !(cache->options & kActionCacheHasStride))
        return nullptr;
    const Matrix34 figureView = FigureViewMatrix(*context, StrideGuideFigure(*context));
    Vec3 start = figureView.TransformPoint(cache->strideStartPosition);
    Vec3 end = figureView.TransformPoint(cache->strideEndPosition);
    // Projecting replaces the view coordinates in start and end with window coordinates, which the
    // tests below compare with the mouse.
    if (!context->ProjectViewPointFinite(start) || !context->ProjectViewPointFinite(end))
        return nullptr;
    const float size = float(ManipulatorHandleSize());
    const float mouseX = float(x), mouseY = float(y);
    auto nearEnd = [&](const Vec3& at) {
        return std::fabs(mouseX - at.x) <= size && std::fabs(mouseY - at.y) <= size;
    };
    if (nearEnd(start) || nearEnd(end))
        return cache;
    float alongX = end.x - start.x, alongY = end.y - start.y;
    const float span = std::hypot(alongX, alongY);
    // When both ends fall on one pixel the direction stays 0, so t is 0 and the range test below
    // rejects the point.
    if (span != 0) {
        alongX /= span;
        alongY /= span;
    }
    // The distance in pixels along the line to the point nearest the mouse. For a line from (10,
    // 10) to (110, 10) and the mouse at (60, 13), t is 50 of a span of 100 and the mouse is 3 off
    // the line.
    const float t = (mouseX - start.x) * alongX + (mouseY - start.y) * alongY;
    // Written as a negation so that a t that is not a number is rejected as well.
    if (!(t > 0 && t < span))
        return nullptr;
    const float offLine =
        std::hypot(mouseX - (start.x + t * alongX), mouseY - (start.y + t * alongY));
    return offLine < size ? cache : nullptr;
}

// The group's translate form: along one of the group's axes, in one of its planes, or freely.
#include "modeler/ui/GroupModeManipulators.h"

#include "foundation/Interrupts.h"
#include "manipulators/BoneModeManipulators.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/WireBox.h"
#include "shell/core/Manipulator.h"

#include <cmath>

namespace {

constexpr int kCursorMoveGroup = 177;
constexpr int kFirstTranslatePlaneHandle = 5;
constexpr int kFirstTranslateAxisHandle = 17;

// How far the window point lies from the handle's centre on the screen; a handle without a
// window position is as far as can be.
float ScreenDistance(const RenderInfo& view, const HitBox& handle, int x, int y) {
    Vec3 window;
    if (!handle.owner ||
        !ProjectHandlePoint(view, handle.owner->GetHandleMatrix(), handle.position, window))
        return 1e30f;
    return std::hypot(window.x - float(x), window.y - float(y));
}

} // namespace

TranslateGroupManipulator::TranslateGroupManipulator(GroupObject* edited, CFigureView* owningView)
    : PivotManipulator(edited, owningView, 23) {
    handles[kPartInsideBox].Set(this, kCursorSystemArrow, kPartInsideBox, kNoPrompt, Vec3(0, 0, 0),
                                false);
    SetUpPlaneAndAxisHandles(kFirstTranslatePlaneHandle, kFirstTranslateAxisHandle,
                             kCursorMoveGroup, kPromptTranslateInXY, kPromptTranslateX);
    SetUpPivotHandles();
    if (group)
        LayoutHandles();
}

void TranslateGroupManipulator::PlaceHandles() {
    if (!group)
        return;
    ComputeBox();
    PlacePlaneAndAxisHandles(kFirstTranslatePlaneHandle, kFirstTranslateAxisHandle);
    LayoutPivotHandles();
}

HitBox* TranslateGroupManipulator::HitTest(int x, int y, int pass) {
    HitBox* pivotHit = PivotManipulator::HitTest(x, y, pass);
    const float pivotDepth = bestDepth;
    const RenderInfo* context = ViewContext();
    if (!group || !context)
        return pivotHit;
    currentHandle = nullptr;
    bestDepth = -1e8f;
    const bool boxHit =
        HitNearerHandle(kFirstTranslateAxisHandle, kFirstTranslateAxisHandle + 5, x, y) ||
        HitNearerHandle(kFirstTranslatePlaneHandle, kFirstTranslatePlaneHandle + 11, x, y);
    // The pivot's handles come first, unless a knob of the box that the mouse is nearer to lies
    // among them: the box of one point or of a flat group puts its knobs a few pixels from the
    // pivot, where they could otherwise never be grabbed.
    if (pivotHit && (!boxHit || ScreenDistance(*context, *pivotHit, x, y) <=
                                    ScreenDistance(*context, *currentHandle, x, y))) {
        currentHandle = pivotHit;
        bestDepth = pivotDepth;
        return currentHandle;
    }
    if (!boxHit)
        HitInsideBox(kPartInsideBox, x, y);
    return currentHandle;
}

void TranslateGroupManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !group)
        return;
    const Matrix34 handleMatrix = GetHandleMatrix();
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        context->viewTransform = &handleMatrix;
        DrawWireBox(list, corners);
        DrawBoxEdgeHandles(handles, kFirstTranslatePlaneHandle, kFirstTranslateAxisHandle, list,
                           drawFlags);
        DrawPivotHandles(drawFlags);
    });
}

void TranslateGroupManipulator::OnLButtonDown(std::uint32_t mouseFlags, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context || !currentHandle || !group)
        return;
    const int part = currentHandle->part;
    lastDragPoint = currentHandle->position;
    if (part == kPartInsideBox) {
        PrepareModel();
        ControlPoint* current = GetCurrentControlPoint();
        depthDrag.Begin(*context, current ? WorldPositionOf(*current) : Vec3(0, 0, 0));
        lastDragPoint = depthDrag.PointAt(x, y);
    } else if (part >= kPartAxisX && part < kPartPlaneXY) {
        axisDrag.BeginAxis(*context, currentHandle->position, GroupAxis(part - kPartAxisX));
    } else if (part >= kPartPlaneXY && part <= kPartPlaneYZ) {
        // XY is crossed by Z, XZ by Y, YZ by X.
        planeDrag.Set(*context, currentHandle->position, GroupAxis(kPartPlaneYZ - part));
    } else {
        PivotManipulator::OnLButtonDown(mouseFlags, x, y);
        return;
    }
    FigureCache* model = Model();
    if (IsModeling() && model) {
        AddUndo(*model, UndoType::Marker);
        AddUndoElement(*model, UndoType::Move, group->controlPoints);
    }
    dragOffset = Vec3(0, 0, 0);
    SetDragInProgress(1);
}

void TranslateGroupManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) {
    if (!currentHandle || !group || !ViewContext())
        return;
    const int part = currentHandle->part;
    Vec3 point;
    if (part == kPartInsideBox)
        point = depthDrag.PointAt(x, y);
    else if (part >= kPartAxisX && part < kPartPlaneXY)
        point = axisDrag.PointOnAxis(x, y);
    else if (part >= kPartPlaneXY && part <= kPartPlaneYZ)
        point = planeDrag.PointUnderMouse(x, y);
    else {
        PivotManipulator::OnMouseMove(mouseFlags, x, y, chorKeys);
        return;
    }
    figureView->SnapVectorToGrid(point);
    const Vec3 step = point - lastDragPoint;
    lastDragPoint = point;
    MoveGroup(step);
    dragOffset += step;
    GroupObject::ShowOffset(dragOffset);
}

void TranslateGroupManipulator::OnLButtonUp(std::uint32_t mouseFlags, int x, int y) {
    if (!currentHandle || !group)
        return;
    const int part = currentHandle->part;
    if (part < kPartInsideBox || part > kPartPlaneYZ) {
        PivotManipulator::OnLButtonUp(mouseFlags, x, y);
        return;
    }
    // The inside of the box ends as the axis and plane drags do: left running, the drag flag
    // would take every later mouse move for a drag's and the fields would keep a stale total.
    GroupObject::ShowOffset(Vec3(0, 0, 0));
    SetDragInProgress(0);
    if (FigureCache* model = Model())
        model->SetModified();
}

// The group's translate form: along one of the group's axes, in one of its planes, or freely.
#include "modeler/GroupModeManipulators.h"

#include "foundation/Interrupts.h"
#include "manipulators/BoneModeManipulators.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/CFigureView.h"
#include "modeler/SculptUndo.h"
#include "render/RenderInfo.h"
#include "render/WireBox.h"

namespace {

// Handle indices 5 to 16 belong to the planes and 17 to 22 to the axes. Together with the lower
// indices they fill the 23 handles asked of the base class, so moving either start means changing
// that count and the ranges in HitTest.
constexpr int kCursorMoveGroup = 177;
constexpr int kPromptTranslateAlongX = 33133;
constexpr int kPromptTranslateInXY = 33136;
constexpr int kFirstTranslatePlaneHandle = 5;
constexpr int kFirstTranslateAxisHandle = 17;

} // namespace

TranslateGroupManipulator::TranslateGroupManipulator(GroupObject* edited, CFigureView* owningView)
    : PivotManipulator(edited, owningView, 23) {
    handles[kPartInsideBox].Set(this, kCursorSystemArrow, kPartInsideBox, kNoPrompt, Vec3(0, 0, 0),
                                false);
    SetUpPlaneAndAxisHandles(kFirstTranslatePlaneHandle, kFirstTranslateAxisHandle,
                             kCursorMoveGroup, kPromptTranslateInXY, kPromptTranslateAlongX);
    SetUpPivotHandles();
    // The manipulator can be built without a group; laying out is then left undone, as the other
    // methods also give up when group is null.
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

// Handles are tried in order of precedence: the pivot's, the axes', the planes', and last the
// inside of the box. The && chain stops at the first hit, so a handle drawn over the box wins over
// the box itself.
HitBox* TranslateGroupManipulator::HitTest(int x, int y, int pass) {
    if (PivotManipulator::HitTest(x, y, pass))
        return currentHandle;
    if (!group || !ViewContext())
        return nullptr;
    if (!HitNearerHandle(kFirstTranslateAxisHandle, kFirstTranslateAxisHandle + 5, x, y) &&
        !HitNearerHandle(kFirstTranslatePlaneHandle, kFirstTranslatePlaneHandle + 11, x, y))
        HitInsideBox(kPartInsideBox, x, y);
    return currentHandle;
}

void TranslateGroupManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !group)
        return;
    // The context is given only the address of this matrix, so it has to stay alive until
    // DrawHandleList returns.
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
    // The first step of a drag is measured from the handle's own place; the inside of the box,
    // which has no such place, replaces this below.
    lastDragPoint = currentHandle->position;
    if (part == kPartInsideBox) {
        PrepareModel();
        // The drag runs at the depth of the current point, or of the world origin when there is
        // none. Starting from the point under the mouse keeps the group from jumping when the box
        // is grabbed far from that depth point.
        ControlPoint* current = GetCurrentControlPoint();
        depthDrag.Begin(*context, current ? WorldPositionOf(*current) : Vec3(0, 0, 0));
        lastDragPoint = depthDrag.PointAt(x, y);
    } else if (part >= kPartAxisX && part < kPartPlaneXY) {
        axisDrag.BeginAxis(*context, currentHandle->position, GroupAxis(part - kPartAxisX));
    } else if (part >= kPartPlaneXY && part <= kPartPlaneYZ) {
        // XY is crossed by Z, XZ by Y, YZ by X.
        planeDrag.Set(*context, currentHandle->position, GroupAxis(kPartPlaneYZ - part));
    } else {
        // Any other part is the base class's drag; returning here keeps the undo records below for
        // moves of the points.
        PivotManipulator::OnLButtonDown(mouseFlags, x, y);
        return;
    }
    FigureCache* model = Model();
    // The whole drag is one undo step: the marker comes first, then the points, recorded before
    // any of them has moved. OnMouseMove records nothing more.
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
    // Snapping the point rather than the step keeps rounding from piling up. A drag that starts at
    // x 3 and gives snapped points 5 and then 10 moves the group by 2 and then by 5; the offset
    // shown is 7, the last point less the first.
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
    // The test needs the inside, axis and plane parts to be numbered as one unbroken run; the
    // press and the move send the same parts outside it to the base class.
    if (part < kPartInsideBox || part > kPartPlaneYZ) {
        PivotManipulator::OnLButtonUp(mouseFlags, x, y);
        return;
    }
    // The inside of the box ends as the axis and plane drags do: left running, the drag flag
    // would take every later mouse move for a drag's and the fields would keep a stale total.
    GroupObject::ShowOffset(Vec3(0, 0, 0));
    SetDragInProgress(0);
    // This happens at every release of such a part, even when the mouse never moved.
    if (FigureCache* model = Model())
        model->SetModified();
}

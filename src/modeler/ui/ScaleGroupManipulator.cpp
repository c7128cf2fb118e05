// The group's scale form: along one, two or all three of the group's axes about its pivot.
#include "modeler/ui/GroupModeManipulators.h"

#include "foundation/Interrupts.h"
#include "manipulators/BoneModeManipulators.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/GroupSavedPositions.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/WireBox.h"
#include "shell/core/ViewBroadcasts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCursorScaleGroupForm = 175;
// The 31 records hold the box corners at 0 to 7, the pivot's four handles after them, the inside
// of the box at 12, the planes at 13 to 24 and the axes at 25 to 30.
constexpr int kInsideScaleBox = 12;
constexpr int kFirstScalePlaneHandle = 13;
constexpr int kFirstScaleAxisHandle = 25;
// A start coordinate this near the pivot's level has no ratio to measure.
constexpr float kSmallestScaleStart = 1e-8f;

} // namespace

ScaleGroupManipulator::ScaleGroupManipulator(GroupObject* edited, CFigureView* owningView)
    : PivotManipulator(edited, owningView, 31) {
    for (int i = 0; i < 8; ++i)
        handles[std::size_t(i)].Set(this, kCursorScaleGroupForm, kPartAllAxes, kPromptScaleAll,
                                    Vec3(0, 0, 0), false);
    handles[kInsideScaleBox].Set(this, kCursorSystemArrow, kPartInsideBox, kNoPrompt, Vec3(0, 0, 0),
                                 false);
    SetUpPlaneAndAxisHandles(kFirstScalePlaneHandle, kFirstScaleAxisHandle, kCursorScaleGroupForm,
                             kPromptScaleInXY, kPromptScaleX);
    SetUpPivotHandles();
    if (group)
        LayoutHandles();
}

// ComputeBox has to come first: the corner, plane and axis handles take their positions from the
// corners, and the pivot handles their distance from the longest edge.
void ScaleGroupManipulator::PlaceHandles() {
    if (!group)
        return;
    ComputeBox();
    for (int i = 0; i < 8; ++i)
        handles[std::size_t(i)].position = corners[i];
    PlacePlaneAndAxisHandles(kFirstScalePlaneHandle, kFirstScaleAxisHandle);
    LayoutPivotHandles();
}

// An axis handle wins over planes and corners whatever the depths. The plane and corner searches
// are stored in separate flags instead of being joined by ||, which would skip the corners after a
// plane hit and miss a nearer one.
HitBox* ScaleGroupManipulator::HitTest(int x, int y, int pass) {
    if (PivotManipulator::HitTest(x, y, pass))
        return currentHandle;
    if (!group || !ViewContext())
        return nullptr;
    if (HitNearerHandle(kFirstScaleAxisHandle, kFirstScaleAxisHandle + 5, x, y))
        return currentHandle;
    // Planes and corners together: the one nearest the eye.
    const bool plane = HitNearerHandle(kFirstScalePlaneHandle, kFirstScalePlaneHandle + 11, x, y);
    const bool corner = HitNearerHandle(0, 8, x, y);
    if (!plane && !corner)
        HitInsideBox(kInsideScaleBox, x, y);
    return currentHandle;
}

void ScaleGroupManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !group)
        return;
    const Matrix34 handleMatrix = GetHandleMatrix();
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        context->viewTransform = &handleMatrix;
        DrawWireBox(list, corners);
        for (int i = 0; i < 8; ++i)
            handles[std::size_t(i)].DrawBox(list, drawFlags);
        DrawBoxEdgeHandles(handles, kFirstScalePlaneHandle, kFirstScaleAxisHandle, list, drawFlags);
        DrawPivotHandles(drawFlags);
    });
}

// Picks the projector for the part: a line through the pivot for one axis or a corner, a plane
// through it for two axes. The inside of the box starts nothing, and the move and button-up
// handlers return early for it as well.
void ScaleGroupManipulator::OnLButtonDown(std::uint32_t mouseFlags, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context || !currentHandle || !group)
        return;
    const int part = currentHandle->part;
    const Vec3 pivot = GetGroupPivot();
    if (part == kPartInsideBox)
        return;
    if (part >= kPartAxisX && part < kPartPlaneXY) {
        axisDrag.BeginAxis(*context, pivot, GroupAxis(part - kPartAxisX));
    } else if (part >= kPartPlaneXY && part < kPartAllAxes) {
        // XY is crossed by Z, XZ by Y, YZ by X.
        planeDrag.Set(*context, pivot, GroupAxis(kPartPlaneXY + 2 - part));
    } else if (part == kPartAllAxes) {
        // A corner slides along the line from the pivot through itself, so its distances along the
        // three axes change in the same proportion.
        axisDrag.BeginAxis(*context, pivot, currentHandle->position - pivot);
    } else {
        PivotManipulator::OnLButtonDown(mouseFlags, x, y);
        return;
    }
    grabStart = currentHandle->position;
    // The grabbed handle's place in group coordinates is the divisor for the factors in
    // OnMouseMove and stays fixed throughout the drag.
    grabLocal = group->GetInverseMatrix().TransformPoint(grabStart);
    savedMaxEdge = maxEdge;
    BeginScale();
    SetDragInProgress(1);
    SelectPropertyPage(kGroupPage);
}

// Each factor is the mouse's coordinate over the handle's starting one: a handle grabbed at x = 2
// and dragged to 3 gives 1.5. Crossing to the other side of the pivot makes the factor negative.
// Factors are totals since button down, not steps.
void ScaleGroupManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) {
    if (!currentHandle || !group || !ViewContext())
        return;
    const int part = currentHandle->part;
    if (part == kPartInsideBox)
        return;
    Vec3 point;
    if ((part >= kPartAxisX && part < kPartPlaneXY) || part == kPartAllAxes)
        point = axisDrag.PointOnAxis(x, y);
    else if (part >= kPartPlaneXY && part < kPartAllAxes)
        point = planeDrag.PointUnderMouse(x, y);
    else {
        PivotManipulator::OnMouseMove(mouseFlags, x, y, chorKeys);
        return;
    }
    const Vec3 q = group->GetInverseMatrix().TransformPoint(point);
    const Vec3& s = grabLocal;
    const int planeXY = kPartPlaneXY, planeXZ = kPartPlaneXY + 1, planeYZ = kPartPlaneXY + 2;
    // A plane handle drives both axes of its plane, so XY sets x and y and leaves z at 1.
    const bool alongX = part == kPartAxisX || part == planeXY || part == planeXZ;
    const bool alongY = part == kPartAxisX + 1 || part == planeXY || part == planeYZ;
    const bool alongZ = part == kPartAxisX + 2 || part == planeXZ || part == planeYZ;
    const bool corner = part == kPartAllAxes;
    Vec3 f(1, 1, 1);
    // An axis that is not dragged, or whose starting coordinate is practically zero, keeps the
    // factor 1. This avoids a division by zero when a flat group has a corner level with the
    // pivot.
    if ((alongX || corner) && std::fabs(s.x) > kSmallestScaleStart)
        f.x = q.x / s.x;
    if ((alongY || corner) && std::fabs(s.y) > kSmallestScaleStart)
        f.y = q.y / s.y;
    if ((alongZ || corner) && std::fabs(s.z) > kSmallestScaleStart)
        f.z = q.z / s.z;
    // Shift makes a plane drag uniform by giving both axes the larger factor: 1.2 and 1.5 both
    // become 1.5. The comparison is signed, so -2 and 0.5 become 0.5. Single axes and corners are
    // unaffected.
    if (Host().IsShiftDown()) {
        if (part == planeXY)
            f.x = f.y = std::max(f.x, f.y);
        else if (part == planeXZ)
            f.x = f.z = std::max(f.x, f.z);
        else if (part == planeYZ)
            f.y = f.z = std::max(f.y, f.z);
    }
    ScaleGroup(f);
    GroupObject::ShowScale(f);
}

void ScaleGroupManipulator::OnLButtonUp(std::uint32_t mouseFlags, int x, int y) {
    if (!currentHandle || !group)
        return;
    const int part = currentHandle->part;
    if (part == kPartInsideBox)
        return;
    // The inside of the box has already returned, so the parts below the X axis are the pivot and
    // its turns, which the base class finishes.
    if (part < kPartAxisX || part > kPartAllAxes) {
        PivotManipulator::OnLButtonUp(mouseFlags, x, y);
        return;
    }
    // The scale fields rest at 1, the factor that changes nothing, where the offset and rotate
    // fields rest at 0.
    GroupObject::ShowScale(Vec3(1, 1, 1));
    FreeSavedCPPositions();
    SetDragInProgress(0);
    if (FigureCache* model = Model())
        model->SetModified();
}

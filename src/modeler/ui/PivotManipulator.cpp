// The pivot handles of the group's mode forms: moving the pivot and turning the frame.
#include "modeler/ui/PivotManipulator.h"

#include "app/SchemeItems.h"
#include "manipulators/BoneModeManipulators.h"
#include "manipulators/DragGeometry.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/FigureRefresh.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

constexpr int kCursorPivotHandles = 166;

} // namespace

// Walks the chain of open documents and the views of each, so a group shown in several windows
// yields one manipulator per matching view. Heads without a figureView are left out, which lets
// RotateHandlesInAllViews use that pointer unchecked. The result is empty when no view edits the
// group.
std::vector<GroupManipulator*> GroupManipulatorsOf(const GroupObject* group) {
    std::vector<GroupManipulator*> found;
    for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
        for (CVeskView* shown : VeskViewsOf(*open))
            if (auto* head = dynamic_cast<GroupManipulator*>(shown->HeadManipulator()))
                if (head->group == group && head->figureView)
                    found.push_back(head);
    return found;
}

PivotManipulator::PivotManipulator(GroupObject* edited, CFigureView* owningView, int handleRecords)
    : GroupManipulator(edited, owningView, handleRecords) {}

// The constructors of the derived forms call this, not the PivotManipulator constructor:
// GetBoxHandleCount is pure virtual and has no override to reach until the derived constructor
// runs.
void PivotManipulator::SetUpPivotHandles() {
    const int n = GetBoxHandleCount();
    handles[std::size_t(n)].Set(this, kCursorPivotHandles, kPartPivot, kPromptTranslatePivot,
                                Vec3(0, 0, 0), false);
    // The part number doubles as the offset from the pivot's handle, and the three rotate prompts
    // must be consecutive: part 1 gets kPromptRotateAboutX, part 3 gets that plus 2.
    for (int part = kPartTurnX; part <= kPartTurnZ; ++part)
        handles[std::size_t(n + part)].Set(this, kCursorPivotHandles, part,
                                           kPromptRotateAboutX - 1 + part, Vec3(0, 0, 0), false);
}

// Reads maxEdge, so the forms run ComputeBox before this. Each turn handle sits off the axis it
// turns about, since a point on that axis would not move with the turn. A longest edge of 8 puts
// the handles 2 units out along the group's axes.
void PivotManipulator::LayoutPivotHandles() {
    if (!group)
        return;
    const int n = GetBoxHandleCount();
    const float d = maxEdge * 0.25f;
    const Matrix34& frame = group->transform;
    handles[std::size_t(n)].position = GetGroupPivot();
    handles[std::size_t(n + 1)].position = frame.TransformPoint(Vec3(0, d, 0));
    handles[std::size_t(n + 2)].position = frame.TransformPoint(Vec3(0, 0, d));
    handles[std::size_t(n + 3)].position = frame.TransformPoint(Vec3(d, 0, 0));
}

void PivotManipulator::DrawPivotHandles(std::uint32_t drawFlags) {
    if (!displayList || !group)
        return;
    DrawAxisLine(drawFlags, Vec3(1, 0, 0), kSchemeXAxis);
    DrawAxisLine(drawFlags, Vec3(0, 1, 0), kSchemeYAxis);
    DrawAxisLine(drawFlags, Vec3(0, 0, 1), kSchemeZAxis);
    const int n = GetBoxHandleCount();
    handles[std::size_t(n)].DrawBox(*displayList, drawFlags);
    // The colour names the axis a handle turns about, not the one it sits on: the box at the tip
    // of Y wears the X colour.
    handles[std::size_t(n + 1)].DrawColoredBox(*displayList, drawFlags, kSchemeXAxis);
    handles[std::size_t(n + 2)].DrawColoredBox(*displayList, drawFlags, kSchemeYAxis);
    handles[std::size_t(n + 3)].DrawColoredBox(*displayList, drawFlags, kSchemeZAxis);
}

// Larger depths are nearer the eye. bestDepth is not reset here, so successive calls compete with
// one another and a later range wins by being strictly nearer. Callers that want a fresh search
// must reset it first, as HitTest does.
bool PivotManipulator::HitNearerHandle(int first, int last, int x, int y) {
    const RenderInfo* context = ViewContext();
    if (!context)
        return false;
    bool hit = false;
    for (int i = first; i <= last && i < int(handles.size()); ++i) {
        float depth = 0;
        if (handles[std::size_t(i)].HitTest(*context, x, y, depth) && depth > bestDepth) {
            bestDepth = depth;
            currentHandle = &handles[std::size_t(i)];
            hit = true;
        }
    }
    return hit;
}

// Integer division groups the records: plane handles 0 to 3 become XY, 4 to 7 XZ and 8 to 11 YZ,
// while axis handles go in pairs. The prompts of each kind must be consecutive in the same order
// as the parts.
void PivotManipulator::SetUpPlaneAndAxisHandles(int firstPlane, int firstAxis, int cursor,
                                                int firstPlanePrompt, int firstAxisPrompt) {
    for (int i = 0; i < 12; ++i) {
        const int part = kPartPlaneXY + i / 4;
        handles[std::size_t(firstPlane + i)].Set(
            this, cursor, part, firstPlanePrompt + part - kPartPlaneXY, Vec3(0, 0, 0), false);
    }
    for (int i = 0; i < 6; ++i) {
        const int part = kPartAxisX + i / 2;
        handles[std::size_t(firstAxis + i)].Set(
            this, cursor, part, firstAxisPrompt + part - kPartAxisX, Vec3(0, 0, 0), false);
    }
}

// The corners must be current. The positions are copied index for index, so their order has to
// match the parts given out in SetUpPlaneAndAxisHandles.
void PivotManipulator::PlacePlaneAndAxisHandles(int firstPlane, int firstAxis) {
    Vec3 planes[12], axisHandles[6];
    PlaceBoxHandlePositions(corners, planes, axisHandles);
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(firstPlane + i)].position = planes[i];
    for (int i = 0; i < 6; ++i)
        handles[std::size_t(firstAxis + i)].position = axisHandles[i];
}

// A hit replaces the current handle and bestDepth without comparing depths, so the forms try it
// last, when no handle was hit.
bool PivotManipulator::HitInsideBox(int inside, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context)
        return false;
    const Matrix34 handleMatrix = GetHandleMatrix();
    const Matrix34* drawing = context->viewTransform;
    context->viewTransform = &handleMatrix;
    float depth = 0;
    const bool hit = HitTestProjectedBox(*context, x, y, depth, corners);
    // The context must get its former transform back before returning, hit or miss, because
    // handleMatrix is a local that dies with this call.
    context->viewTransform = drawing;
    if (hit) {
        currentHandle = &handles[std::size_t(inside)];
        bestDepth = depth;
    }
    return hit;
}

// Starts each search afresh: the current handle is cleared and bestDepth drops to -1e8, below the
// depths a hit is expected to give. The derived forms call this first and carry on from that state
// when it finds nothing.
HitBox* PivotManipulator::HitTest(int x, int y, int) {
    currentHandle = nullptr;
    bestDepth = -1e8f;
    const RenderInfo* context = ViewContext();
    if (!context || !group || int(handles.size()) < GetHandleCount())
        return nullptr;
    const int n = GetBoxHandleCount();
    float depth = 0;
    if (handles[std::size_t(n)].HitTest(*context, x, y, depth)) {
        currentHandle = &handles[std::size_t(n)];
        bestDepth = depth;
        return currentHandle;
    }
    HitNearerHandle(n + 1, n + 3, x, y);
    return currentHandle;
}

Vec3 PivotManipulator::GroupAxis(int axis) const {
    Vec3 unit(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    if (group)
        group->transform.RotateVector(unit);
    return unit;
}

void PivotManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context || !currentHandle || !group)
        return;
    const int part = currentHandle->part;
    if (part == kPartPivot) {
        depthDrag.Begin(*context, GetGroupPivot());
        // Starting from the point under the mouse, not the handle's centre, keeps an off-centre
        // grab from jumping the pivot to the cursor.
        lastDragPoint = depthDrag.PointAt(x, y);
        // The Offset fields show this drag's own total.
        dragOffset = Vec3(0, 0, 0);
        group->options |= kGroupHasMatrix;
    } else if (part >= kPartTurnX && part <= kPartTurnZ) {
        turnDrag.BeginSphere(*context, GetGroupPivot(), GroupAxis(part - 1),
                             currentHandle->position, true);
        // The moves of a turn work from this frame, so each one replaces the previous turn instead
        // of adding to it.
        savedMatrix = group->transform;
        group->options |= kGroupHasMatrix;
    }
    SelectPropertyPage(kGroupPage);
}

void PivotManipulator::OnMouseMove(std::uint32_t, int x, int y, int) {
    if (!currentHandle || !group || !ViewContext())
        return;
    const int part = currentHandle->part;
    if (part == kPartPivot) {
        Vec3 point = depthDrag.PointAt(x, y);
        figureView->SnapVectorToGrid(point);
        const Vec3 step = point - lastDragPoint;
        lastDragPoint = point;
        MovePivot(step);
        const int n = GetBoxHandleCount();
        // All four handles shift by the pivot's step, which keeps the axis tips at their distance
        // from it without a new layout.
        for (int i = n; i <= n + 3; ++i)
            handles[std::size_t(i)].position += step;
        dragOffset += step;
        GroupObject::ShowOffset(dragOffset);
    } else if (part >= kPartTurnX && part <= kPartTurnZ) {
        // The mouse point is read in the frame saved at button down, not the one already turned.
        // No start angle is taken off, unlike in the ring drags, so this angle is the whole turn.
        const Vec3 q = savedMatrix.InverseRigid().TransformPoint(turnDrag.SpherePoint(x, y));
        const float degrees = RingAngleDegrees(part - kPartTurnX, q);
        Matrix34 turn;
        Vec3 shown(0, 0, 0);
        if (part == kPartTurnX) {
            turn = RotationX(degrees / kDegreesPerRadian);
            shown.x = 0 - degrees;
        } else if (part == kPartTurnY) {
            turn = RotationY(degrees / kDegreesPerRadian);
            shown.y = 0 - degrees;
        } else {
            turn = RotationZ(degrees / kDegreesPerRadian);
            shown.z = 0 - degrees;
        }
        // Shown negated; 0 minus keeps a turn of nothing from showing as -0.
        GroupObject::ShowRotate(shown);
        // With the turn on the right it acts in the group's own coordinates first, so the frame
        // turns about its own axis and keeps its position.
        group->transform = MultiplyMatrix(savedMatrix, turn);
        // PlaceHandles is used here because the rotate form's LayoutHandles would also reset its
        // running rotation.
        PlaceHandlesInAllViews();
    }
    RedrawGroupStep();
}

void PivotManipulator::OnLButtonUp(std::uint32_t, int, int) {
    if (!group)
        return;
    const bool movedPivot = currentHandle && currentHandle->part == kPartPivot;
    GroupObject::ShowRotate(Vec3(0, 0, 0));
    // A pivot drag leaves no running total behind, as the group's own drags do not.
    if (movedPivot)
        GroupObject::ShowOffset(Vec3(0, 0, 0));
    // The virtual call reaches the form's own layout, which replaces the positions the drag moved
    // step by step with ones computed from the group.
    LayoutHandles();
    RedrawGroupStep();
    group->SetModified();
}

void PivotManipulator::PlaceHandlesInAllViews() {
    for (GroupManipulator* shown : GroupManipulatorsOf(group))
        shown->PlaceHandles();
}

void PivotManipulator::RedrawGroupStep() {
    RedrawGroupViews(group);
}

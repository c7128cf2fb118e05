// The standard handles of a control-point group: box, corners, translate handle and axis lines.
#include "modeler/ui/GroupManipulator.h"

#include "animation/GroupMuscleKeys.h"
#include "animation/MuscleChannel.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "foundation/Interrupts.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ModelLists.h"
#include "modeler/GroupSavedPositions.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/FigureRefresh.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"
#include "render/interactive/WireBox.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/core/WindowCoordinates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int kCursorBiasHandle = 173;
constexpr int kCursorScaleGroup = 175;
constexpr int kCursorTranslateGroup = 177;
// A one-point group's handle is hit within this many pixels of the point.
constexpr float kSinglePointHitRadius = 8;
// The box shows its corners when it spans more than this many handle sizes.
constexpr float kBoxHandleSizes = 5;
// A grabbed corner this close to the group frame's x = 0 plane has no scale to measure.
constexpr float kSmallestGrabbedX = 1e-8f;

// The pivot is the translation column of the group matrix, so the group's turn and scale stay as
// they are.
void SetGroupPivot(GroupObject& group, const Vec3& pivot) {
    group.transform.row[0].w = pivot.x;
    group.transform.row[1].w = pivot.y;
    group.transform.row[2].w = pivot.z;
}

void SetSchemeColour(GAObjectRef& colour, int item) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    colour.SetColorBytes(bytes);
}

// The views' group manipulators of `group`, this one's included.
template <class Visit> void ForEachGroupManipulatorOf(const GroupObject* group, Visit visit) {
    // Visits a view when its head manipulator is a group manipulator on the same group; one
    // further down the view's chain is not found. The cast also covers forms derived from this
    // class.
    for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument) {
        for (CVeskView* shown : VeskViewsOf(*open)) {
            auto* figureView = dynamic_cast<CFigureView*>(shown);
            auto* head = dynamic_cast<GroupManipulator*>(shown->HeadManipulator());
            if (figureView && head && head->group == group)
                visit(*figureView, *head);
        }
    }
}

} // namespace

// With t the tangent of the angle, the result is 90 * t / (t + 1): 0 gives 0, 45 gives 45, 60
// gives about 57. Callers must pass an angle of at most 90 degrees, since past it t turns negative
// and t + 1 reaches zero at 135.
float WarpAngleBetween(Vec3 a, Vec3 b) {
    // A zero vector is left as it is; its dot product is then 0 and the answer 90, with no
    // division by zero.
    if (a.Length() > 0)
        a = a * (1 / a.Length());
    if (b.Length() > 0)
        b = b * (1 / b.Length());
    const float c = a.Dot(b);
    // At a right angle the warp tends to 90; rounding may push 1 - c^2 below 0.
    if (std::fabs(c) < 1e-6f)
        return 90;
    const float t = std::sqrt(std::max(0.0f, 1 - c * c)) / c;
    return t / (t + 1) * 90;
}

// The same curve as WarpAngleBetween, taken from an angle instead of two vectors: 90 - 90 / (t +
// 1) equals 90 * t / (t + 1). So 45 stays 45 and 30 becomes about 33.
float WarpTangentAngle(float degrees) {
    return 90 - 90 / (std::tan(degrees / kDegreesPerRadian) + 1);
}

GroupManipulator::GroupManipulator(GroupObject* edited, CFigureView* owningView)
    : Manipulator(edited, owningView), group(edited), figureView(owningView) {
    singlePoint = edited && edited->controlPoints && !edited->controlPoints->next ? 1 : 0;
    handles.resize(std::size_t(GetHandleCount()));
    // Counts the eight corners though the vector holds more records; HitTest and DrawHandles deal
    // with the bias and translate handles themselves.
    handleCount = 8;
    for (int i = 0; i < 8; ++i)
        handles[std::size_t(i)].Set(this, kCursorScaleGroup, kPartCorner, kPromptScaleGroup,
                                    Vec3(0, 0, 0), false);
    handles[kInBiasHandle].Set(this, kCursorBiasHandle, kPartInBias, kPromptBias, Vec3(0, 0, 0),
                               false);
    handles[kOutBiasHandle].Set(this, kCursorBiasHandle, kPartOutBias, kPromptBias, Vec3(0, 0, 0),
                                false);
    handles[kTranslateHandle].Set(this, kCursorTranslateGroup, kPartTranslate, kPromptMovePoints,
                                  Vec3(0, 0, 0), false);
    if (group)
        LayoutHandles();
}

// Sizes the records without filling or placing them, so the form that uses this constructor has to
// do both. Here the handle count covers all the records.
GroupManipulator::GroupManipulator(GroupObject* edited, CFigureView* owningView, int handleRecords)
    : Manipulator(edited, owningView), group(edited), figureView(owningView) {
    handles.resize(std::size_t(handleRecords));
    handleCount = handleRecords;
}

// Null without a group or when the group's parent is not a figure cache, so callers test the
// result before using it.
FigureCache* GroupManipulator::Model() const {
    return group ? dynamic_cast<FigureCache*>(group->GetParent()) : nullptr;
}

// Called before posed positions are read or muscle keys are changed. Without a figure view it does
// nothing and returns false.
bool GroupManipulator::PrepareModel() const {
    return figureView && figureView->PrepareFigureForView();
}

bool GroupManipulator::IsModeling() const {
    return figureView && figureView->IsInViewMode(kViewModeModeling);
}

// Null outside Muscle mode, which lets the editing methods use the result as their mode test as
// well as the action to key.
Action* GroupManipulator::MuscleAction() const {
    if (!figureView || !figureView->IsInViewMode(kViewModeMuscle))
        return nullptr;
    CFigureDoc* document = figureView->GetFigureDocument();
    return document ? document->GetCurrentAction() : nullptr;
}

// The view time is cut to a whole frame: 12.7 gives 12. MoveGroup passes the uncut time instead.
int GroupManipulator::MuscleFrame() const {
    return figureView ? int(figureView->GetViewTime()) : 1;
}

bool GroupManipulator::IsActiveView() const {
    return view && ActiveVeskView() == view;
}

Vec3 GroupManipulator::WorldPositionOf(ControlPoint& point) {
    return point.PosedPosition();
}

Vec3 GroupManipulator::GetGroupPivot() const {
    if (!group)
        return Vec3(0, 0, 0);
    const Matrix34& g = group->transform;
    return Vec3(g.row[0].w, g.row[1].w, g.row[2].w);
}

void GroupManipulator::MovePivot(const Vec3& offset) {
    if (group)
        SetGroupPivot(*group, GetGroupPivot() + offset);
}

void GroupManipulator::ComputeBox() {
    const RenderInfo* context = ViewContext();
    if (!group || !context)
        return;
    PrepareModel();
    group->GetBoxCorners(context->HorizontalScale(), corners);
    // The pivot belongs to the group, which several views may show, so only the active view places
    // it. The mark keeps later box computations from moving it again.
    if (!(group->options & (kGroupHasMatrix | kGroupPivotPlaced)) && IsActiveView()) {
        // Corners 0 and 6 are diagonal opposites, so their midpoint is the centre: (0,0,0) and
        // (4,2,6) give (2,1,3).
        SetGroupPivot(*group, (corners[0] + corners[6]) * 0.5f);
        group->options |= kGroupPivotPlaced;
    }
    // The three edges that meet at corner 6. The longest sets the length of the axis lines.
    const float edges[3] = {(corners[2] - corners[6]).Length(), (corners[5] - corners[6]).Length(),
                            (corners[7] - corners[6]).Length()};
    maxEdge = *std::max_element(edges, edges + 3);
    minEdge = *std::min_element(edges, edges + 3);
}

// A group of several points puts the eight corner handles on its box. A one-point group has no
// box: its translate handle and its pivot both go to the point, whatever the pivot options say.
void GroupManipulator::PlaceHandles() {
    if (!group)
        return;
    if (!singlePoint) {
        ComputeBox();
        for (int i = 0; i < 8; ++i)
            handles[std::size_t(i)].position = corners[i];
        return;
    }
    PrepareModel();
    if (!group->controlPoints)
        return;
    const Vec3 point = WorldPositionOf(*group->controlPoints->item);
    handles[kTranslateHandle].position = point;
    SetGroupPivot(*group, point);
}

void GroupManipulator::LayoutHandles() {
    PlaceHandles();
    // Unlike the box's own test this one ignores the placed mark: every layout in the active
    // view re-centres the pivot of a group that has none of its own.
    if (group && !(group->options & kGroupHasMatrix) && !singlePoint && IsActiveView()) {
        SetGroupPivot(*group, (corners[0] + corners[6]) * 0.5f);
        group->options |= kGroupPivotPlaced;
    }
    // Hiding comes first because placing only clears the passive mark; otherwise a side without a
    // neighbour would keep the handle of the former current point.
    HideBiasHandles();
    PlaceBiasHandlesOfCurrentPoint();
}

Matrix34 GroupManipulator::GetHandleMatrix() const {
    const RenderInfo* context = ViewContext();
    return context ? context->worldToView : IdentityMatrix();
}

// The group's matrix is applied first and the view's after it, so this takes points in the group's
// frame, while GetHandleMatrix takes world positions.
Matrix34 GroupManipulator::GetAxisMatrix() const {
    return group ? MultiplyMatrix(GetHandleMatrix(), group->transform) : GetHandleMatrix();
}

// Compares the larger of the box's width and height in the window: with a handle size of 6 it must
// exceed 30, so a box 40 wide and 2 high passes. One corner that fails to project makes the answer
// false.
bool GroupManipulator::IsBoxLargeEnough() const {
    const RenderInfo* context = ViewContext();
    if (!context)
        return false;
    const Matrix34 handleMatrix = GetHandleMatrix();
    float left = 1e30f, right = -1e30f, top = 1e30f, bottom = -1e30f;
    for (int i = 0; i < 8; ++i) {
        Vec3 window;
        if (!ProjectHandlePoint(*context, handleMatrix, handles[std::size_t(i)].position, window))
            return false;
        left = std::min(left, window.x);
        right = std::max(right, window.x);
        top = std::min(top, window.y);
        bottom = std::max(bottom, window.y);
    }
    return kBoxHandleSizes * float(ManipulatorHandleSize()) < std::max(right - left, bottom - top);
}

// Tries the handles in order of precedence: the point of a one-point group, the bias handles, the
// corners, and last the box itself. The result stays in currentHandle, which the mouse methods
// work from.
HitBox* GroupManipulator::HitTest(int x, int y, int pass) {
    currentHandle = nullptr;
    // Greater depth wins, so the start value lies far below any depth expected from a handle.
    bestDepth = -1e8f;
    RenderInfo* context = ViewContext();
    if (!context || !group || int(handles.size()) < GetHandleCount())
        return nullptr;
    const Matrix34 handleMatrix = GetHandleMatrix();
    if (singlePoint) {
        Vec3 window;
        if (ProjectHandlePoint(*context, handleMatrix, handles[kTranslateHandle].position,
                               window) &&
            std::hypot(window.x - float(x), window.y - float(y)) < kSinglePointHitRadius) {
            currentHandle = &handles[kTranslateHandle];
            bestDepth = window.z;
            return currentHandle;
        }
    }
    for (int index : {int(kInBiasHandle), int(kOutBiasHandle)}) {
        float depth = 0;
        HitBox& handle = handles[std::size_t(index)];
        if (handle.HitTest(*context, x, y, depth) && depth > bestDepth) {
            currentHandle = &handle;
            bestDepth = depth;
        }
    }
    // A one-point group has no box to test, and a bias handle takes precedence over a corner or
    // the box under the same pixel.
    if (singlePoint || currentHandle)
        return currentHandle;
    // Corners are tested under the same condition as they are drawn, so a hidden corner cannot be
    // grabbed.
    if (IsBoxLargeEnough()) {
        if (HitBox* corner = Manipulator::HitTest(x, y, pass))
            return corner;
    }
    // The box test works with the context's matrix, which is pointed at a local one for the call.
    // It must be put back before returning, or the context would keep a pointer to a dead
    // variable.
    const Matrix34* drawing = context->viewTransform;
    context->viewTransform = &handleMatrix;
    float depth = 0;
    if (HitTestProjectedBox(*context, x, y, depth, corners)) {
        // A hit on the box counts as the translate handle, so the group can be dragged by its box.
        currentHandle = &handles[kTranslateHandle];
        bestDepth = depth;
    }
    context->viewTransform = drawing;
    return currentHandle;
}

// Runs from the pivot along one axis of the group's frame for a quarter of the longest edge: 2
// units for an edge of 8 if the group matrix has no scale. Erasing draws the same line in the
// background colour.
void GroupManipulator::DrawAxisLine(std::uint32_t drawFlags, const Vec3& axis, int schemeIndex) {
    const RenderInfo* context = ViewContext();
    if (!displayList || !context)
        return;
    GAObjectRef colour;
    SetSchemeColour(colour, (drawFlags & kDrawErase) ? kSchemeBackground : schemeIndex);
    const Matrix34 handleMatrix = GetHandleMatrix();
    Vec3 from, to;
    if (ProjectHandlePoint(*context, handleMatrix, GetGroupPivot(), from) &&
        ProjectHandlePoint(*context, handleMatrix,
                           group->transform.TransformPoint(axis * (maxEdge * 0.25f)), to))
        displayList->DrawLineColored(from, to, &colour);
}

void GroupManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    GADriver* driver = GetApp().Driver;
    if (!context || !driver || !group)
        return;
    std::unique_ptr<DisplayList> list(driver->NewDisplayList(context, 0));
    if (!list)
        return;
    // DrawAxisLine and DrawBiasHandles draw into this list through the member. The list is owned
    // by this call, so the member is cleared at the end before the list is destroyed.
    displayList = list.get();
    list->BeginLines();
    GAObjectRef colour;
    SetSchemeColour(colour, (drawFlags & kDrawErase) ? kSchemeBackground : kSchemeManipulators);
    list->SetColor(&colour);
    const Matrix34 handleMatrix = GetHandleMatrix();
    const Matrix34* drawing = context->viewTransform;
    context->viewTransform = &handleMatrix;
    if (!singlePoint) {
        DrawWireBox(*list, corners);
        if (IsBoxLargeEnough())
            Manipulator::DrawHandles(drawFlags);
        DrawAxisLine(drawFlags, Vec3(1, 0, 0), kSchemeXAxis);
        DrawAxisLine(drawFlags, Vec3(0, 1, 0), kSchemeYAxis);
        DrawAxisLine(drawFlags, Vec3(0, 0, 1), kSchemeZAxis);
    }
    // Outside the test for several points, because a one-point group shows its bias handles too.
    DrawBiasHandles(drawFlags);
    context->viewTransform = drawing;
    list->End();
    list->Execute();
    displayList = nullptr;
}

void GroupManipulator::OnLButtonDown(std::uint32_t mouseFlags, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context || !currentHandle || !group)
        return;
    if (currentHandle->part == kPartCorner) {
        const Vec3 pivot = GetGroupPivot();
        // The corner is dragged along the line from the pivot through it, so the pointer's
        // distance along that line gives the scale.
        axisDrag.BeginAxis(*context, pivot, currentHandle->position - pivot);
        grabStart = currentHandle->position;
        savedMaxEdge = maxEdge;
        // Saves the state that each mouse move scales from, so it must run before the first
        // ScaleGroup.
        BeginScale();
        SelectPropertyPage(kGroupPage);
        grabLocal = group->GetInverseMatrix().TransformPoint(grabStart);
    } else if (currentHandle->part == kPartTranslate) {
        // Recorded once, before a point moves; the mouse moves that follow add no undo elements.
        RecordMoveStep();
        PrepareModel();
        ControlPoint* current = GetCurrentControlPoint();
        const Vec3 start = current ? WorldPositionOf(*current) : Vec3(0, 0, 0);
        // The drag starts at the current point, or at the world origin when there is none.
        depthDrag.Begin(*context, start);
        lastDragPoint = depthDrag.PointAt(x, y);
        dragOffset = Vec3(0, 0, 0);
    } else if (currentHandle->part == kPartInBias || currentHandle->part == kPartOutBias) {
        BeginBiasDrag(mouseFlags);
        SelectPropertyPage(kGroupPage);
    }
    SetDragInProgress(1);
}

void GroupManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int) {
    if (!currentHandle || !group || !ViewContext())
        return;
    if (currentHandle->part == kPartTranslate) {
        Vec3 point = depthDrag.PointAt(x, y);
        figureView->SnapVectorToGrid(point);
        // Each step is the difference between successive drag points, so the steps add up to the
        // whole way from the grab and dragOffset shows that total.
        const Vec3 step = point - lastDragPoint;
        lastDragPoint = point;
        MoveGroup(step);
        dragOffset += step;
        GroupObject::ShowOffset(dragOffset);
        return;
    }
    if (currentHandle->part == kPartInBias || currentHandle->part == kPartOutBias) {
        DragBias(mouseFlags, x, y);
        RedrawGroupViews(group);
    } else if (currentHandle->part == kPartCorner) {
        // The drag line passes through the pivot, the origin of the group's frame, so one
        // coordinate is enough: grabbed at x = 2 and now at 3, the factor is 1.5 on every axis.
        const Vec3 local = group->GetInverseMatrix().TransformPoint(axisDrag.PointOnAxis(x, y));
        const float factor =
            std::fabs(grabLocal.x) <= kSmallestGrabbedX ? 1.0f : local.x / grabLocal.x;
        // The scaling draws the views.
        ScaleGroup(Vec3(factor, factor, factor));
    }
}

void GroupManipulator::OnLButtonUp(std::uint32_t, int, int) {
    if (currentHandle && currentHandle->part == kPartCorner) {
        // The panel goes back to its neutral values, 1 for scale and 0 for offset, and the
        // positions saved by BeginScale are released.
        GroupObject::ShowScale(Vec3(1, 1, 1));
        FreeSavedCPPositions();
    } else if (currentHandle && currentHandle->part == kPartTranslate) {
        GroupObject::ShowOffset(Vec3(0, 0, 0));
    }
    SetDragInProgress(0);
    if (FigureCache* model = Model())
        model->SetModified();
}

// Returns 1 when the command was carried out, and 0 when it has no direction or there is no group
// or context.
int GroupManipulator::Nudge(int commandId) {
    const RenderInfo* context = ViewContext();
    Vec3 step = NudgeDirection(commandId);
    if (!context || !group || step.Equals(Vec3(0, 0, 0)))
        return 0;
    // Grid snapping takes precedence over Control. Without it a plain step is divided by the
    // view's scale, so at scale 4 a step of 1 becomes 0.25, while Control keeps the full unit.
    if (GetApp().HasFlag(kAppSnapToGrid))
        step = step * context->GetGridSpacing();
    else if (!Host().IsControlDown())
        step = step * (1 / context->HorizontalScale());
    // Only the view's turn: its translation would throw the group across the scene.
    context->viewToWorld.RotateVector(step);
    if (Host().IsShiftDown()) {
        BeginScale();
        // Turns the step into a percentage about 1: 1 gives 1.01, -1 gives 0.99, and an axis
        // without a step keeps 1.
        ScaleGroup((step + Vec3(100, 100, 100)) * 0.01f);
        FreeSavedCPPositions();
    } else {
        MoveGroup(step);
    }
    GroupObject::ShowOffset(Vec3(0, 0, 0));
    return 1;
}

// Moves the points themselves in Modeling mode and keys the offset in Muscle mode. The caches are
// invalidated before the handles are updated, since Muscle views read their handle positions from
// the points again.
void GroupManipulator::MoveGroup(const Vec3& offset) {
    if (!group)
        return;
    PrepareModel();
    if (IsModeling()) {
        TranslateCPList(group->controlPoints, offset);
        MovePivot(offset);
    } else if (Action* action = MuscleAction()) {
        SetMuscleKeysForList(GroupMuscleKeyOwner(action), group->controlPoints, offset,
                             figureView->GetViewTime(), action, true);
        // In Muscle mode the points are only keyed, so a group that is not temporary keeps its
        // pivot.
        if (group->options & kGroupTemporary)
            MovePivot(offset);
    }
    group->InvalidateCPs(kViewModeModeling);
    OffsetHandlesInAllViews(offset, 0, GetHandleCount() - 1);
    if (GetCurrentControlPoint())
        PlaceBiasHandles();
    if (FigureCache* model = Model())
        model->SetModified();
    RedrawGroup();
}

// Does nothing outside Modeling mode. It must run before the points change, with the marker ahead
// of the move element.
void GroupManipulator::RecordMoveStep() {
    FigureCache* model = Model();
    if (!group || !model || !IsModeling())
        return;
    AddUndo(*model, UndoType::Marker);
    AddUndoElement(*model, UndoType::Move, group->controlPoints);
}

// Takes the snapshot ScaleGroup needs: point positions in Modeling mode, muscle offsets in Muscle
// mode, and the handles and box corners in both.
void GroupManipulator::BeginScale() {
    FigureCache* model = Model();
    if (!group || !model)
        return;
    if (IsModeling()) {
        RecordMoveStep();
        SaveGroupCPPositions(*group);
    } else if (MuscleAction()) {
        PrepareModel();
        SaveMuscleOffsets(*group);
    }
    for (int i = 0; i < GetHandleCount() && i < int(handles.size()); ++i)
        savedHandlePositions[i] = handles[std::size_t(i)].position;
    std::copy(corners, corners + 8, savedCorners);
}

// The factors count from the snapshot, not from the last call: 1.5 followed by 1.2 leaves the
// group at 1.2. BeginScale must therefore have run before.
void GroupManipulator::ScaleGroup(const Vec3& factors) {
    if (!group)
        return;
    PrepareModel();
    if (IsModeling()) {
        // Back to the saved positions first, or each mouse move would scale the result of the one
        // before.
        RestoreGroupCPPositions(*group);
        group->ScaleCPs(factors);
        maxEdge = savedMaxEdge * factors.x;
    } else if (Action* action = MuscleAction()) {
        RestoreMuscleKeys(*group, action, MuscleFrame());
        // The points take the restored keys before they are scaled from there.
        group->InvalidateCPs(kInvalidateEvaluateModifiers);
        group->ScaleMuscleKeys(factors, action, MuscleFrame());
    }
    // The moved points' caches would still answer the old shape.
    group->InvalidateCPs(kViewModeModeling);
    // Into the group's frame, scaled there, and back, which keeps the pivot fixed: with an
    // unturned group and its pivot at x = 10, a factor of 2 takes x = 13 to 16.
    const Matrix34 change = MultiplyMatrix(
        group->transform, MultiplyMatrix(ScaleMatrix(factors), group->GetInverseMatrix()));
    TransformHandlesInAllViews(change, 0, GetHandleCount() - 1);
    GroupObject::ShowScale(factors);
    RedrawGroup();
}

// Works on the group as it now stands, with no snapshot, so successive calls add up and each must
// pass just the further turn.
void GroupManipulator::Rotate(const Matrix34& rotation) {
    if (!group)
        return;
    if (IsModeling()) {
        group->RotateCPs(rotation);
    } else if (Action* action = MuscleAction()) {
        PrepareModel();
        group->RotateMuscleKeys(rotation, action, MuscleFrame());
    }
    group->InvalidateCPs(kViewModeModeling);
    // The manipulators are recomputed from the turned points instead of having their old handles
    // turned.
    RecomputeAllManipulators();
    RedrawGroup();
}

// Views in Muscle mode place their handles afresh from the posed points. The others are shifted by
// the offset, and only if the edit was made in Modeling mode, since a muscle key leaves the
// modelled points where they were.
void GroupManipulator::OffsetHandlesInAllViews(const Vec3& offset, int first, int last) {
    const bool modeling = IsModeling();
    ForEachGroupManipulatorOf(group, [&](CFigureView& shown, GroupManipulator& other) {
        if (shown.IsInViewMode(kViewModeMuscle)) {
            other.PlaceHandles();
            return;
        }
        if (!modeling)
            return;
        for (int i = first; i <= last && i < int(other.handles.size()); ++i)
            other.handles[std::size_t(i)].position += offset;
        // The corners are kept apart from the handles and drawn as the wire box, so they have to
        // move as well.
        for (Vec3& corner : other.corners)
            corner += offset;
    });
}

// Applies the change to the positions this manipulator saved in BeginScale, in the other views
// too. Starting from the saved ones keeps repeated calls in a drag from piling up.
void GroupManipulator::TransformHandlesInAllViews(const Matrix34& change, int first, int last) {
    const bool modeling = IsModeling();
    ForEachGroupManipulatorOf(group, [&](CFigureView& shown, GroupManipulator& other) {
        if (shown.IsInViewMode(kViewModeMuscle)) {
            other.PlaceHandles();
            return;
        }
        if (!modeling)
            return;
        for (int i = first; i <= last && i < int(other.handles.size()); ++i)
            other.handles[std::size_t(i)].position = change.TransformPoint(savedHandlePositions[i]);
        // Not the handles 0-7: in the translate and rotate forms those are no corners.
        for (int i = 0; i < 8; ++i)
            other.corners[i] = change.TransformPoint(savedCorners[i]);
    });
}

void GroupManipulator::RedrawGroup() {
    RedrawGroupViews(group);
}

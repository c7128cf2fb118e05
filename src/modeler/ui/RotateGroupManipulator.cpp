// The group's rotate form: a turn about one of the group's axes on its circle, or a free turn
// inside the circles, about the pivot.
#include "modeler/ui/GroupModeManipulators.h"

#include "app/SchemeItems.h"
#include "display/DisplayList.h"
#include "foundation/Interrupts.h"
#include "manipulators/BoneModeManipulators.h"
#include "manipulators/DragGeometry.h"
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/GroupSavedPositions.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCursorRotateGroupForm = 173;
constexpr int kCursorFreeRotateGroup = 255;
constexpr int kNoRoleHandle = 4;
// Twelve ring handles fill indices 5 to 16, four to a ring in X, Y, Z order; the constructor,
// PlaceHandles and DrawHandles all depend on that grouping.
constexpr int kFirstRingHandle = 5;
constexpr int kLastRingHandle = 16;

} // namespace

RotateGroupManipulator::RotateGroupManipulator(GroupObject* edited, CFigureView* owningView)
    : PivotManipulator(edited, owningView, 18) {
    handles[kNoRoleHandle].Set(this, kCursorRotateGroupForm, kNoRoleHandle, kNoPrompt,
                               Vec3(0, 0, 0), false);
    for (int i = kFirstRingHandle; i <= kLastRingHandle; ++i) {
        // Indices 5 to 8 give the X ring, 9 to 12 Y and 13 to 16 Z, and the rotate prompts follow
        // the same order.
        const int part = kPartRingX + (i - kFirstRingHandle) / 4;
        handles[std::size_t(i)].Set(this, kCursorRotateGroupForm, part,
                                    kPromptRotateAboutX + part - kPartRingX, Vec3(0, 0, 0), false);
    }
    handles[kFreeHandle].Set(this, kCursorFreeRotateGroup, kPartFree, kPromptFreeRotate,
                             Vec3(0, 0, 0), false);
    SetUpPivotHandles();
    if (group)
        LayoutHandles();
}

// Sizes the circles to reach the box corner farthest from the pivot. This leaves currentRotation
// alone, so it can run in the middle of a drag; LayoutHandles is the variant that clears it.
void RotateGroupManipulator::PlaceHandles() {
    if (!group)
        return;
    ComputeBox();
    const Vec3 pivot = GetGroupPivot();
    radius = 0;
    for (const Vec3& corner : corners)
        radius = std::max(radius, (corner - pivot).Length());
    // These radii are in the group's own coordinates, while the handle positions below are in
    // world space. DrawHandles therefore needs a different transform for each.
    radiusAxes[0] = Vec3(radius, 0, 0);
    radiusAxes[1] = Vec3(0, radius, 0);
    radiusAxes[2] = Vec3(0, 0, radius);
    // Dividing by the root of two puts each handle on its circle halfway between two axes: with
    // radius 10, k is about 7.07 and (0, k, k) has length 10. That keeps the ring handles away
    // from the points where the circles cross. The X ring's handles have x = 0, because its circle
    // lies in the plane that X crosses.
    const float k = radius / std::sqrt(2.0f);
    const Vec3 rings[12] = {{0, k, k}, {0, k, -k}, {0, -k, k}, {0, -k, -k},
                            {k, 0, k}, {k, 0, -k}, {-k, 0, k}, {-k, 0, -k},
                            {k, k, 0}, {k, -k, 0}, {-k, k, 0}, {-k, -k, 0}};
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(kFirstRingHandle + i)].position =
            group->transform.TransformPoint(rings[i]);
    LayoutPivotHandles();
}

// Once the handles are placed from the group's present shape, a leftover rotation would turn the
// drawn circles away from their handles, so it goes back to identity.
void RotateGroupManipulator::LayoutHandles() {
    PlaceHandles();
    currentRotation = IdentityMatrix();
}

// Tries the pivot handles, then the rings, then the disc inside the circles. The first kind that
// is hit wins whatever the depths, so a ring handle stays reachable although the disc lies around
// it. Outside all of them the result is null, since the base call has already cleared
// currentHandle.
HitBox* RotateGroupManipulator::HitTest(int x, int y, int pass) {
    if (PivotManipulator::HitTest(x, y, pass))
        return currentHandle;
    const RenderInfo* context = ViewContext();
    if (!group || !context)
        return nullptr;
    if (HitNearerHandle(kFirstRingHandle, kLastRingHandle, x, y))
        return currentHandle;
    // The disc is measured in the view plane at the view's scale and pan, perspective or not.
    const Vec3 pivot = GetHandleMatrix().TransformPoint(GetGroupPivot());
    const Vec2 mouse = context->ViewPlanePoint(float(x), float(y));
    if (std::hypot(mouse.x - pivot.x, mouse.y - pivot.y) <= radius) {
        currentHandle = &handles[kFreeHandle];
        bestDepth = pivot.z;
    }
    return currentHandle;
}

void RotateGroupManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !group)
        return;
    const Matrix34 handleMatrix = GetHandleMatrix();
    // The circles turn with a running drag.
    const Matrix34 circles =
        MultiplyMatrix(handleMatrix, MultiplyMatrix(group->transform, currentRotation));
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        // The ellipses are given around the origin in group coordinates, so their transform
        // includes the group's frame. The handles already hold world positions and need the plain
        // handle matrix, hence the switch back before they are drawn.
        context->viewTransform = &circles;
        const Vec3 centre(0, 0, 0);
        list.DrawWorldEllipse(centre, radiusAxes[1], radiusAxes[0]);
        list.DrawWorldEllipse(centre, radiusAxes[2], radiusAxes[0]);
        list.DrawWorldEllipse(centre, radiusAxes[2], radiusAxes[1]);
        context->viewTransform = &handleMatrix;
        static constexpr int kRingSchemes[3] = {kSchemeXAxis, kSchemeYAxis, kSchemeZAxis};
        for (int i = kFirstRingHandle; i <= kLastRingHandle; ++i)
            handles[std::size_t(i)].DrawColoredBox(list, drawFlags,
                                                   kRingSchemes[(i - kFirstRingHandle) / 4]);
        DrawPivotHandles(drawFlags);
    });
}

// Prepares a turn that OnMouseMove can recompute from scratch: the grab in group coordinates, the
// undo record and copies of the points and handles. The pivot's parts go to the base class and
// return early, without an undo entry or the drag flag.
void RotateGroupManipulator::OnLButtonDown(std::uint32_t mouseFlags, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context || !currentHandle || !group)
        return;
    const int part = currentHandle->part;
    const Vec3 pivot = GetGroupPivot();
    grabStart = currentHandle->position;
    const Matrix34 inverse = group->GetInverseMatrix();
    if (part >= kPartRingX && part <= kPartRingZ) {
        turnDrag.BeginSphere(*context, pivot, GroupAxis(part - kPartRingX), grabStart, true);
        // The ring handles do not start at angle zero, so the angle at the grab is kept and
        // subtracted later. A reading of 45 at the grab and 75 now is a turn of 30 degrees.
        startAngle = RingAngleDegrees(part - kPartRingX, inverse.TransformPoint(grabStart));
    } else if (part == kPartFree) {
        // The free turn uses a ball about the pivot with the circles' radius. The grabbed point on
        // it is kept in group coordinates, where OnMouseMove compares it with the current one.
        freeSphere.Init(*context, pivot, radius);
        grabLocal = inverse.TransformPoint(freeSphere.PointUnderMouse(x, y));
    } else {
        PivotManipulator::OnLButtonDown(mouseFlags, x, y);
        return;
    }
    // Unlike the translate and scale drags, in every view mode.
    if (FigureCache* model = Model()) {
        AddUndo(*model, UndoType::Marker);
        AddUndoElement(*model, UndoType::Move, group->controlPoints);
    }
    // These copies are what each mouse move restores before turning, so they must be taken before
    // the first move. Outside modeling they are taken when there is a muscle action to edit.
    if (IsModeling()) {
        SaveGroupCPPositions(*group);
    } else if (MuscleAction()) {
        PrepareModel();
        SaveMuscleOffsets(*group);
    }
    // RotateHandlesInAllViews applies the whole turn to these starting positions, so the handles
    // do not drift over a long drag.
    for (int i = 0; i < GetHandleCount(); ++i)
        savedHandlePositions[i] = handles[std::size_t(i)].position;
    SetDragInProgress(1);
    SelectPropertyPage(kGroupPage);
}

void RotateGroupManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) {
    if (!currentHandle || !group || !ViewContext())
        return;
    const int part = currentHandle->part;
    if (part >= kPartRingX && part <= kPartFree) {
        const Matrix34 inverse = group->GetInverseMatrix();
        Vec3 angles(0, 0, 0);
        if (part == kPartFree) {
            const Vec3 q = inverse.TransformPoint(freeSphere.PointUnderMouse(x, y));
            // This rotation takes the grabbed direction to the present one. The Euler angles
            // derived from it go to the display; the points are turned by the matrix itself.
            currentRotation = RotationBetween(grabLocal, q);
            angles.SetEulerFromMatrix(currentRotation);
        } else {
            const Vec3 q = inverse.TransformPoint(turnDrag.SpherePoint(x, y));
            const float degrees = RingAngleDegrees(part - kPartRingX, q) - startAngle;
            const float radians = degrees / kDegreesPerRadian;
            if (part == kPartRingX) {
                currentRotation = RotationX(radians);
                angles.x = degrees;
            } else if (part == kPartRingX + 1) {
                currentRotation = RotationY(radians);
                angles.y = degrees;
            } else {
                currentRotation = RotationZ(radians);
                angles.z = degrees;
            }
        }
        if (IsModeling()) {
            // currentRotation is the total since button down, so the points must return to their
            // start first. Without this, moves reading 10 and then 15 degrees would leave the
            // group turned by 25 instead of 15.
            RestoreGroupCPPositions(*group);
            group->RotateCPs(currentRotation);
        } else if (Action* action = MuscleAction()) {
            PrepareModel();
            RestoreMuscleKeys(*group, action, MuscleFrame());
            // The points take the restored keys before they are turned from there.
            group->InvalidateCPs(kInvalidateEvaluateModifiers);
            group->RotateMuscleKeys(currentRotation, action, MuscleFrame());
        }
        // The turned points' caches would still answer the old shape.
        group->InvalidateCPs(kViewModeModeling);
        // The rotation is in group coordinates but the handles are in world space. Read from the
        // right, the product takes a point into the group's frame, turns it there and brings it
        // back.
        const Matrix34 change = MultiplyMatrix(
            group->transform, MultiplyMatrix(currentRotation, group->GetInverseMatrix()));
        RotateHandlesInAllViews(change, kFirstRingHandle, kFreeHandle);
        // Shown negated; 0 minus keeps a turn of nothing from showing as -0.
        GroupObject::ShowRotate(Vec3(0, 0, 0) - angles);
        PrepareModel();
    }
    // The pivot base's step ends in the group's redraw, so a turn is drawn once, not twice.
    PivotManipulator::OnMouseMove(mouseFlags, x, y, chorKeys);
}

void RotateGroupManipulator::OnLButtonUp(std::uint32_t mouseFlags, int x, int y) {
    if (!currentHandle || !group)
        return;
    const int part = currentHandle->part;
    // Parts outside the range from the X ring to the free turn belong to the pivot, whose drag
    // saved no points and set no drag flag, so the base class ends it.
    if (part < kPartRingX || part > kPartFree) {
        PivotManipulator::OnLButtonUp(mouseFlags, x, y);
        return;
    }
    GroupObject::ShowRotate(Vec3(0, 0, 0));
    FreeSavedCPPositions();
    RecomputeAllManipulators();
    RedrawGroupStep();
    if (FigureCache* model = Model())
        model->SetModified();
    SetDragInProgress(0);
}

// The saved positions are this view's, yet they serve the others too, because handles with the
// same index stand at the same world position for the same group. Views whose head is another form
// of the group are skipped. Outside modeling, so are views that are not in muscle mode.
void RotateGroupManipulator::RotateHandlesInAllViews(const Matrix34& change, int first, int last) {
    const bool modeling = IsModeling();
    for (GroupManipulator* shown : GroupManipulatorsOf(group)) {
        auto* other = dynamic_cast<RotateGroupManipulator*>(shown);
        if (!other || !(modeling || other->figureView->IsInViewMode(kViewModeMuscle)))
            continue;
        for (int i = first; i <= last && i < int(other->handles.size()); ++i)
            other->handles[std::size_t(i)].position =
                change.TransformPoint(savedHandlePositions[i]);
        // The other views draw their circles with their own currentRotation, so they need a copy
        // for the circles to follow the handles.
        other->currentRotation = currentRotation;
    }
}

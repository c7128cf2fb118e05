// The two bias handles of the current control point: dragged round the point they set the
// group's gamma, with Ctrl its alpha, and with Shift, along the tangent, its magnitude.
#include "modeler/ui/GroupManipulator.h"

#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "model/ControlPoint.h"
#include "model/ControlPointSelection.h"
#include "model/GroupObject.h"
#include "model/PointFrames.h"
#include "modeler/ui/FigureRefresh.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

// The rotation part of the point's bone matrix.
Vec3 TurnedByBone(const ControlPoint& point, Vec3 v) {
    // Rotates the by-value copy, so the caller's tangent stays in the bone's frame; no translation
    // is applied, as a direction has no place.
    PosedFromSegment(point).RotateVector(v);
    return v;
}

} // namespace

// Clears the passive mark on a side that has a neighbour but does not set it on one that lacks it.
// After a change of current point, HideBiasHandles has to run first, as LayoutHandles does.
void GroupManipulator::PlaceBiasHandles() {
    if (!GetApp().HasFlag(kAppShowBiasHandles) || int(handles.size()) < GetHandleCount())
        return;
    PrepareModel();
    ControlPoint* current = GetCurrentControlPoint();
    if (!current)
        return;
    const Vec3 point = current->PosedPosition();
    handles[kTranslateHandle].position = point;
    if (current->prev) {
        HitBox& out = handles[kOutBiasHandle];
        // A third of the tangent: one of length 3 puts the handle 1 unit from the point. The in
        // handle subtracts its tangent, which is why DragBias flips its direction.
        out.position = point + TurnedByBone(*current, *current->GetOutTangent()) * (1.0f / 3);
        out.flags &= ~kHitBoxPassive;
    }
    if (current->next) {
        HitBox& in = handles[kInBiasHandle];
        in.position = point - TurnedByBone(*current, *current->GetInTangent()) * (1.0f / 3);
        in.flags &= ~kHitBoxPassive;
    }
}

void GroupManipulator::HideBiasHandles() {
    if (int(handles.size()) < GetHandleCount())
        return;
    handles[kInBiasHandle].flags |= kHitBoxPassive;
    handles[kOutBiasHandle].flags |= kHitBoxPassive;
}

void GroupManipulator::PlaceBiasHandlesOfCurrentPoint() {
    ControlPoint* current = GetCurrentControlPoint();
    Vec3 in, out;
    // The call serves as a test here: the tangents are thrown away, and handles are placed when it
    // succeeds.
    if (current && current->ComputeBaseTangents(in, out, nullptr, nullptr))
        PlaceBiasHandles();
}

// Freezes the frame, the base tangent and the starting magnitude that DragBias measures against.
// It runs at the button press and again whenever the mouse flags change during the drag.
void GroupManipulator::BeginBiasDrag(std::uint32_t mouseFlags) {
    const RenderInfo* context = ViewContext();
    ControlPoint* current = GetCurrentControlPoint();
    if (!context || !current || !currentHandle)
        return;
    PrepareModel();
    const Matrix34& bone = PosedFromSegment(*current);
    // The transposed rotation: its rows take world directions into the bone's frame.
    axes[0] = Vec3(bone.row[0].x, bone.row[1].x, bone.row[2].x);
    axes[1] = Vec3(bone.row[0].y, bone.row[1].y, bone.row[2].y);
    axes[2] = Vec3(bone.row[0].z, bone.row[1].z, bone.row[2].z);
    Vec3 in, out, inAxis, outAxis;
    current->ComputeBaseTangents(in, out, &inAxis, &outAxis);
    const bool inSide = currentHandle->part == kPartInBias;
    biasTangent = inSide ? in : out;
    biasAxis = inSide ? inAxis : outAxis;
    // As the view shows it: in Muscle mode with what the action keys.
    Vec3 firstBias, secondBias;
    current->GetModifiedBias(firstBias, secondBias);
    startMagnitude = firstBias.z;
    // Perpendicular to both tangent and axis. It is the axis an alpha drag turns about, and in a
    // gamma drag it tells the sign of the angle.
    biasNormal = biasTangent.Cross(biasAxis);
    // The handle is kept in world space already: only the point goes through its bone.
    const Vec3 centre = current->PosedPosition();
    const Vec3 grabbed = currentHandle->position;
    if (mouseFlags & kMouseShift) {
        axisDrag.BeginAxis(*context, centre, grabbed - centre);
        startDistance = (grabbed - centre).Length();
        magnitudeOrigin = centre;
    } else {
        // Tangent and axes are in the bone's frame while centre and grabbed are in world space, so
        // the turning axis goes through the bone first.
        const Vec3 axis =
            TurnedByBone(*current, (mouseFlags & kMouseControl) ? biasNormal : biasAxis);
        DragProjector& drag = (mouseFlags & kMouseControl) ? alphaDrag : gammaDrag;
        drag.BeginSphere(*context, centre, axis, grabbed, true);
    }
    biasDragKeys = mouseFlags;
}

void GroupManipulator::DragBias(std::uint32_t mouseFlags, int x, int y) {
    // PlaceBiasHandles has moved the handle after each step, so a change of keys starts the new
    // drag from where the handle now stands.
    if (mouseFlags != biasDragKeys)
        BeginBiasDrag(mouseFlags);
    if (mouseFlags & kMouseShift) {
        const Vec3 along = axisDrag.PointOnAxis(x, y);
        // Scales by the ratio of distances: grabbed at 2 and dragged to 3, a magnitude of 1
        // becomes 1.5. A handle lying on the point gives no ratio and keeps the starting value.
        const float magnitude =
            startDistance > 0 ? (along - magnitudeOrigin).Length() / startDistance * startMagnitude
                              : startMagnitude;
        GroupObject::ShowMagnitude(magnitude);
        group->SetBiasMagnitude(magnitude);
    } else {
        const bool alpha = (mouseFlags & kMouseControl) != 0;
        const DragProjector& drag = alpha ? alphaDrag : gammaDrag;
        const Vec3 v = drag.SpherePoint(x, y) - drag.centre;
        Vec3 local(axes[0].Dot(v), axes[1].Dot(v), axes[2].Dot(v));
        if (currentHandle->part == kPartInBias)
            local = local * -1.0f;
        // The warp works for angles up to 90, so an obtuse one is measured from the reversed
        // tangent: 135 degrees becomes 180 - 45 = 135.
        float angle = local.Dot(biasTangent) > 0
                          ? WarpAngleBetween(biasTangent, local)
                          : 180 - WarpAngleBetween(biasTangent * -1.0f, local);
        if (alpha) {
            // The angle so far runs from 0 to 180 without a side; the axis supplies the sign for
            // alpha, as the normal does for gamma.
            if (local.Dot(biasAxis) < 0)
                angle = -angle;
            GroupObject::ShowAlpha(angle);
            group->SetBiasAlpha(angle);
        } else {
            if (local.Dot(biasNormal) < 0)
                angle = -angle;
            GroupObject::ShowGamma(angle);
            group->SetBiasGamma(angle);
        }
    }
    // Puts the handles back on the point's resulting tangents, so they show the bias that was set,
    // not the raw pointer position.
    PlaceBiasHandles();
}

// Needs the display list that DrawHandles holds open. A passive handle, or one that does not
// project, is skipped together with its line.
void GroupManipulator::DrawBiasHandles(std::uint32_t drawFlags) {
    const RenderInfo* context = ViewContext();
    if (!displayList || !context)
        return;
    const Matrix34 handleMatrix = GetHandleMatrix();
    Vec3 from;
    if (!ProjectHandlePoint(*context, handleMatrix, handles[kTranslateHandle].position, from))
        return;
    for (int index : {int(kInBiasHandle), int(kOutBiasHandle)}) {
        const HitBox& handle = handles[std::size_t(index)];
        Vec3 to;
        if (handle.IsPassive() || !ProjectHandlePoint(*context, handleMatrix, handle.position, to))
            continue;
        displayList->DrawLine(from, to);
        handle.DrawBox(*displayList, drawFlags);
    }
}

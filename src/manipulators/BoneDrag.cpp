// What a drag of a bone handle does: the grab at button down, one keyed step per mouse move
// (scale, orient, translate, roll, or the chain through the solver), and the chain's marks
// undone at button up.
#include "manipulators/BoneManipulator.h"

#include "animation/ChainSolver.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/Angles.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/ViewBroadcasts.h"

#include <cmath>

namespace {

// Below this a grab has no component on an axis, which then keeps its scale.
constexpr float kNoScaleComponent = 1e-8f;
// An axis whose direction keeps less than this share of its length across the screen is seen
// end-on: a drag in the view cannot tell how far along it the mouse went.
constexpr float kEndOnShare = 1e-3f;
// A corner dragged onto the pivot would scale to nothing, which no later drag could undo: the
// scale stops at this many percent, on the side it came from.
constexpr float kSmallestScalePercent = 1;
// An orientation shorter than this is the pivot itself, whose rounding leaves no direction.
constexpr float kNoOrientation = 1e-5f;
// Below this the world's up axis lies in the screen of a parallel view.
constexpr float kLevelViewLimit = 1e-6f;

Vec3 Mat3Times(const Mat3& m, const Vec3& v) {
    Vec3 out;
    TransformVector(out, m, v);
    return out;
}

// The window point at the view depth, in world space; false where a perspective view has no
// such point.
bool BoneDragWorldPoint(const RenderInfo& view, int x, int y, float depth, Vec3& world) {
    Vec3 point(float(x), float(y), depth);
    if (!view.UnprojectToWorld(point))
        return false;
    world = point;
    return true;
}

} // namespace

void BoneManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context || !bone || !bone->definition || !currentHandle)
        return;
    const BoneCache& cache = *bone->definition;
    const Matrix34& world = bone->matrix3;
    switch (currentHandle->part) {
    case kBonePartScale: {
        grabPoint = world.TransformPoint(currentHandle->position);
        pivot = world.TransformPoint(cache.pivot);
        axes =
            MultiplyMat3(Mat3::FromMatrix34(cache.baseMatrix), Mat3::FromMatrix34(bone->matrix4));
        // Only the axes the view shows are scaled: the corner is dragged along the part of its
        // offset from the pivot that lies in them. A row of the working matrix is the world
        // direction of its axis.
        Vec3 dragged = grabPoint - pivot;
        bool shown[3] = {true, true, true};
        for (int i = 0; i < 3; ++i) {
            Vec3 direction = axes.row[i];
            const float length = direction.Length();
            if (length <= 0)
                continue;
            direction = direction * (1 / length);
            Vec3 seen = direction;
            context->worldToView.RotateVector(seen);
            if (std::sqrt(seen.x * seen.x + seen.y * seen.y) < kEndOnShare) {
                shown[i] = false;
                dragged -= direction * direction.Dot(dragged);
            }
        }
        scaleDrag.BeginAxis(*context, pivot, dragged);
        grabVector = Mat3Times(axes, dragged);
        if (dragged.Length() <= kEndOnShare * (grabPoint - pivot).Length())
            grabVector = Vec3(0, 0, 0); // the corner lies over the pivot here: nothing to scale
        float* components[3] = {&grabVector.x, &grabVector.y, &grabVector.z};
        for (int i = 0; i < 3; ++i)
            if (!shown[i])
                *components[i] = 0;
        const Mat3 scaling({bone->scale.x, 0, 0}, {0, bone->scale.y, 0}, {0, 0, bone->scale.z});
        axes = MultiplyMat3(scaling, axes);
        SelectPropertyPage(kBoneScalePage);
        break;
    }
    case kBonePartRotate:
        grabPoint = world.TransformPoint(cache.end);
        depthDrag.Begin(*context, grabPoint);
        rotateOffset = depthDrag.PointAt(x, y) - grabPoint;
        SelectPropertyPage(kBoneRotatePage);
        break;
    case kBonePartTranslate: {
        groundPlaneUsed = false;
        if (dynamic_cast<ScriptObject*>(bone)) {
            Vec3 up(0, 1, 0);
            context->worldToView.RotateVector(up);
            groundPlaneUsed = context->focalFactor != 0 || std::fabs(up.z) > kLevelViewLimit;
        }
        grabPoint = world.TransformPoint(cache.pivot);
        depthDrag.Begin(*context, grabPoint);
        grabPoint = depthDrag.PointAt(x, y);
        if (groundPlaneUsed) {
            const Vec3 eye = context->viewToWorld.TransformPoint(Vec3(0, 0, 0));
            if (std::fabs(eye.y - grabPoint.y) >= 1) {
                groundPlane.Set(*context, grabPoint, Vec3(0, 1, 0));
                grabPoint = groundPlane.PointUnderMouse(x, y);
            } else {
                groundPlaneUsed = false;
            }
        }
        startTranslation = bone->translate;
        SelectPropertyPage(kBoneTranslatePage);
        break;
    }
    case kBonePartRoll: {
        Vec3 axis = cache.end - cache.pivot;
        world.RotateVector(axis);
        rollDrag.BeginSphere(*context, world.TransformPoint(cache.pivot), axis,
                             world.TransformPoint(cache.rollHandle), true);
        SelectPropertyPage(kBoneRotatePage);
        break;
    }
    case kBonePartChainPivot:
    case kBonePartChainEnd:
        BeginChainDrag(*currentHandle, x, y);
        break;
    default:
        break;
    }
}

void BoneManipulator::BeginChainDrag(const HitBox& handle, int x, int y) {
    RenderInfo& context = *ViewContext();
    ChainSolver& solver = ChainSolver::Get();
    std::lock_guard lock(solver.Mutex());
    dragTarget = nullptr;
    if (!bone->chainLink) {
        if (bone->owner)
            bone->owner->RemoveFromSolver();
        return;
    }
    const Vec3 handleInView = GetHandleMatrix().TransformPoint(handle.position);
    Vec3 mouse;
    if (!IsFinite(handleInView) || !BoneDragWorldPoint(context, x, y, handleInView.z, mouse))
        return;
    chainDepth_ = handleInView.z;
    solverOffset = bone->matrix3.TransformPoint(handle.position) - mouse;
    dragTarget = handle.part == kBonePartChainPivot ? bone->chainLink->start : bone->chainLink->end;
    savedChainTop = dragTarget->root;
    dragTarget->root = FindAncestorBone(*dragTarget, savedChainTop);
    MarkChainLinks();
    targetWasPinned_ = (dragTarget->flags & kParticlePinned) != 0;
    dragTarget->flags |= kParticlePinned;
    SelectPropertyPage(kBoneRotatePage);
}

Bone* BoneManipulator::FindAncestorBone(const ChainParticle& target, Bone* top) {
    Bone* at = target.link ? target.link->bone : nullptr;
    while (at && at != top && !at->IsLocked()) {
        Bone* parent = dynamic_cast<Bone*>(at->GetParent());
        // The walk stays among the bones the solver holds.
        if (!parent || !parent->chainLink)
            break;
        at = parent;
    }
    return at ? at : top;
}

void BoneManipulator::MarkChainLinks() {
    if (!dragTarget || !dragTarget->root)
        return;
    ChainLink* first = dragTarget->root->chainLink;
    for (ChainLink* link = first; link; link = link->next) {
        ChainParticle& marks = *link->end;
        if (link->bone->channel)
            marks.flags &= ~kParticleDragMark;
        else
            marks.flags |= kParticleDragMark;
        if (link != first && link->bone->IsLocked()) {
            marks.flags |= kParticleEndMark;
            break;
        }
    }
}

void BoneManipulator::ClearChainLinks() {
    if (!dragTarget || !dragTarget->root)
        return;
    ChainLink* first = dragTarget->root->chainLink;
    for (ChainLink* link = first; link; link = link->next) {
        ChainParticle& marks = *link->end;
        const bool stop = (marks.flags & kParticleEndMark) != 0;
        if (stop && (marks.flags & kParticleDragMark) && link->bone->channel)
            link->bone->channel->channelFlags |= kChannelStopChain;
        marks.flags &= ~(kParticleEndMark | kParticleDragMark);
        if (stop && link != first)
            break;
    }
}

void BoneManipulator::OnMouseMove(std::uint32_t, int x, int y, int chorKeys) {
    RenderInfo* context = ViewContext();
    if (!context || !bone || !bone->definition || !currentHandle)
        return;
    BeginStep(chorKeys);
    bool keyed = false;
    switch (currentHandle->part) {
    case kBonePartScale: {
        const Vec3 d = Mat3Times(axes, scaleDrag.PointOnAxis(x, y) - pivot);
        const float offsets[3] = {d.x, d.y, d.z};
        const float grabs[3] = {grabVector.x, grabVector.y, grabVector.z};
        float percent[3];
        bool finite = true;
        const float current[3] = {bone->scale.x, bone->scale.y, bone->scale.z};
        for (int i = 0; i < 3; ++i) {
            percent[i] = std::fabs(grabs[i]) > kNoScaleComponent ? 100 * offsets[i] / grabs[i] : 0;
            finite = finite && std::isfinite(percent[i]);
            if (std::fabs(percent[i]) < kSmallestScalePercent)
                percent[i] =
                    std::copysign(kSmallestScalePercent, percent[i] != 0 ? percent[i] : current[i]);
        }
        if (!finite || !channel)
            break;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(grabs[i]) > kNoScaleComponent)
                keyed = KeyItems(kItemXScale + i, &percent[i], 1) || keyed;
        if (keyed)
            channel->FillPropertyPanel(kBoneScalePage);
        break;
    }
    case kBonePartRotate: {
        Vec3 e = WorldPointToRestFrame(depthDrag.PointAt(x, y) - rotateOffset);
        e = Vec3(e.x * bone->scale.x, e.y * bone->scale.y, e.z * bone->scale.z);
        const float length = e.Length();
        if (length > kNoOrientation)
            e = e * (100 / length);
        else if (length == length)
            e = Vec3(0, 0, 0);
        const float values[3] = {e.x, e.y, e.z};
        keyed = KeyItems(kItemXOrient, values, 3);
        if (keyed)
            channel->FillPropertyPanel(kBoneRotatePage);
        break;
    }
    case kBonePartTranslate: {
        SelectPropertyPage(kBoneTranslatePage);
        const Vec3 p =
            groundPlaneUsed ? groundPlane.PointUnderMouse(x, y) : depthDrag.PointAt(x, y);
        const Vec3 v = WorldVectorToRestFrame(p - grabPoint);
        const Vec3 t = (startTranslation + v) * (1 / TranslationScale());
        const float values[3] = {t.x, t.y, t.z};
        keyed = KeyItems(kItemXTranslate, values, 3);
        if (keyed)
            channel->FillPropertyPanel(kBoneTranslatePage);
        break;
    }
    case kBonePartRoll: {
        Vec3 p = WorldPointToRestFrame(rollDrag.SpherePoint(x, y));
        Matrix34 local;
        bone->ComputeLocalMatrix(local, false);
        TransformVector(p, Mat3::FromMatrix34(local).Transposed(), p);
        if (bone->scale.x < 0)
            p = p * -1.0f;
        const float roll = Atan2Degrees(-p.x, p.y);
        keyed = KeyItems(kItemRoll, &roll, 1);
        if (keyed)
            channel->FillPropertyPanel(kBoneRotatePage);
        break;
    }
    case kBonePartChainPivot:
    case kBonePartChainEnd: {
        Vec3 goal;
        if (!dragTarget || !BoneDragWorldPoint(*context, x, y, chainDepth_, goal))
            break;
        goal = goal + solverOffset;
        if (!IsFinite(goal))
            break;
        ChainSolver& solver = ChainSolver::Get();
        std::lock_guard lock(solver.Mutex());
        Bone* top = dragTarget->root;
        if (!top)
            break;
        top->SyncChainParticles();
        dragTarget->position = goal;
        solver.SolveChain(*dragTarget);
        keyed = solver.KeyChainToBones(*dragTarget, time, chorKeys != 0) != 0;
        if (keyed && channel)
            channel->FillPropertyPanel(kBoneRotatePage);
        break;
    }
    default:
        break;
    }
    if (keyed)
        RedrawAfterStep();
}

void BoneManipulator::OnLButtonUp(std::uint32_t, int, int) {
    // Only a chain drag that started has anything to give back.
    if (!dragTarget)
        return;
    std::lock_guard lock(ChainSolver::Get().Mutex());
    if (!targetWasPinned_)
        dragTarget->flags &= ~kParticlePinned;
    ClearChainLinks();
    dragTarget->root = savedChainTop;
    dragTarget = nullptr;
}

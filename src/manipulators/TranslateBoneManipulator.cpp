// The translate form of the bone manipulator: arrows along the axes of a box about the bone
// and squares between them hold the move to an axis or a plane; the box moves freely.
#include "manipulators/BoneModeManipulators.h"

#include "animation/SkeletalChannel.h"
#include "app/SchemeItems.h"
#include "display/DisplayList.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"
#include "render/interactive/WireBox.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

// Indexed by the group of four that a plane handle belongs to.
constexpr int kTranslatePlaneParts[3] = {4, 5, 6};

} // namespace

// Slots 0 to 11 hold the plane handles, 12 to 17 the axis handles, and 18, left out of
// handleCount, the box. Any nonzero worldSpace selects the world's axes, 0 the bone's.
TranslateBoneManipulator::TranslateBoneManipulator(Bone* manipulated, CVeskView* owningView,
                                                   int worldSpace)
    : BoneManipulator(manipulated, owningView, 19), space(worldSpace ? 1 : 0) {
    handleCount = 18;
    if (!bone || !bone->definition)
        return;
    const BoneCache& cache = *bone->definition;
    for (int i = 0; i < 8; ++i)
        box[i] = cache.bounds[i];
    if (space == 1) {
        // Low and high both start at a real corner. Starting at zero would stretch the box to the
        // world origin.
        Vec3 low = bone->matrix3.TransformPoint(cache.bounds[0]), high = low;
        ExtendBoundsByTransformedCorners(bone->matrix3, low, high, cache.bounds);
        MakeBoxCorners(low, high, box);
        // The box was made along the world's axes and is now taken back to the bone's space, so
        // drawing, hit tests and the grab treat both kinds of box alike.
        for (Vec3& corner : box)
            corner = bone->matrix4.TransformPoint(corner);
    }
    Vec3 planes[12], axisHandles[6];
    PlaceBoxHandlePositions(box, planes, axisHandles);
    for (int i = 0; i < 12; ++i) {
        const int part = kTranslatePlaneParts[i / 4];
        handles[std::size_t(i)].Set(this, kCursorTranslate, part, kPromptTranslateX - 1 + part,
                                    planes[i], false);
    }
    for (int i = 0; i < 6; ++i) {
        // Two handles for each axis: i = 4 and 5 give part 3, the Z axis.
        const int part = 1 + i / 2;
        handles[std::size_t(12 + i)].Set(this, kCursorTranslate, part, kPromptTranslateX - 1 + part,
                                         axisHandles[i], false);
    }
    handles[18].Set(this, kCursorSystemArrow, 0, kNoPrompt, Vec3(0, 0, 0), false);
}

HitBox* TranslateBoneManipulator::HitTest(int x, int y, int) {
    bestDepth = -1e8f;
    currentHandle = nullptr;
    RenderInfo* context = ViewContext();
    if (!UpdateViewMatrix() || !bone->definition)
        return nullptr;
    // The arrows are tried before the squares and the squares before the box, so the smaller
    // target wins where they overlap.
    currentHandle = HitTestHandleRange(handles, 12, 17, *context, x, y, bestDepth);
    if (!currentHandle)
        currentHandle = HitTestHandleRange(handles, 0, 11, *context, x, y, bestDepth);
    if (!currentHandle) {
        // The corners in box are in the bone's space in either mode, so they are projected with
        // the bone's matrix.
        context->viewTransform = &bone->matrix5;
        float depth = 0;
        if (HitTestProjectedBox(*context, x, y, depth, box)) {
            bestDepth = depth;
            currentHandle = &handles[18];
        }
    }
    return currentHandle;
}

void TranslateBoneManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !UpdateViewMatrix())
        return;
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        context->viewTransform = &bone->matrix5;
        DrawWireBox(list, box);
        DrawBoxEdgeHandles(handles, 0, 12, list, drawFlags);
    });
}

void TranslateBoneManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context || !bone || !bone->definition || !currentHandle)
        return;
    const Matrix34& world = bone->matrix3;
    // The directions the move is held to: the bone's own with the rotation of its base matrix
    // taken out, or the plain world axes.
    dragAxes = space == 0
                   ? MultiplyMat3(Mat3::FromMatrix34(world),
                                  Mat3::FromMatrix34(bone->definition->baseMatrix).Transposed())
                   : Mat3({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const Mat3 columns = dragAxes.Transposed();
    auto axis = [&columns](int i) {
        Vec3 a = columns.row[i];
        a.Normalize();
        return a;
    };
    grabPoint = world.TransformPoint(currentHandle->position);
    // Kept for the whole drag. Each step works from this start and not from the step before, so
    // rounding does not add up.
    startTranslation = bone->translate;
    const int part = currentHandle->part;
    if (part == 0) {
        // A free move works at the depth of the pivot. The grab point is then replaced by the
        // point under the mouse at that depth, so a mouse that has not moved gives a difference of
        // 0 and the bone does not jump.
        grabPoint = world.TransformPoint(bone->definition->pivot);
        depthDrag.Begin(*context, grabPoint);
        grabPoint = depthDrag.PointAt(x, y);
        return;
    }
    // Axis parts 1 to 3 use axes 0 to 2. A plane part needs its normal, which is 6 - part: part 4,
    // the XY plane, gives 2 for Z, and part 6 gives 0 for X.
    if (part >= 1 && part <= 3)
        scaleDrag.BeginAxis(*context, grabPoint, axis(part - 1));
    else if (part >= 4 && part <= 6)
        planeDrag.Set(*context, grabPoint, axis(6 - part));
    SelectPropertyPage(kBoneTranslatePage);
}

void TranslateBoneManipulator::OnMouseMove(std::uint32_t, int x, int y, int chorKeys) {
    if (!ViewContext() || !bone || !currentHandle)
        return;
    BeginStep(chorKeys);
    const int part = currentHandle->part;
    Vec3 p;
    if (part == 0)
        p = depthDrag.PointAt(x, y);
    else if (part >= 4)
        p = planeDrag.PointUnderMouse(x, y);
    else
        p = scaleDrag.PointOnAxis(x, y);
    // The move in the world is turned into the frame the translation is stored in, added to the
    // start and divided by the translation scale. With a start of 10, a move of 4 and a scale of
    // 2, the keyed value is 7.
    const Vec3 t =
        (startTranslation + WorldVectorToRestFrame(p - grabPoint)) * (1 / TranslationScale());
    const float values[3] = {t.x, t.y, t.z};
    // X, Y and Z are keyed together even when the drag is held to one axis. If keying fails,
    // neither the panel nor the view is refreshed.
    if (!KeyItems(kItemXTranslate, values, 3))
        return;
    channel->FillPropertyPanel(kBoneTranslatePage);
    RedrawAfterStep();
}

Matrix34 TranslateBoneManipulator::GetAxisMatrix() const {
    const RenderInfo* context = ViewContext();
    // World axes need only the view's matrix. The bone's axes are the ones in dragAxes, seen in
    // the view.
    if (space == 1)
        return context ? context->worldToView : IdentityMatrix();
    if (!bone || !bone->definition)
        return IdentityMatrix();
    return bone->matrix5 * bone->definition->baseMatrix.InverseRigid();
}

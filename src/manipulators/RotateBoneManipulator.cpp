// The rotate form of the bone manipulator: three circles about the bone's pivot turn it about
// one of its axes, the sphere they span turns it freely; both key the orientation and roll.
#include "manipulators/BoneModeManipulators.h"

#include "animation/SkeletalChannel.h"
#include "app/SchemeItems.h"
#include "display/DisplayList.h"
#include "display/GAObjectRef.h"
#include "foundation/Angles.h"
#include "manipulators/DragGeometry.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Parts 1 to 3 are the frame's axes x, y and z, so part - 1 serves as the axis index throughout.
constexpr int kPartRotateAboutZ = 3;
constexpr int kPartFreeRotate = 4;

void SetRotateSchemeColour(GAObjectRef& colour, int item) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    colour.SetColorBytes(bytes);
}

} // namespace

// Fourteen handles: 0 at the frame's origin, 1 to 12 as four boxes on each circle, and 13 for the
// free turn. Without a bone or its definition the handles are left unset.
RotateBoneManipulator::RotateBoneManipulator(Bone* manipulated, CVeskView* owningView, int)
    : BoneManipulator(manipulated, owningView, 14) {
    handleCount = 14;
    if (!bone || !bone->definition)
        return;
    handles[0].Set(this, kCursorRotate, 0, kNoPrompt, Vec3(0, 0, 0), false);
    for (int i = 1; i <= 12; ++i) {
        // Integer division groups the handles by four: 1 to 4 give part 1, 5 to 8 part 2 and 9 to
        // 12 part 3. The prompt ids must run in the same order from kPromptRotateAboutX.
        const int part = 1 + (i - 1) / 4;
        handles[std::size_t(i)].Set(this, kCursorRotate, part, kPromptRotateAboutX - 1 + part,
                                    Vec3(0, 0, 0), false);
    }
    handles[13].Set(this, kCursorFreeRotate, kPartFreeRotate, kPromptFreeRotate, Vec3(0, 0, 0),
                    false);
    LayoutHandles();
}

void RotateBoneManipulator::LayoutHandles() {
    if (!bone || !bone->definition)
        return;
    const BoneCache& cache = *bone->definition;
    // The sphere reaches the bounds corner farthest from the pivot, so it encloses the whole box.
    // An infinite distance falls back to radius 0.
    radius = 0;
    for (const Vec3& corner : cache.bounds)
        radius = std::max(radius, (corner - cache.pivot).Length());
    if (!std::isfinite(radius))
        radius = 0;
    frameAxes[0] = Vec3(radius, 0, 0);
    frameAxes[1] = Vec3(0, radius, 0);
    frameAxes[2] = Vec3(0, 0, radius);
    // Places each box on its circle midway between two axes. For radius 10, d is about 7.07, and
    // the root of 50 + 50 is 10 again.
    const float d = radius / std::sqrt(2.0f);
    // The places are written in the bone's axis frame, while handle positions are stored in bone
    // space, so the base matrix is inverted to bring them there.
    const Matrix34 frameToHandles = cache.baseMatrix.InverseRigid();
    const Vec3 places[12] = {{0, d, d}, {0, d, -d}, {0, -d, d}, {0, -d, -d},
                             {d, 0, d}, {d, 0, -d}, {-d, 0, d}, {-d, 0, -d},
                             {d, d, 0}, {d, -d, 0}, {-d, d, 0}, {-d, -d, 0}};
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(1 + i)].position = frameToHandles.TransformPoint(places[i]);
    handles[0].position = handles[13].position = frameToHandles.TransformPoint(Vec3(0, 0, 0));
    // HitTest uses this copy of the matrix, so it is refreshed whenever the handles are laid out.
    worldToBone = bone->matrix4;
    hitCentre = cache.pivot;
    hitRadiusSquared = radius * radius;
}

HitBox* RotateBoneManipulator::HitTest(int x, int y, int) {
    bestDepth = -1e8f;
    currentHandle = nullptr;
    RenderInfo* context = ViewContext();
    if (!UpdateViewMatrix() || !bone->definition)
        return nullptr;
    // The boxes are tried before the sphere, because they lie on its surface and the sphere would
    // otherwise take their clicks.
    currentHandle = HitTestHandleRange(handles, 1, 12, *context, x, y, bestDepth);
    if (currentHandle)
        return currentHandle;
    ViewRay ray = WorldRayThroughPoint(*context, float(x), float(y));
    // The centre and radius of the hit sphere are in bone space, so the ray is brought there
    // instead of moving the sphere.
    ray.origin = worldToBone.TransformPoint(ray.origin);
    worldToBone.RotateVector(ray.direction);
    const float length = ray.direction.Length();
    // Written as a negated comparison so that a length that is not a number is rejected too, along
    // with zero.
    if (!(length > 0) || !std::isfinite(length))
        return nullptr;
    // RayHitsSphere needs a unit direction, and the transformed one may have another length.
    ray.direction = ray.direction * (1 / length);
    if (RayHitsSphere(ray, hitCentre, hitRadiusSquared)) {
        bestDepth = 0;
        currentHandle = &handles[13];
    }
    return currentHandle;
}

void RotateBoneManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !UpdateViewMatrix() || !bone->definition)
        return;
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        const Matrix34 frameToView = GetAxisMatrix();
        context->viewTransform = &frameToView;
        const Vec3 centre(0, 0, 0);
        // Each pair of axes has the sphere's radius as its length, so the ellipses are circles in
        // the frame's xy, xz and yz planes.
        list.DrawWorldEllipse(centre, frameAxes[0], frameAxes[1]);
        list.DrawWorldEllipse(centre, frameAxes[0], frameAxes[2]);
        list.DrawWorldEllipse(centre, frameAxes[1], frameAxes[2]);
        static constexpr int kAxisSchemes[3] = {kSchemeXAxis, kSchemeYAxis, kSchemeZAxis};
        const Vec3 units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i) {
            GAObjectRef colour;
            // Erasing draws the same lines in the background colour.
            SetRotateSchemeColour(colour,
                                  (drawFlags & kDrawErase) ? kSchemeBackground : kAxisSchemes[i]);
            list.DrawWorldLineColored(centre, units[i], &colour);
        }
        // The boxes are stored in bone space, not in the axis frame, so the transform changes
        // before they are drawn. It also stops the context from pointing at frameToView, which
        // ends with this lambda.
        context->viewTransform = &bone->matrix5;
        for (int i = 1; i <= 12; ++i)
            handles[std::size_t(i)].DrawColoredBox(list, drawFlags, kAxisSchemes[(i - 1) / 4]);
    });
}

void RotateBoneManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    RenderInfo* context = ViewContext();
    if (!context || !bone || !bone->definition || !currentHandle)
        return;
    const BoneCache& cache = *bone->definition;
    const int part = currentHandle->part;
    // Later steps apply the whole turn since the press to this matrix, so rounding doesn't build
    // up from step to step.
    bone->ComputeLocalMatrix(startLocal, true);
    const Matrix34& world = bone->matrix3;
    // Every step measures the mouse in the bone's frame as it stood at the press: the frame
    // turns with the keys each step sets, and measured in that turned frame a drag would chase
    // the bone and turn it by half the angle swept.
    worldToBone = bone->matrix4;
    const Vec3 grab = currentHandle->position;
    const Vec3 inFrame = cache.baseMatrix.TransformPoint(grab);
    const Vec3 pivotWorld = world.TransformPoint(cache.pivot);
    if (part >= 1 && part <= 3) {
        // The transposed base rotation leads from the axis frame to the bone and the world
        // rotation leads on from there. A column of the product is therefore a frame axis in world
        // space, read below as a row of the transpose.
        const Mat3 frame = MultiplyMat3(Mat3::FromMatrix34(world),
                                        Mat3::FromMatrix34(cache.baseMatrix).Transposed());
        circleDrag.BeginSphere(*context, pivotWorld, frame.Transposed().row[part - 1],
                               world.TransformPoint(grab), true);
        // The starting angle comes from the handle's own position, not from the mouse. A box at
        // (0,d,d) on the x circle starts at 45 degrees.
        startAngle = RingAngleDegrees(part - 1, inFrame);
    } else if (part == kPartFreeRotate) {
        // The free turn keeps the grabbed point of the sphere in frame coordinates, as the start
        // for RotationBetween.
        sphere.Set(*context, pivotWorld, radius, world, worldToBone);
        grabInFrame = cache.baseMatrix.TransformPoint(
            worldToBone.TransformPoint(sphere.PointUnderMouse(x, y)));
    } else {
        return;
    }
    SelectPropertyPage(kBoneRotatePage);
}

void RotateBoneManipulator::OnMouseMove(std::uint32_t, int x, int y, int chorKeys) {
    if (!ViewContext() || !bone || !bone->definition || !currentHandle)
        return;
    const int part = currentHandle->part;
    if (part < 1 || part > kPartFreeRotate)
        return;
    BeginStep(chorKeys);
    const Vec3 q =
        part == kPartFreeRotate ? sphere.PointUnderMouse(x, y) : circleDrag.SpherePoint(x, y);
    // From world to bone as it stood at the press, then into the axis frame, where the grab was
    // measured as well.
    const Vec3 inFrame = bone->definition->baseMatrix.TransformPoint(worldToBone.TransformPoint(q));
    Matrix34 turn;
    if (part == kPartFreeRotate) {
        turn = RotationBetween(grabInFrame - Vec3(0, 0, 0), inFrame);
    } else {
        // The turn is the whole angle since the press, in radians: from 45 to 75 degrees is 30
        // degrees, about 0.524.
        const float angle = (RingAngleDegrees(part - 1, inFrame) - startAngle) / kDegreesPerRadian;
        turn = part == 1 ? RotationX(angle) : part == 2 ? RotationY(angle) : RotationZ(angle);
    }
    // The turn stands on the right, so it acts about the bone's own frame axes before the starting
    // rotation is applied.
    newRotation = startLocal * turn;
    // The rotated z axis becomes the keyed orientation, and the rotated y axis is kept to work out
    // the roll.
    Vec3 orientation(0, 0, 1), up(0, 1, 0);
    newRotation.RotateVector(orientation);
    newRotation.RotateVector(up);
    // ComputeLocalMatrix reads the bone's orientation, so the new one is put in for a moment to
    // get the matrix without roll. The old value must be back before the keys are set.
    const Vec3 kept = bone->orient;
    bone->orient = orientation;
    Matrix34 withoutRoll;
    bone->ComputeLocalMatrix(withoutRoll, false);
    bone->orient = kept;
    Vec3 y0;
    // For a rotation the transpose is the inverse, so this expresses the turned up vector in the
    // frame without roll. If it stays (0,1,0) the roll is 0; (-1,0,0) gives 90 degrees.
    TransformVector(y0, Mat3::FromMatrix34(withoutRoll).Transposed(), up);
    const float roll = Atan2Degrees(-y0.x, y0.y);
    // The orientation is keyed at 100 times its unit length and the roll in degrees, in the order
    // in which the items follow kItemXOrient.
    const float values[4] = {orientation.x * 100, orientation.y * 100, orientation.z * 100, roll};
    // A turn about z leaves the z axis where it was, so the orientation doesn't change and the
    // roll alone is keyed.
    if (part == kPartRotateAboutZ) {
        if (!KeyItems(kItemRoll, &values[3], 1))
            return;
    } else if (!KeyItems(kItemXOrient, values, 4)) {
        return;
    }
    channel->FillPropertyPanel(kBoneRotatePage);
    RedrawAfterStep();
}

// During the drag worldToBone stays as it was at the press; laying out the handles again brings it
// up to the bone's new pose for the next hit test.
void RotateBoneManipulator::OnLButtonUp(std::uint32_t, int, int) {
    LayoutHandles();
}

Matrix34 RotateBoneManipulator::GetAxisMatrix() const {
    if (!bone || !bone->definition)
        return IdentityMatrix();
    // Read from right to left: from the axis frame to bone space, then from bone space to the
    // view. DrawHandles draws the circles and axis lines through it.
    return bone->matrix5 * bone->definition->baseMatrix.InverseRigid();
}

// The scale form of the bone manipulator: handles on the axes, the planes and the corners of
// the bone's box scale it along one, two or all three of its axes.
#include "manipulators/BoneModeManipulators.h"

#include "animation/SkeletalChannel.h"
#include "app/SchemeItems.h"
#include "display/DisplayList.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Segment.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/ViewBroadcasts.h"

#include <algorithm>
#include <cmath>

namespace {

// The part number of the corner handles and the last row of kScalePartAxes, so OnMouseMove also
// uses it as the upper bound before it indexes that table.
constexpr int kPartScaleAll = 7;
// Below this a grab has no component on an axis, whose ratio then stays 1.
constexpr float kNoGrabComponent = 1e-8f;

// Which scale items each part keys: X, Y, Z.
constexpr bool kScalePartAxes[8][3] = {
    {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true},
    {true, true, false},   {true, false, true},  {false, true, true},  {true, true, true}};

} // namespace

// Slots 0 to 7 hold the corners, 8 to 19 the plane handles, 20 to 25 the axis handles. Slot 26
// stands for the box itself and is left out of handleCount. HitTest and DrawHandles use these
// index ranges as plain numbers, so a change of layout has to reach them too.
ScaleBoneManipulator::ScaleBoneManipulator(Bone* manipulated, CVeskView* owningView)
    : BoneManipulator(manipulated, owningView, 27) {
    handleCount = 26;
    if (!bone || !bone->definition)
        return;
    const BoneCache& cache = *bone->definition;
    Vec3 planes[12], axisHandles[6];
    PlaceBoxHandlePositions(cache.bounds, planes, axisHandles);
    for (int i = 0; i < 8; ++i)
        handles[std::size_t(i)].Set(this, kCursorScale, kPartScaleAll, kPromptScaleAll,
                                    cache.bounds[i], false);
    for (int i = 0; i < 12; ++i) {
        // Each plane has four handles: i = 0 to 3 gives part 4, 4 to 7 part 5, 8 to 11 part 6. The
        // prompt is offset by the part, so the prompt ids must run on from X in part order.
        const int part = 4 + i / 4;
        handles[std::size_t(8 + i)].Set(this, kCursorScale, part, kPromptScaleX - 1 + part,
                                        planes[i], false);
    }
    for (int i = 0; i < 6; ++i) {
        // Each axis has two handles, one pair after another: i = 2 and 3 both give part 2, the Y
        // axis.
        const int part = 1 + i / 2;
        handles[std::size_t(20 + i)].Set(this, kCursorScale, part, kPromptScaleX - 1 + part,
                                         axisHandles[i], false);
    }
    handles[26].Set(this, kCursorSystemArrow, 0, kNoPrompt, Vec3(0, 0, 0), false);
}

HitBox* ScaleBoneManipulator::HitTest(int x, int y, int) {
    bestDepth = -1e8f;
    currentHandle = nullptr;
    RenderInfo* context = ViewContext();
    if (!UpdateViewMatrix() || !bone->definition)
        return nullptr;
    // The groups are tried in turn, so an axis handle wins over a corner or plane handle even
    // where that one is nearer. The box comes last because it would otherwise cover the handles.
    currentHandle = HitTestHandleRange(handles, 20, 25, *context, x, y, bestDepth);
    if (!currentHandle)
        currentHandle = HitTestHandleRange(handles, 0, 19, *context, x, y, bestDepth);
    if (!currentHandle) {
        float depth = 0;
        if (HitTestBoneBounds(*bone, *context, x, y, depth)) {
            bestDepth = depth;
            // This record has part 0, on which OnLButtonDown and OnMouseMove both return: the box
            // can be hit but scales nothing.
            currentHandle = &handles[26];
        }
    }
    return currentHandle;
}

void ScaleBoneManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !UpdateViewMatrix())
        return;
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        Segment::DrawBounds(*bone, list);
        // Handle positions are stored in the bone's own space, so its matrix must be current
        // before the boxes are drawn.
        context->viewTransform = &bone->matrix5;
        for (int i = 0; i < 8; ++i)
            handles[std::size_t(i)].DrawBox(list, drawFlags);
        DrawBoxEdgeHandles(handles, 8, 20, list, drawFlags);
    });
}

void ScaleBoneManipulator::OnLButtonDown(std::uint32_t, int, int) {
    RenderInfo* context = ViewContext();
    if (!context || !bone || !bone->definition || !currentHandle)
        return;
    const int part = currentHandle->part;
    if (part == 0)
        return;
    const Matrix34& world = bone->matrix3;
    grabPoint = world.TransformPoint(currentHandle->position);
    pivot = world.TransformPoint(bone->definition->pivot);
    // The bone's rotation in the world with the rotation of its base matrix taken out; the
    // transpose serves as the inverse of that rotation.
    const Mat3 frame = MultiplyMat3(Mat3::FromMatrix34(world),
                                    Mat3::FromMatrix34(bone->definition->baseMatrix).Transposed());
    // Transposing turns columns into rows, so row[i] is the direction of axis i in the world.
    const Mat3 columns = frame.Transposed();
    // Parts 1 and 6 hold X, 2 and 5 Y, 3 and 4 Z: the axis, or the normal of the plane.
    static constexpr int kPartAxis[7] = {0, 0, 1, 2, 2, 1, 0};
    if (part >= 1 && part <= 6) {
        Vec3 a = columns.row[kPartAxis[part]];
        // The projections onto this vector below hold only for unit length.
        a.Normalize();
        if (part <= 3) {
            scaleDrag.BeginAxis(*context, grabPoint, a);
            // The point level with the pivot on the line through the grab. With a along X, a grab
            // at (5, 2, 0) and the pivot at (1, 0, 0), the origin is (1, 2, 0) and the grab lies 4
            // along X from it.
            origin = grabPoint - a * a.Dot(grabPoint - pivot);
        } else {
            planeDrag.Set(*context, grabPoint, a);
            // The pivot dropped onto the plane through the grab. With a along Z, a grab at (4, 3,
            // 2) and the pivot at 0, the origin is (0, 0, 2), which leaves an offset of (4, 3, 0)
            // in the plane.
            origin = pivot - a * a.Dot(pivot - grabPoint);
        }
    } else {
        origin = pivot;
        // The drag line runs from the pivot through the corner, so a move along it changes the
        // offset on the three axes by the same factor.
        scaleDrag.BeginAxis(*context, pivot, grabPoint - pivot);
    }
    axes = MultiplyMat3(Mat3::FromMatrix34(bone->definition->baseMatrix),
                        Mat3::FromMatrix34(bone->matrix4));
    // Must come before the bone's scale is multiplied into axes. Mouse offsets then carry that
    // scale and the grab does not, so a drag starts from the present scale: at scale 2 a grab
    // component of 4 reads as 8, and 8 / 4 gives 200 percent.
    TransformVector(grabVector, axes, grabPoint - origin);
    const Mat3 scaling({bone->scale.x, 0, 0}, {0, bone->scale.y, 0}, {0, 0, bone->scale.z});
    axes = MultiplyMat3(scaling, axes);
    SelectPropertyPage(kBoneScalePage);
}

void ScaleBoneManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) {
    if (!ViewContext() || !bone || !currentHandle)
        return;
    const int part = currentHandle->part;
    if (part <= 0 || part > kPartScaleAll)
        return;
    BeginStep(chorKeys);
    const Vec3 p =
        part >= 4 && part <= 6 ? planeDrag.PointUnderMouse(x, y) : scaleDrag.PointOnAxis(x, y);
    Vec3 d;
    TransformVector(d, axes, p - origin);
    const float offsets[3] = {d.x, d.y, d.z};
    const float grabs[3] = {grabVector.x, grabVector.y, grabVector.z};
    float ratios[3] = {1, 1, 1};
    for (int i = 0; i < 3; ++i)
        if (kScalePartAxes[part][i] && std::fabs(grabs[i]) > kNoGrabComponent)
            ratios[i] = offsets[i] / grabs[i];
    if (mouseFlags & kMouseShift) {
        static constexpr int kPlanePairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        if (part >= 4 && part <= 6) {
            // The row for part - 4 names the same two axes as the row for that part in
            // kScalePartAxes. Ratios of 1.2 and 1.5 both become 1.5.
            const int* pair = kPlanePairs[part - 4];
            ratios[pair[0]] = ratios[pair[1]] = std::max(ratios[pair[0]], ratios[pair[1]]);
        }
    }
    float percent[3];
    int keyedAxes[3];
    int count = 0;
    // Packs the driven axes together: part 5 gives two values, with keyedAxes 0 and 2. An axis
    // whose ratio stayed 1 is still keyed, at 100 percent.
    for (int i = 0; i < 3; ++i)
        if (kScalePartAxes[part][i]) {
            percent[count] = ratios[i] * 100;
            keyedAxes[count++] = i;
        }
    // The values are tested together before the first is keyed, so a bad one cannot leave a step
    // keyed on some axes only.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(percent[i]) || !channel)
            return;
    for (int i = 0; i < count; ++i)
        KeyItems(kItemXScale + keyedAxes[i], &percent[i], 1);
    channel->FillPropertyPanel(kBoneScalePage);
    RedrawAfterStep();
}

Matrix34 ScaleBoneManipulator::GetAxisMatrix() const {
    // Otherwise the result is the frame OnLButtonDown drags in, seen in the view instead of the
    // world.
    if (!bone || !bone->definition)
        return IdentityMatrix();
    return bone->matrix5 * bone->definition->baseMatrix.InverseRigid();
}

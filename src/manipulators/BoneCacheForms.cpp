// The translate, scale and rotate forms of the bone-cache manipulator: handle tables, hit
// tests, drawing and drags.
#include "manipulators/BoneCacheForms.h"

#include "app/DirtyRects.h"
#include "app/SchemeItems.h"
#include "display/DisplayList.h"
#include "foundation/Angles.h"
#include "foundation/Interrupts.h"
#include "manipulators/BoneModeManipulators.h"
#include "manipulators/DragGeometry.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"

#include <cmath>

namespace {

// A grab coordinate no larger than this is not divided by in the scale drag, and its axis keeps
// the factor 1. The middle of an X face, for example, has a y of about 0.
constexpr float kNoScaleAxis = 1e-8f;

// The handle pairs of the box, as corner indices: the plane handles (XY, XZ, YZ edges) and
// the axis handles (X faces min, max; Y max, min; Z end side, pivot side).
constexpr int kPlaneEdges[12][2] = {{0, 1}, {3, 2}, {7, 6}, {4, 5}, {4, 7}, {5, 6},
                                    {1, 2}, {0, 3}, {0, 4}, {3, 7}, {2, 6}, {1, 5}};
// Each pair names opposite corners of a face, so the midpoint is the face's centre. With the
// corners from BoneBoxCorners, {0, 2} gives (w, 0, length / 2) and {1, 6} gives the pivot itself.
constexpr int kAxisFaces[6][2] = {{4, 6}, {0, 2}, {0, 5}, {3, 6}, {0, 7}, {1, 6}};

Vec3 Midpoint(const Vec3 corners[8], const int pair[2]) {
    return (corners[pair[0]] + corners[pair[1]]) * 0.5f;
}

// The base axes in model space: the rows of the base orientation's rotation.
Vec3 BaseAxis(const BoneCache& cache, int index) {
    // Only the first three elements are taken: the fourth belongs to the translation, which a
    // direction must not include.
    const Vec4& row = cache.baseMatrix.row[index];
    return Vec3(row.x, row.y, row.z);
}

Vec3 WorldDirection(const Bone& bone, Vec3 v) {
    // The vector came in by value, so turning it in place leaves the caller's copy alone. In these
    // forms matrix3 leads from the bone's model space to the world, matrix4 from the world back to
    // model space, and matrix5 from model space to the view.
    bone.matrix3.RotateVector(v);
    return v;
}

} // namespace

void BoneBoxCorners(const BoneCache& cache, Vec3 corners[8]) {
    // The box runs along base z from the pivot at 0 to the bone's length, with a half-width of 6
    // percent of it. For a length of 10, corner 0 is (0.6, 0.6, 10) and corner 6 is (-0.6, -0.6,
    // 0) before the move to model space. A bone of no length collapses the box to a point.
    const float length = (cache.end - cache.pivot).Length();
    const float w = 0.06f * length;
    // The base matrix takes model space to base space. This inverse holds only while that matrix
    // is a rotation and a translation without scale.
    const Matrix34 modelFromBase = cache.baseMatrix.InverseRigid();
    for (int i = 0; i < 8; ++i) {
        const Vec3 local(i < 4 ? w : -w, (i % 4) < 2 ? w : -w,
                         (i % 4 == 0 || i % 4 == 3) ? length : 0);
        corners[i] = modelFromBase.TransformPoint(local);
    }
}

// ---- the shared parts

BoneCacheFormManipulator::BoneCacheFormManipulator(Bone* manipulated, CVeskView* owningView,
                                                   int handleRecords)
    : BoneCacheManipulator(manipulated, owningView, handleRecords) {}

void BoneCacheFormManipulator::RedrawStep() {
    // The handles are recomputed before the views are redrawn, so that they are drawn where the
    // changed bone now is. Cache() is not tested here: a drag step reaches this only after a press
    // that found a cache.
    RecomputeAllManipulators();
    RedrawViewsAfterStep(bone);
    Cache()->FillPropertyPanel(kBonePositionPage);
}

void BoneCacheFormManipulator::OnLButtonUp(std::uint32_t, int, int) {
    BoneCache* cache = Cache();
    // A release without a drag skips all of this and only clears the drag-in-progress state below.
    if (dragging && cache) {
        dragging = false;
        // The cache tree is recomputed first because the bone transforms that follow are derived
        // from it, and the handles and views are refreshed only after both.
        RecomputeBoneCacheTree(cache);
        // The bones' rest placements follow their moved definitions.
        bone->ComputeTransform();
        ForEachBoneInTree(bone->FirstChildBone(), [](Bone* each) { each->ComputeTransform(); });
        RecomputeAllManipulators();
        RedrawViewsAfterStep(bone);
        cache->FillPropertyPanel(kBonePositionPage);
        // Set when Control was held during some step of the drag. It stays set after the release
        // until the next press clears it.
        if (state & kBoneCachePointsMoved) {
            bone->InvalidateFigure();
            RedrawViewsOfObject(bone);
        }
        // The translate form takes no snapshot, so for it this does nothing; for scale and rotate
        // it frees the state saved at the press.
        snapshot.reset();
        if (FigureCache* model = Model()) {
            model->SetModified();
            MarkCacheInstancesChanged(model);
        }
    }
    SetDragInProgress(0);
}

// ---- translate

TranslateBoneCacheManipulator::TranslateBoneCacheManipulator(Bone* manipulated,
                                                             CVeskView* owningView)
    : BoneCacheFormManipulator(manipulated, owningView, 19) {
    // Slot 0 stands for the bone's body, 1-12 are the plane handles and 13-18 the axis handles.
    // OnLButtonDown and OnMouseMove go by the part: 0 free, 1-3 the X, Y and Z axes, 4-6 the XY,
    // XZ and YZ planes.
    handleCount = 19;
    const Vec3 origin(0, 0, 0);
    handles[0].Set(this, kCursorSystemArrow, 0, kNoPrompt, origin, false);
    // Four handles per plane in the order of kPlaneEdges: i = 5 gives 5 / 4 = 1, so part 5, the XZ
    // plane. The prompts are counted up the same way, so their ids must be consecutive.
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(1 + i)].Set(this, kCursorTranslate, 4 + i / 4,
                                        kPromptTranslateInXY + i / 4, origin, false);
    for (int i = 0; i < 6; ++i)
        handles[std::size_t(13 + i)].Set(this, kCursorTranslate, 1 + i / 2,
                                         kPromptTranslateX + i / 2, origin, false);
    LayoutHandles();
}

void TranslateBoneCacheManipulator::LayoutHandles() {
    BoneCache* cache = Cache();
    if (!cache)
        return;
    // Brings the cache up to date before its pivot, end and base matrix are read. The positions
    // set below are in the bone's model space, and slot 0 keeps the origin.
    cache->Recompute();
    Vec3 corners[8];
    BoneBoxCorners(*cache, corners);
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(1 + i)].position = Midpoint(corners, kPlaneEdges[i]);
    for (int i = 0; i < 6; ++i)
        handles[std::size_t(13 + i)].position = Midpoint(corners, kAxisFaces[i]);
}

HitBox* TranslateBoneCacheManipulator::HitTest(int x, int y, int) {
    currentHandle = nullptr;
    RenderInfo* context = ViewContext();
    if (!UpdateHandleMatrix() || !Cache())
        return nullptr;
    // The axis handles are tried before the plane handles, so an axis wins where the two overlap.
    // Both range ends are included.
    currentHandle = HitTestHandleRange(handles, 13, 18, *context, x, y, bestDepth);
    if (!currentHandle)
        currentHandle = HitTestHandleRange(handles, 1, 12, *context, x, y, bestDepth);
    float depth = 0;
    // The bone's body is the last resort; tested earlier, it would hide the handles lying over it.
    if (!currentHandle && HitTestBoneBounds(*bone, *context, x, y, depth)) {
        bestDepth = depth;
        currentHandle = &handles[0];
    }
    return currentHandle;
}

void TranslateBoneCacheManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !UpdateHandleMatrix())
        return;
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        context->viewTransform = &bone->matrix5;
        Segment::DrawBounds(*bone, list);
        // The two numbers are the first plane handle and the first axis handle in this form's
        // table, 1 and 13, where the scale form passes 8 and 20.
        DrawBoxEdgeHandles(handles, 1, 13, list, drawFlags);
    });
}

void TranslateBoneCacheManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    RenderInfo* context = ViewContext();
    BoneCache* cache = Cache();
    if (!context || !cache || !currentHandle)
        return;
    const int part = currentHandle->part;
    // Held in world space here, as are the drag helpers' points. For the body it is replaced below
    // by the point under the mouse at the pivot's depth, because slot 0 has no position of its
    // own.
    grabPoint = bone->matrix3.TransformPoint(currentHandle->position);
    if (part == 0) {
        depthDrag.Begin(*context, bone->matrix3.TransformPoint(cache->pivot));
        grabPoint = depthDrag.PointAt(x, y);
    } else if (part <= 3) {
        axisDrag.BeginAxis(*context, grabPoint, WorldDirection(*bone, BaseAxis(*cache, part - 1)));
    } else {
        // XY across z, XZ across y, YZ across x.
        planeDrag.Set(*context, grabPoint, WorldDirection(*bone, BaseAxis(*cache, 6 - part)));
    }
    SetDragInProgress(1);
    SelectPropertyPage(kBonePositionPage);
    state &= ~kBoneCachePointsMoved;
    dragging = true;
}

void TranslateBoneCacheManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int) {
    if (!dragging || !currentHandle)
        return;
    const int part = currentHandle->part;
    const Vec3 point = part == 0   ? depthDrag.PointAt(x, y)
                       : part <= 3 ? axisDrag.PointOnAxis(x, y)
                                   : planeDrag.PointUnderMouse(x, y);
    // A step without a usable point is dropped before grabPoint changes, so the next good step
    // covers the whole distance.
    if (!IsFinite(point))
        return;
    // Each step is the travel since the last one, applied to the already moved bones: points at x
    // = 2, 5 and 6 give steps of 3 and 1. That is why this form needs no snapshot.
    Vec3 step = point - grabPoint;
    grabPoint = point;
    // Turns the world-space step into the bone's model space. Only the rotation is used, since the
    // step is a difference and not a place.
    bone->matrix4.RotateVector(step);
    if (mouseFlags & kMouseControl)
        state |= kBoneCachePointsMoved;
    TransformBoneCacheTree(Cache(), TranslationMatrix(step), (mouseFlags & kMouseControl) != 0,
                           false);
    RedrawStep();
}

// ---- scale

ScaleBoneCacheManipulator::ScaleBoneCacheManipulator(Bone* manipulated, CVeskView* owningView)
    : BoneCacheFormManipulator(manipulated, owningView, 27) {
    // The bone's body, slot 26, is left out of the count and used only when Manipulator::HitTest
    // finds nothing. Slots 0-7 are the corners with part 7 (all axes), 8-19 the planes and 20-25
    // the axes, numbered as in the translate form.
    handleCount = 26;
    const Vec3 origin(0, 0, 0);
    for (int i = 0; i < 8; ++i)
        handles[std::size_t(i)].Set(this, kCursorScale, 7, kPromptScaleAll, origin, false);
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(8 + i)].Set(this, kCursorScale, 4 + i / 4, kPromptScaleInXY + i / 4,
                                        origin, false);
    for (int i = 0; i < 6; ++i)
        handles[std::size_t(20 + i)].Set(this, kCursorScale, 1 + i / 2, kPromptScaleX + i / 2,
                                         origin, false);
    handles[26].Set(this, kCursorSystemArrow, 0, kNoPrompt, origin, false);
    LayoutHandles();
}

void ScaleBoneCacheManipulator::LayoutHandles() {
    BoneCache* cache = Cache();
    if (!cache)
        return;
    // As in the translate form the cache is recomputed before the box is built. The slots filled
    // below must match those the constructor gave parts to.
    cache->Recompute();
    Vec3 corners[8];
    BoneBoxCorners(*cache, corners);
    for (int i = 0; i < 8; ++i)
        handles[std::size_t(i)].position = corners[i];
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(8 + i)].position = Midpoint(corners, kPlaneEdges[i]);
    for (int i = 0; i < 6; ++i)
        handles[std::size_t(20 + i)].position = Midpoint(corners, kAxisFaces[i]);
}

HitBox* ScaleBoneCacheManipulator::HitTest(int x, int y, int pass) {
    if (!UpdateHandleMatrix() || !Cache())
        return currentHandle = nullptr;
    // The base class test leaves its result in currentHandle, which is still null when the body
    // test below begins.
    if (Manipulator::HitTest(x, y, pass))
        return currentHandle;
    float depth = 0;
    if (HitTestBoneBounds(*bone, *ViewContext(), x, y, depth)) {
        bestDepth = depth;
        currentHandle = &handles[26];
    }
    return currentHandle;
}

void ScaleBoneCacheManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !UpdateHandleMatrix())
        return;
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        context->viewTransform = &bone->matrix5;
        Segment::DrawBounds(*bone, list);
        for (int i = 0; i < 8; ++i)
            handles[std::size_t(i)].DrawBox(list, drawFlags);
        DrawBoxEdgeHandles(handles, 8, 20, list, drawFlags);
    });
}

void ScaleBoneCacheManipulator::OnLButtonDown(std::uint32_t, int, int) {
    RenderInfo* context = ViewContext();
    BoneCache* cache = Cache();
    if (!context || !cache || !currentHandle || currentHandle->part == 0)
        return;
    const int part = currentHandle->part;
    // The drag lines and planes pass through the pivot, not through the handle as in the translate
    // form, because the pivot is the point that scaling leaves in place.
    const Vec3 pivot = bone->matrix3.TransformPoint(cache->pivot);
    if (part <= 3) {
        axisDrag.BeginAxis(*context, pivot, WorldDirection(*bone, BaseAxis(*cache, part - 1)));
    } else if (part <= 6) {
        planeDrag.Set(*context, pivot, WorldDirection(*bone, BaseAxis(*cache, 6 - part)));
    } else {
        // A corner is dragged along the line from the pivot through it, so its three base
        // coordinates grow in the same ratio and the scale comes out even on all axes.
        Vec3 toHandle = currentHandle->position - cache->pivot;
        toHandle.Normalize();
        axisDrag.BeginAxis(*context, pivot, WorldDirection(*bone, toHandle));
    }
    // Kept from the start of the drag, because each step changes the cache's own base matrix while
    // the factors are still measured in the original one.
    baseCopy = cache->baseMatrix;
    // Stored in base space, unlike the world-space grab point of the translate form, so that it
    // can be compared axis by axis with the mouse's point.
    grabPoint = baseCopy.TransformPoint(currentHandle->position);
    snapshot = SaveBoneCacheSnapshot(cache);
    state &= ~kBoneCachePointsMoved;
    // Without a snapshot the drag has nothing to start each step from.
    dragging = snapshot != nullptr;
}

void ScaleBoneCacheManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int) {
    if (!dragging || !snapshot || !currentHandle)
        return;
    const int part = currentHandle->part;
    const Vec3 world =
        (part <= 3 || part == 7) ? axisDrag.PointOnAxis(x, y) : planeDrag.PointUnderMouse(x, y);
    // The mouse's point goes from the world to model space and then to the base space of the
    // drag's start, where grabPoint is.
    const Vec3 l = baseCopy.TransformPoint(bone->matrix4.TransformPoint(world));
    // An axis that the part does not scale keeps the factor 1. For the others the factor is the
    // mouse's coordinate over the grabbed one: from 0.6 to 1.2 gives 2, and crossing the pivot
    // gives a negative factor.
    Vec3 s(1, 1, 1);
    if ((part == 1 || part == 4 || part == 5 || part == 7) && std::fabs(grabPoint.x) > kNoScaleAxis)
        s.x = l.x / grabPoint.x;
    if ((part == 2 || part == 4 || part == 6 || part == 7) && std::fabs(grabPoint.y) > kNoScaleAxis)
        s.y = l.y / grabPoint.y;
    if ((part == 3 || part == 5 || part == 6 || part == 7) && std::fabs(grabPoint.z) > kNoScaleAxis)
        s.z = l.z / grabPoint.z;
    // With Shift both axes of a plane handle take the larger factor, so 1.2 and 1.5 become 1.5 and
    // 1.5. Axis and corner handles are unaffected.
    if (mouseFlags & kMouseShift) {
        if (part == 4)
            s.x = s.y = std::max(s.x, s.y);
        else if (part == 5)
            s.x = s.z = std::max(s.x, s.z);
        else if (part == 6)
            s.y = s.z = std::max(s.y, s.z);
    }
    // Tested before the snapshot is restored, so a bad step leaves the result of the last good one
    // in place.
    if (!IsFinite(s))
        return;
    const bool withPoints = (mouseFlags & kMouseControl) != 0;
    if (withPoints)
        state |= kBoneCachePointsMoved;
    // Each step goes back to the state at the press and applies the whole scale again. Without
    // this the factors would multiply: 1.1 followed by 1.2 would give 1.32 instead of 1.2.
    RestoreBoneCacheSnapshot(Cache(), *snapshot, withPoints);
    // Read from right to left: into base space, scaled along its axes, and back to model space,
    // where TransformBoneCacheTree applies it.
    const Matrix34 m = baseCopy.InverseRigid() * ScaleMatrix(s) * baseCopy;
    TransformBoneCacheTree(Cache(), m, withPoints, false);
    RedrawStep();
}

// ---- rotate

RotateBoneCacheManipulator::RotateBoneCacheManipulator(Bone* manipulated, CVeskView* owningView)
    : BoneCacheFormManipulator(manipulated, owningView, 15) {
    // Slots 1-12 are the ring handles, four for each of the X, Y and Z axes with parts 1-3, and
    // slot 13 is the free rotation with part 4. Slots 0 and 14 have part 0, which OnLButtonDown
    // ignores.
    handleCount = 15;
    const Vec3 origin(0, 0, 0);
    handles[0].Set(this, kCursorRotate, 0, kNoPrompt, origin, true);
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(1 + i)].Set(this, kCursorRotate, 1 + i / 4, kPromptRotateAboutX + i / 4,
                                        origin, false);
    handles[13].Set(this, kCursorFreeRotate, 4, kPromptFreeRotate, origin, false);
    handles[14].Set(this, kCursorRotate, 0, kNoPrompt, origin, true);
    LayoutHandles();
}

void RotateBoneCacheManipulator::LayoutHandles() {
    BoneCache* cache = Cache();
    if (!cache)
        return;
    // The rings are as large as the bone is long. DrawHandles, HitTest and the free-rotation
    // sphere read this same value, so it must be set before they run.
    radius = (cache->end - cache->pivot).Length();
    // Dividing by the root of two puts each handle on its ring halfway between two axes: for a
    // radius of 10, s is about 7.07, and (0, s, s) is 10 from the centre.
    const float s = radius / std::sqrt(2.0f);
    const Vec3 places[12] = {{0, s, s}, {0, s, -s}, {0, -s, s}, {0, -s, -s},
                             {s, 0, s}, {s, 0, -s}, {-s, 0, s}, {-s, 0, -s},
                             {s, s, 0}, {s, -s, 0}, {-s, s, 0}, {-s, -s, 0}};
    const Matrix34 modelFromBase = cache->baseMatrix.InverseRigid();
    for (int i = 0; i < 12; ++i)
        handles[std::size_t(1 + i)].position = modelFromBase.TransformPoint(places[i]);
}

HitBox* RotateBoneCacheManipulator::HitTest(int x, int y, int) {
    currentHandle = nullptr;
    RenderInfo* context = ViewContext();
    BoneCache* cache = Cache();
    if (!UpdateHandleMatrix() || !cache)
        return nullptr;
    // The small ring boxes go first, because the disc tested below also covers most of the places
    // where they are drawn.
    currentHandle = HitTestHandleRange(handles, 1, 12, *context, x, y, bestDepth);
    if (currentHandle)
        return currentHandle;
    const Vec3 p = bone->matrix5.TransformPoint(cache->pivot);
    const Vec2 mouse = context->ViewPlanePoint(float(x), float(y));
    // Any point within the radius of the pivot on the view plane starts a free rotation. The hit
    // takes the depth of the pivot, not that of a point on the sphere.
    if (std::hypot(mouse.x - p.x, mouse.y - p.y) <= radius) {
        bestDepth = p.z;
        currentHandle = &handles[13];
    }
    return currentHandle;
}

void RotateBoneCacheManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    BoneCache* cache = Cache();
    if (!context || !cache || !UpdateHandleMatrix())
        return;
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        // The base orientation already holds the drag's turn, so the circles follow it once.
        const Matrix34 circles = bone->matrix5 * cache->baseMatrix.InverseRigid();
        // Points at a local matrix, so the context must be given another transform before this
        // scope ends; the switch to the bone's own matrix below does that and also suits the
        // boxes, whose positions are in model space.
        context->viewTransform = &circles;
        const Vec3 centre(0, 0, 0);
        list.DrawWorldEllipse(centre, {radius, 0, 0}, {0, radius, 0});
        list.DrawWorldEllipse(centre, {radius, 0, 0}, {0, 0, radius});
        list.DrawWorldEllipse(centre, {0, radius, 0}, {0, 0, radius});
        context->viewTransform = &bone->matrix5;
        // Handles 1-4 take the X axis colour and the next two groups of four the following scheme
        // items, which must therefore come in axis order.
        for (int i = 0; i < 12; ++i)
            handles[std::size_t(1 + i)].DrawColoredBox(list, drawFlags, kSchemeXAxis + i / 4);
    });
}

void RotateBoneCacheManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    RenderInfo* context = ViewContext();
    BoneCache* cache = Cache();
    if (!context || !cache || !currentHandle || currentHandle->part == 0)
        return;
    const int part = currentHandle->part;
    const Matrix34& base = cache->baseMatrix;
    const Vec3 pivot = bone->matrix3.TransformPoint(cache->pivot);
    if (part <= 3) {
        // For a ring the grab point stays in model space and only startAngle is taken from its
        // base-space copy. The free rotation below stores it in base space instead, where
        // RotationBetween needs it.
        grabPoint = currentHandle->position;
        const Vec3 l = base.TransformPoint(grabPoint);
        // A unit vector along the chosen base axis, turned into model space by the next statement
        // and then into the world for the drag.
        Vec3 axis(part == 1 ? 1.0f : 0.0f, part == 2 ? 1.0f : 0.0f, part == 3 ? 1.0f : 0.0f);
        base.InverseRigid().RotateVector(axis);
        rollDrag.BeginSphere(*context, pivot, WorldDirection(*bone, axis),
                             bone->matrix3.TransformPoint(grabPoint), true);
        startAngle = RingAngleDegrees(part - 1, l);
    } else {
        sphere.Init(*context, pivot, radius);
        grabPoint = base.TransformPoint(bone->matrix4.TransformPoint(sphere.PointUnderMouse(x, y)));
    }
    snapshot = SaveBoneCacheSnapshot(cache);
    state &= ~kBoneCachePointsMoved;
    // A copy is needed because base refers to the cache's own matrix, which the drag's steps
    // change.
    baseCopy = base;
    // The positions at the press, from which each step places the handles anew.
    for (int i = 0; i < 15; ++i)
        savedHandles[i] = handles[std::size_t(i)].position;
    dragging = snapshot != nullptr;
}

void RotateBoneCacheManipulator::OnMouseMove(std::uint32_t mouseFlags, int x, int y, int) {
    if (!dragging || !snapshot || !currentHandle)
        return;
    const int part = currentHandle->part;
    Matrix34 turn = IdentityMatrix();
    if (part <= 3) {
        const Vec3 l =
            baseCopy.TransformPoint(bone->matrix4.TransformPoint(rollDrag.SpherePoint(x, y)));
        // The turn since the press, not since the last step: from 45 to 75 degrees is 30 degrees,
        // about 0.524 radians. A jump of 360 where the angle wraps round still yields the same
        // rotation.
        const float radians = (RingAngleDegrees(part - 1, l) - startAngle) / kDegreesPerRadian;
        turn = part == 1 ? RotationX(radians) : part == 2 ? RotationY(radians) : RotationZ(radians);
    } else {
        const Vec3 l =
            baseCopy.TransformPoint(bone->matrix4.TransformPoint(sphere.PointUnderMouse(x, y)));
        // Both points are in the base space of the drag's start, so the result can stand in the
        // same product as a ring's turn.
        turn = RotationBetween(grabPoint, l);
    }
    dragRotation = turn;
    const bool withPoints = (mouseFlags & kMouseControl) != 0;
    if (withPoints)
        state |= kBoneCachePointsMoved;
    // The turn is the total one, so the bones must first be back at their state at the press, as
    // in the scale form; otherwise the turns would add up.
    RestoreBoneCacheSnapshot(Cache(), *snapshot, withPoints);
    const Matrix34 m = baseCopy.InverseRigid() * turn * baseCopy;
    // Uses the same matrix as the bones, applied to the saved positions and not the current ones,
    // so that the handles turn exactly as far as the bones.
    for (int i = 1; i < 15; ++i)
        handles[std::size_t(i)].position = m.TransformPoint(savedHandles[i]);
    TransformBoneCacheTree(Cache(), m, withPoints, false);
    RedrawStep();
}

// Spline segments of display lists: Bezier segments stepped in screen space, or in view space
// with near-plane clipping when a point of one lies behind the camera of a perspective view.
#include "display/DisplayList.h"

#include "foundation/ViewProjection.h"
#include "model/ControlPoint.h"
#include "model/CurveEvaluation.h"
#include "model/ScreenSegments.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"
#include "render/interactive/InteractiveRenderOptions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint16_t kViewSpaceSteps = 20;
// The owning segment's bit asking for the fixed step count.
constexpr std::uint32_t kSegmentFixedSteps = 0x20;
// A point of a stack carries this bit while the walk of pending segments goes on.
constexpr std::uint32_t kPendingWalkBit = 0x10;

struct SegmentPoints {
    // The cubic runs from Q to P: Q, Q's handle toward P (its out-handle), P's handle toward Q
    // (its in-handle), P: the same curve as the patch edge between them.
    Vec3 q, qHandle, pHandle, p;
};

// False without a next point, or when a point or handle is not a finite number (a model with
// such positions or tangents): no part of that curve can be placed in the view.
bool ScreenPointsOf(ControlPoint& point, const RenderInfo& view, SegmentPoints& out) {
    ControlPoint* next = point.next;
    if (!next)
        return false;
    out.p = *point.GetScreenPosition(view);
    out.q = *next->GetScreenPosition(view);
    out.pHandle = *point.GetInHandleScreenPosition(view);
    out.qHandle = *next->GetOutHandleScreenPosition(view);
    return IsFinite(out.p) && IsFinite(out.q) && IsFinite(out.pHandle) && IsFinite(out.qHandle);
}

// In perspective a cached window point at or behind the eye plane was never projected: it holds
// its view-space position.
bool IsBehindEye(const RenderInfo& view, const Vec3& point) {
    return view.focalFactor != 0 && point.z > kEyePlaneZ;
}

Vec3 ViewPointOf(const RenderInfo& view, const Vec3& cached) {
    return IsBehindEye(view, cached) ? cached : view.UnprojectedAnyDepth(cached);
}

bool OutsideClip(const RenderInfo& view, const SegmentPoints& s) {
    const Vec3* points[4] = {&s.q, &s.qHandle, &s.pHandle, &s.p};
    auto all = [&](auto test) {
        return std::all_of(points, points + 4, [&](const Vec3* v) { return test(*v); });
    };
    return all([&](const Vec3& v) { return v.x < view.clipLeft; }) ||
           all([&](const Vec3& v) { return v.x > view.clipRight; }) ||
           all([&](const Vec3& v) { return v.y < view.clipTop; }) ||
           all([&](const Vec3& v) { return v.y > view.clipBottom; });
}

int SplinePixelOf(float value) {
    if (!(value > -1.0e9f))
        return -1000000000;
    return value < 1.0e9f ? static_cast<int>(value) : 1000000000;
}

} // namespace

void DisplayList::DrawSplineSegment(ControlPoint* point, bool fixedSteps) {
    SegmentPoints s;
    if (!renderInfo || !point || !ScreenPointsOf(*point, *renderInfo, s))
        return;
    const RenderInfo& view = *renderInfo;
    const bool behind[4] = {IsBehindEye(view, s.q), IsBehindEye(view, s.qHandle),
                            IsBehindEye(view, s.pHandle), IsBehindEye(view, s.p)};
    if (behind[0] || behind[1] || behind[2] || behind[3]) {
        // The curve lies within the hull of its four points.
        if (behind[0] && behind[1] && behind[2] && behind[3])
            return;
        const Vec3 q = ViewPointOf(view, s.q), p = ViewPointOf(view, s.p);
        const Vec3 qTangent = (ViewPointOf(view, s.qHandle) - q) * 3.0f;
        const Vec3 pTangent = (ViewPointOf(view, s.pHandle) - p) * -3.0f;
        HermiteCurve curve;
        SetupForwardDifferences3D(curve, q, p, qTangent, pTangent, kViewSpaceSteps);
        int penX = 0, penY = 0, penZ = 0;
        bool restart = true;
        for (int i = 0; i < kViewSpaceSteps; ++i) {
            const Vec3 from = curve.row[0];
            ForwardDifferenceStep3D(curve);
            const Vec3 to = curve.row[0];
            if (restart)
                DrawViewLineToRect(&from, &to, &penX, &penY, 0, &restart);
            else
                LineToViewPoint(&penX, &penY, &penZ, &to, &restart);
        }
        return;
    }
    if (OutsideClip(view, s))
        return;
    const std::uint16_t steps =
        fixedSteps ? static_cast<std::uint16_t>(InteractiveRenderOptions.Subdivisions.load())
                   : EstimateCurveSteps(s.q, s.qHandle, s.pHandle, s.p);
    if (steps < 2) {
        const Vec3 middle = (s.p + s.q) * 0.5f;
        DrawLine(s.p, middle);
        DrawLine(middle, s.q);
        return;
    }
    HermiteCurve curve;
    SetupForwardDifferences3D(curve, s.q, s.p, (s.qHandle - s.q) * 3.0f, (s.pHandle - s.p) * -3.0f,
                              steps);
    for (int i = 0; i < steps; ++i) {
        const Vec3 from = curve.row[0];
        ForwardDifferenceStep3D(curve);
        DrawLine(from, curve.row[0]);
    }
}

void DisplayList::DrawPendingSegments(ControlPoint* point, bool fixedSteps) {
    for (ControlPoint* member = point ? point->stackNext : nullptr;
         member && (member->flags & kPendingWalkBit); member = member->stackNext) {
        ControlPoint* owner = member->next ? member : member->prev;
        if (owner && owner->next && (owner->flags & CP_REDRAW)) {
            owner->flags &= ~CP_REDRAW;
            DrawSplineSegment(owner, fixedSteps);
        }
    }
}

void DisplayList::DrawSplineSegmentHalf(ControlPoint* point, bool half) {
    SegmentPoints s;
    if (!renderInfo || !point || !ScreenPointsOf(*point, *renderInfo, s))
        return;
    const RenderInfo& view = *renderInfo;
    if (IsBehindEye(view, s.q) || IsBehindEye(view, s.qHandle) || IsBehindEye(view, s.pHandle) ||
        IsBehindEye(view, s.p))
        return;
    if (OutsideClip(view, s))
        return;
    const bool fixedSteps = point->segment && (point->segment->boneFlags & kSegmentFixedSteps);
    const std::uint16_t steps =
        fixedSteps ? static_cast<std::uint16_t>(InteractiveRenderOptions.Subdivisions.load())
                   : EstimateCurveSteps(s.q, s.qHandle, s.pHandle, s.p);
    if (steps < 2) {
        const Vec3 middle = (s.p + s.q) * 0.5f;
        if (!half)
            DrawLine(middle, s.q);
        DrawLine(middle, s.p);
        return;
    }
    HermiteCurve curve;
    SetupForwardDifferences3D(curve, s.q, s.p, (s.qHandle - s.q) * 3.0f, (s.pHandle - s.p) * -3.0f,
                              steps);
    for (int i = 0; i < steps; ++i) {
        const Vec3 from = curve.row[0];
        ForwardDifferenceStep3D(curve);
        if (!half || i >= steps / 2)
            DrawLine(from, curve.row[0]);
    }
}

void DisplayList::DrawSegmentChord(ControlPoint* point) {
    if (!renderInfo || !point || !point->next)
        return;
    DrawLine(*point->GetScreenPosition(*renderInfo), *point->next->GetScreenPosition(*renderInfo));
}

int DisplayList::DrawViewLineToRect(const Vec3* a, const Vec3* b, int* penX, int* penY,
                                    int /*unused*/, bool* restart) {
    Vec3 start = *a, end = *b;
    if (!renderInfo || !ProjectViewLine(start, end))
        return 0;
    int x0 = SplinePixelOf(start.x), y0 = SplinePixelOf(start.y), x1 = SplinePixelOf(end.x),
        y1 = SplinePixelOf(end.y);
    int changed = 0;
    if (!ClipLineToRect(x0, y0, x1, y1, renderInfo->clipLeft, renderInfo->clipRight,
                        renderInfo->clipTop, renderInfo->clipBottom, changed))
        return 0;
    DrawLine(Vec3(static_cast<float>(x0), static_cast<float>(y0), start.z),
             Vec3(static_cast<float>(x1), static_cast<float>(y1), end.z));
    *penX = x1;
    *penY = y1;
    *restart = changed != 0;
    return 1;
}

int DisplayList::LineToViewPoint(int* penX, int* penY, int* penZ, const Vec3* point,
                                 bool* restart) {
    if (!renderInfo)
        return 0;
    Vec3 end = *point;
    // The pen stays where the curve went behind the eye: the curve starts afresh where it
    // comes back.
    if (!renderInfo->ProjectViewPoint(end)) {
        *restart = true;
        return 0;
    }
    int x0 = *penX, y0 = *penY, x1 = SplinePixelOf(end.x), y1 = SplinePixelOf(end.y);
    int changed = 0;
    if (!ClipLineToRect(x0, y0, x1, y1, renderInfo->clipLeft, renderInfo->clipRight,
                        renderInfo->clipTop, renderInfo->clipBottom, changed))
        return 0;
    DrawLine(Vec3(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(*penZ)),
             Vec3(static_cast<float>(x1), static_cast<float>(y1), point->z));
    *penX = x1;
    *penY = y1;
    *penZ = SplinePixelOf(point->z);
    *restart = changed != 0;
    return 1;
}

// The point phase runs before the segment phase so that a click near a point never grabs the
// curve beside it; only the add mode, which inserts on curves, goes straight to segments.
#include "render/interactive/SplinePick.h"

#include "display/GABuffer.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/CurveEvaluation.h"
#include "model/FigureCache.h"
#include "model/ScreenSegments.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Finds the control point or the place on a curve nearest to the mouse by comparing screen
// distances over the model's splines. Both phases walk the points through ForEachModelPoint, drop
// candidates with Pickable and keep a best distance that starts at the phase's reach and only
// shrinks. The point phase then settles which point of a stack is meant, while the segment phase
// lets its end test and its curve test compete in one SegmentPick. The side of the mouse goes out
// through kModelSplinePicking in the model's flags, not through the return value. The segment
// phase follows the point phase only if that left the pick null.
constexpr float kPointReach = 8.0f;
constexpr float kSegmentReach = 6.0f;
constexpr float kEndLineReach = 8.0f;

struct PickMouse {
    float x, y;
};

// The walk starts at the stack's head, so point may be any member of the stack. A null member is
// in no stack, which is how a call without an excluded point excludes nothing.
bool StackHolds(ControlPoint* point, const ControlPoint* member) {
    if (!member)
        return false;
    for (ControlPoint* p = point->StackHead(); p; p = p->stackNext) {
        if (p == member)
            return true;
    }
    return false;
}

// A focalFactor of 0 means a parallel view, which has no eye to be behind, so depth counts only in
// perspective.
bool BehindEye(const RenderInfo& view, ControlPoint* point) {
    return view.focalFactor != 0 && point->GetScreenPosition(view)->z > kEyePlaneZ;
}

// The skips that both phases share for a point and the segment from it to its next point.
bool Pickable(RenderInfo& view, ControlPoint* point, const ControlPoint* excluded) {
    if (StackHolds(point, excluded) || (point->flags & CP_HIDDEN))
        return false;
    // A hidden next point rules out this point in the point phase too, not just the segment
    // between them.
    if (point->next && (point->next->flags & CP_HIDDEN))
        return false;
    return !BehindEye(view, point) && !(point->next && BehindEye(view, point->next));
}

// Something nearer than the point drawn at its pixel in a shaded picture hides it.
bool CoveredInShadedPicture(RenderInfo& view, ControlPoint* point, const Vec3& screen) {
    const bool shaded = view.HasFlag(kRenderShaded) ||
                        (point->segment && (point->segment->boneFlags & kBoneShaded));
    if (!shaded || !view.renderBuffer)
        return false;
    const float depth =
        view.renderBuffer->ReadDepth(&view, int(std::lround(screen.x)), int(std::lround(screen.y)));
    // A greater z is nearer to the viewer. The comparison is strict, so a point at the very depth
    // drawn at its pixel stays pickable.
    return depth > screen.z;
}

// The screen tangent at the point, pointing toward its previous point's side.
Vec3 ScreenTangent(RenderInfo& view, ControlPoint* point) {
    const Vec3 position = *point->GetScreenPosition(view);
    const Vec3 handle = *point->GetInHandleScreenPosition(view);
    // Three times the offset from the handle is the end derivative of a cubic Bezier, which the
    // Hermite setup in PickAlongSegment needs at full length; the other callers normalise it.
    return Vec3(3 * (position.x - handle.x), 3 * (position.y - handle.y), 0);
}

// Works on x and y only. A zero, infinite or NaN length answers false and leaves v as it was, so
// callers must cope with a vector that is not of unit length.
bool Normalise2D(Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(length > 0) || !std::isfinite(length))
        return false;
    v.x /= length;
    v.y /= length;
    return true;
}

float Dot2D(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y;
}

// The flag set means the mouse lies on the next point's side, cleared means the previous point's
// side. It lives in the model, so it keeps its old value when nothing is picked.
void SetAddDirection(FigureCache& model, bool after) {
    if (after)
        model.modelFlags |= kModelSplinePicking;
    else
        model.modelFlags &= ~kModelSplinePicking;
}

template <class Visit> void ForEachModelPoint(FigureCache& model, Visit visit) {
    for (ListNode* node = model.splines; node; node = node->next) {
        if (node->item)
            ForEachSplinePoint(node->item, visit);
    }
}

// Among the points stacked at the picked place, the one whose spline runs most nearly toward
// the mouse; the flag says on which side of it the mouse lies.
ControlPoint* ChooseStackMember(RenderInfo& view, FigureCache& model, ControlPoint* picked,
                                PickMouse mouse) {
    const Vec3 at = *picked->GetScreenPosition(view);
    Vec3 toMouse(mouse.x - at.x, mouse.y - at.y, 0);
    if (!Normalise2D(toMouse))
        return picked;
    ControlPoint* chosen = nullptr;
    // Starting below zero lets a member without a usable tangent, whose dot is 0, still be chosen
    // when no other does better.
    float chosenDot = 0, chosenAbs = -1;
    for (ControlPoint* member = picked->StackHead(); member; member = member->stackNext) {
        if (member->IsHook())
            continue;
        Vec3 tangent = ScreenTangent(view, member);
        if (!Normalise2D(tangent))
            tangent = Vec3(0, 0, 0);
        const float dot = Dot2D(tangent, toMouse);
        if (std::fabs(dot) > chosenAbs) {
            chosen = member;
            chosenDot = dot;
            chosenAbs = std::fabs(dot);
        }
    }
    if (!chosen)
        return picked;
    // The tangent points to the previous side, so a negative dot puts the mouse on the next side.
    // With a tangent of (1, 0) and the mouse straight to the left, the dot is -1 and the flag is
    // set.
    SetAddDirection(model, chosenDot < 0);
    return chosen;
}

float PickPoint(RenderInfo& view, FigureCache& model, PickMouse mouse, ControlPoint*& picked,
                const ControlPoint* excluded) {
    float best = kPointReach;
    ForEachModelPoint(model, [&](ControlPoint* point) {
        if (!Pickable(view, point, excluded))
            return;
        const Vec3 screen = *point->GetScreenPosition(view);
        const float distance = std::hypot(mouse.x - screen.x, mouse.y - screen.y);
        // The distance is tested first, so the depth buffer is read only for points that would
        // win. Of equally near points the first one walked stays.
        if (!(distance < best) || CoveredInShadedPicture(view, point, screen))
            return;
        best = distance;
        picked = point;
    });
    // With the mouse exactly on the point there is no direction to compare tangents with, so the
    // point found first stands and the flag is left alone.
    if (picked && best > 0)
        picked = ChooseStackMember(view, model, picked, mouse);
    return best;
}

// best is both the limit a candidate must beat and the distance finally answered; picked stays
// null until something beats the initial reach.
struct SegmentPick {
    float best = kSegmentReach;
    ControlPoint* picked = nullptr;
    float parameter = 0;
};

// Beyond the free end of an open spline, near the line along its end tangent.
void PickOpenEnd(RenderInfo& view, FigureCache& model, PickMouse mouse, ControlPoint* point,
                 SegmentPick& pick) {
    Vec3 tangent = ScreenTangent(view, point);
    Normalise2D(tangent);
    const Vec3 at = *point->GetScreenPosition(view);
    Vec3 toMouse(mouse.x - at.x, mouse.y - at.y, 0);
    const float k = std::hypot(toMouse.x, toMouse.y);
    Normalise2D(toMouse);
    const float along = Dot2D(tangent, toMouse);
    float distance = k;
    // Near the end, the distance is measured to the tangent line instead of the point. At k = 7
    // and along = 0.8 it is sqrt(49 - 31.36) = 4.2, within the segment reach although the point
    // itself is not. Farther out, distance stays k, which is too large to win.
    if (k < kEndLineReach)
        distance = std::sqrt(std::max(0.0f, k * k - (k * along) * (k * along)));
    // Only the side without a neighbour counts: the previous side at the first point, the next
    // side at the last. A lone point accepts both.
    const bool beyond = (!point->prev && along >= 0) || (!point->next && along <= 0);
    if (!(distance < pick.best) || !beyond)
        return;
    pick.best = distance;
    pick.picked = point;
    pick.parameter = 1.0f;
    SetAddDirection(model, point->prev != nullptr);
}

// The curve from the next point back to the point, in screen space, step by step.
void PickAlongSegment(RenderInfo& view, FigureCache& model, PickMouse mouse, ControlPoint* point,
                      const ControlPoint* excluded, SegmentPick& pick) {
    ControlPoint* next = point->next;
    const Vec3 nextAt = *next->GetScreenPosition(view);
    const Vec3 nextHandle = *next->GetOutHandleScreenPosition(view);
    const Vec3 at = *point->GetScreenPosition(view);
    const Vec3 handle = *point->GetInHandleScreenPosition(view);
    const Vec3 startTangent(3 * (nextHandle.x - nextAt.x), 3 * (nextHandle.y - nextAt.y), 0);
    const Vec3 endTangent = ScreenTangent(view, point);
    // At least one step keeps the divisions by steps defined.
    const int steps = std::max<int>(1, EstimateCurveSteps(nextAt, nextHandle, handle, at));
    HermiteCurve curve;
    SetupForwardDifferences2D(curve, nextAt, at, startTangent, endTangent,
                              static_cast<std::uint16_t>(steps));
    auto accept = [&](float distance, float u) {
        // u runs from 1 at the next point to 0 at this one, so the nearer half decides the pick.
        // With 4 steps, the start of step 1 has u = 0.75 and picks next; that of step 3 has 0.25
        // and picks point.
        if (u >= 0.5f) {
            // Pickable checked only the stack of point for the exclusion. Returning before best
            // changes leaves the half near point open to later candidates.
            if (next == excluded)
                return;
            pick.picked = next;
            SetAddDirection(model, false);
        } else {
            pick.picked = point;
            SetAddDirection(model, true);
        }
        pick.best = distance;
        pick.parameter = u;
    };
    for (int i = 0; i < steps; ++i) {
        const Vec3 start = curve.row[0];
        ForwardDifferenceStep2D(curve);
        const Vec3 end = curve.row[0];
        const float s = float(i) / float(steps);
        const float toStart = std::hypot(mouse.x - start.x, mouse.y - start.y);
        if (toStart < pick.best)
            accept(toStart, 1 - s);
        Vec3 chord(end.x - start.x, end.y - start.y, 0);
        const float chordLength = std::hypot(chord.x, chord.y);
        // A chord without length has no direction to project on; its start was already tested
        // above.
        if (!(chordLength > 0))
            continue;
        const Vec3 fromStart(mouse.x - start.x, mouse.y - start.y, 0);
        const float projection = Dot2D(fromStart, chord) / chordLength;
        if (!(projection > 0 && projection < chordLength))
            continue;
        // Pythagoras gives the distance to the chord's line; the clamp keeps rounding from putting
        // a negative number under the root.
        const float footDistance =
            std::sqrt(std::max(0.0f, toStart * toStart - projection * projection));
        if (footDistance < pick.best)
            accept(footDistance, 1 - (s + toStart / chordLength / float(steps)));
    }
}

float PickSegment(RenderInfo& view, FigureCache& model, PickMouse mouse, ControlPoint*& picked,
                  float* parameter, const ControlPoint* excluded) {
    SegmentPick pick;
    ForEachModelPoint(model, [&](ControlPoint* point) {
        if (!Pickable(view, point, excluded))
            return;
        if (!point->prev || !point->next)
            PickOpenEnd(view, model, mouse, point, pick);
        if (point->next)
            PickAlongSegment(view, model, mouse, point, excluded, pick);
    });
    if (!pick.picked)
        return kNothingPicked;
    // The outputs are written only after a hit, so a miss leaves the caller's parameter untouched.
    picked = pick.picked;
    if (parameter)
        *parameter = pick.parameter;
    return pick.best;
}

} // namespace

float PickSplineSegment(RenderInfo& view, FigureCache& model, float x, float y,
                        ControlPoint*& picked, float* parameter, ControlPoint* excluded,
                        bool segmentsOnly) {
    // PickPoint writes picked only on a hit, so it must be null beforehand for the test below to
    // mean anything.
    picked = nullptr;
    const PickMouse mouse{x, y};
    if (!segmentsOnly) {
        const float best = PickPoint(view, model, mouse, picked, excluded);
        if (picked) {
            if (parameter)
                *parameter = 1.0f;
            return best;
        }
    }
    return PickSegment(view, model, mouse, picked, parameter, excluded);
}

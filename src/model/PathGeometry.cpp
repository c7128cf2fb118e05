// Arc lengths along splines: segment lengths from forward-differenced chords, the length of a
// spline, and the point and direction at a distance along it.
#include "model/ControlPoint.h"
#include "model/CurveEvaluation.h"
#include "model/Path.h"
#include "model/PointFrames.h"

namespace {

constexpr std::uint16_t kChordsPerSegment = 30;
// The parameter step of one chord, as the float that 1/30 rounds to.
constexpr float kChordStep = 0.033333335f;

// The segment from a point to its next point, posed, as a curve that runs from the next point
// (parameter 0) to the point (parameter 1), the way its tangents point.
HermiteCurve PosedSegmentCurve(ControlPoint* point) {
    ControlPoint* next = point->next;
    const Matrix34& nextFrame = PosedFromSegment(*next);
    const Matrix34& frame = PosedFromSegment(*point);
    HermiteCurve curve;
    curve.row[0] = nextFrame.TransformPoint(*next->GetWorldPosition());
    curve.row[1] = frame.TransformPoint(*point->GetWorldPosition());
    curve.row[2] = *next->GetOutTangent();
    nextFrame.RotateVector(curve.row[2]);
    curve.row[3] = *point->GetInTangent();
    frame.RotateVector(curve.row[3]);
    return curve;
}

// The chord lengths in the order the curve is stepped: from the next point toward the point.
void ChordLengths(const HermiteCurve& curve, float lengths[kChordsPerSegment]) {
    HermiteCurve state;
    SetupForwardDifferences3D(state, curve.row[0], curve.row[1], curve.row[2], curve.row[3],
                              kChordsPerSegment);
    for (int k = 0; k < kChordsPerSegment; ++k) {
        const Vec3 before = state.row[0];
        ForwardDifferenceStep3D(state);
        lengths[k] = (state.row[0] - before).Length();
    }
}

// The start of the segment after the one from `point`; null when that one is the spline's
// last, which ends at point->next.
ControlPoint* FollowingSegment(ControlPoint* point, const ControlPoint* first) {
    ControlPoint* next = point->next;
    if ((point->flags & CP_LOOP_END) || next == first || !next->next)
        return nullptr;
    return next;
}

Vec3 PosedOutTangent(ControlPoint* point) {
    Vec3 tangent = *point->GetOutTangent();
    PosedFromSegment(*point).RotateVector(tangent);
    return tangent;
}

} // namespace

float SegmentLength(ControlPoint* point) {
    float lengths[kChordsPerSegment];
    ChordLengths(PosedSegmentCurve(point), lengths);
    float total = 0;
    for (float length : lengths)
        total += length;
    return total;
}

float PathLength(ControlPoint* first) {
    if (!first->next)
        return 1;
    float total = 0;
    for (ControlPoint* point = first; point; point = FollowingSegment(point, first))
        total += SegmentLength(point);
    return total;
}

float PointAtDistance(ControlPoint* first, float distance, Vec3& position, Vec3& direction) {
    if (!first->next) {
        position = first->PosedPosition();
        return 0;
    }
    // The same sums in the same order as PathLength, so that the whole length reaches no
    // segment and answers the end.
    float walked = 0;
    ControlPoint* last = first;
    for (ControlPoint* point = first; point; point = FollowingSegment(point, first)) {
        const float before = walked;
        walked += SegmentLength(point);
        if (walked > distance) {
            PointInSegment(point, distance - before, position, direction);
            return walked;
        }
        last = point;
    }
    ControlPoint* end = last->next;
    position = end->PosedPosition();
    direction = PosedOutTangent(end);
    return walked;
}

void PointInSegment(ControlPoint* point, float distance, Vec3& position, Vec3& direction) {
    const HermiteCurve curve = PosedSegmentCurve(point);
    float lengths[kChordsPerSegment];
    ChordLengths(curve, lengths);
    HermiteCurve coefficients;
    HermiteCoefficients(curve, coefficients);
    const Vec3 &a = coefficients.row[0], &b = coefficients.row[1], &c = coefficients.row[2],
               &d = coefficients.row[3];

    // The distance runs from the point, the parameter's 1 end, toward the next point.
    float u = 0, walked = 0;
    for (int k = kChordsPerSegment - 1; k >= 0; --k) {
        const float chord = lengths[k];
        if (walked + chord > distance) {
            const float part = chord > 0 ? (distance - walked) / chord : 0;
            const float s = 1 - (u + part / kChordsPerSegment);
            position = a * (s * s * s) + b * (s * s) + c * s + d;
            direction = a * (3 * s * s) + b * (2 * s) + c;
            return;
        }
        u += kChordStep;
        walked += chord;
    }
    position = curve.row[0];
    direction = c;
}

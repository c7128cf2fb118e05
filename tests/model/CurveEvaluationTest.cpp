// Curve maths: Bezier points and sub-segments, forward differencing of the Hermite cubic,
// line-step estimates, line clipping and the snapping of hook parameters.
#include "ModelTestSupport.h"

#include "model/CurveEvaluation.h"
#include "model/ScreenSegments.h"

namespace {

// Checks the curve functions against one fixed cubic in space, given by its end points and end
// tangents. InnerStart and InnerEnd turn the tangents into Bezier control points, so BezierPoint,
// once checked by hand-written weights, serves as the reference for the sub-segment and
// forward-difference tests. Step estimates, line clipping and hook snapping don't use that curve
// and run from tables of inputs and expected results.
const Vec3 kP0(0, 0, 0), kT0(3, 6, 0), kT1(3, -6, 3), kP3(4, 0, 2);

// The control points of the curve P0, P0 + T0/3, P3 - T1/3, P3.
Vec3 InnerStart() {
    return kP0 + kT0 * (1.0f / 3);
}
// T1 points onward past P3, so the inner point lies back along it: (4, 0, 2) - (1, -2, 1) = (3, 2,
// 1). InnerStart gives (1, 2, 0).
Vec3 InnerEnd() {
    return kP3 - kT1 * (1.0f / 3);
}

TEST(CurveEvaluation, BezierPointAtEndsMiddleAndIn2D) {
    ExpectNear(BezierPoint(kP0, InnerStart(), InnerEnd(), kP3, 0), kP0);
    ExpectNear(BezierPoint(kP0, InnerStart(), InnerEnd(), kP3, 1), kP3);
    // At t = 0.5 the Bernstein weights are 1/8, 3/8, 3/8 and 1/8, which gives (2, 1.5, 0.625)
    // here.
    ExpectNear(BezierPoint(kP0, InnerStart(), InnerEnd(), kP3, 0.5f),
               (kP0 + InnerStart() * 3 + InnerEnd() * 3 + kP3) * 0.125f);
    // The 2D form must write x and y only; the 99 in z shows whether it touches the third
    // component.
    Vec3 flat(0, 0, 99);
    BezierPoint2D(flat, kP0, InnerStart(), InnerEnd(), kP3, 0.5f);
    Vec3 full = BezierPoint(kP0, InnerStart(), InnerEnd(), kP3, 0.5f);
    EXPECT_FLOAT_EQ(flat.x, full.x);
    EXPECT_FLOAT_EQ(flat.y, full.y);
    EXPECT_EQ(flat.z, 99);
}

TEST(CurveEvaluation, SubSegmentsFollowTheCurve) {
    Vec3 q0, q1, q2, q3;
    // The whole range 0 to 1 must give back the control points themselves, which ties the tangent
    // input to the Bezier output.
    BezierSubSegment(kP0, kT0, kT1, kP3, 0, 1, q0, q1, q2, q3);
    ExpectNear(q0, kP0);
    ExpectNear(q1, InnerStart());
    ExpectNear(q2, InnerEnd());
    ExpectNear(q3, kP3);

    // Any piece, forwards or backwards, lies on the whole curve.
    struct Case {
        float t0, t1;
    };
    for (Case piece : {Case{0.25f, 0.75f}, Case{0.75f, 0.25f}, Case{1, 0.5f}, Case{0.5f, 0}}) {
        SCOPED_TRACE(std::to_string(piece.t0) + " .. " + std::to_string(piece.t1));
        BezierSubSegment(kP0, kT0, kT1, kP3, piece.t0, piece.t1, q0, q1, q2, q3);
        for (float s : {0.0f, 0.3f, 0.5f, 1.0f}) {
            // Maps the piece's own parameter to the whole curve's. For 0.75 .. 0.25, s = 0.3 gives
            // t = 0.75 - 0.5 * 0.3 = 0.6, so a backward piece is walked from its later end.
            float t = piece.t0 + (piece.t1 - piece.t0) * s;
            ExpectNear(BezierPoint(q0, q1, q2, q3, s),
                       BezierPoint(kP0, InnerStart(), InnerEnd(), kP3, t));
        }
    }
}

TEST(CurveEvaluation, ForwardDifferencesWalkTheHermiteCurve) {
    // The Hermite cubic with end tangents T0 and T1 is the Bezier curve with inner points at
    // P0 + T0/3 and P3 - T1/3.
    for (std::uint16_t steps : {std::uint16_t(1), std::uint16_t(3), std::uint16_t(16)}) {
        SCOPED_TRACE(steps);
        HermiteCurve state;
        SetupForwardDifferences3D(state, kP0, kP3, kT0, kT1, steps);
        for (int i = 0; i <= steps; ++i) {
            // row[0] is the current point and is compared before each step, so steps + 1 points
            // are checked and the last advance is not read. The tolerance is wider because every
            // step adds to the rounding error of the one before.
            ExpectNear(state.row[0],
                       BezierPoint(kP0, InnerStart(), InnerEnd(), kP3, float(i) / steps), 1e-3f);
            ForwardDifferenceStep3D(state);
        }
    }

    HermiteCurve flat;
    // The 2D setup and steps must leave z alone in every row, so it is filled beforehand and
    // compared after the walk.
    for (Vec3& row : flat.row)
        row = Vec3(0, 0, 7);
    SetupForwardDifferences2D(flat, kP0, kP3, kT0, kT1, 4);
    for (int i = 0; i <= 4; ++i) {
        Vec3 expected = BezierPoint(kP0, InnerStart(), InnerEnd(), kP3, i / 4.0f);
        EXPECT_NEAR(flat.row[0].x, expected.x, 1e-4f);
        EXPECT_NEAR(flat.row[0].y, expected.y, 1e-4f);
        ForwardDifferenceStep2D(flat);
    }
    for (const Vec3& row : flat.row)
        EXPECT_EQ(row.z, 7);
}

TEST(CurveEvaluation, StepEstimates) {
    struct Case {
        const char* what;
        Vec3 p0, p1, p2, p3;
        int steps;
    };
    // In the bent cases c is the length of p0p1 times that of p1p2, which meet at a right angle:
    // 50 * 100 = 5000. Coincident points and the folded curve, whose ends are 5 apart with a
    // handle of 10, expect 0 steps.
    const Case cases[] = {
        {"coincident points", {5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {5, 5, 0}, 0},
        {"straight, handles at thirds", {0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, 8},
        {"straight, long inner edge", {0, 0, 0}, {1, 0, 0}, {29, 0, 0}, {30, 0, 0}, 8},
        {"folded back, shorter than its handle", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {5, 0, 0}, 0},
        {"bent, c of 5000", {0, 50, 0}, {0, 0, 0}, {100, 0, 0}, {100, 0, 0}, 16},
        {"bent, c of 3000", {0, 30, 0}, {0, 0, 0}, {100, 0, 0}, {100, 0, 0}, 14},
        {"bent, c of 600", {0, 6, 0}, {0, 0, 0}, {100, 0, 0}, {100, 0, 0}, 6},
        {"bent, c of 100", {0, 1, 0}, {0, 0, 0}, {100, 0, 0}, {100, 0, 0}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateCurveSteps(c.p0, c.p1, c.p2, c.p3), c.steps) << c.what;
}

TEST(CurveEvaluation, LineClipping) {
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        int result, changed;
        int ex0, ey0, ex1, ey1;
    };
    // The rectangle is 0 to 10 on both axes. A rejected line has result 0 but still reports
    // changed as 1, with its end points as they were given.
    const Case cases[] = {
        {"enters from the left", -5, 5, 5, 5, 1, 1, 0, 5, 5, 5},
        {"leaves at the right", 5, 5, 15, 5, 1, 1, 5, 5, 10, 5},
        {"inside", 1, 2, 3, 4, 1, 0, 1, 2, 3, 4},
        {"crosses diagonally", -10, -10, 20, 20, 1, 1, 0, 0, 10, 10},
        {"wholly above", 0, 11, 10, 11, 0, 1, 0, 11, 10, 11},
        {"parallel outside the left edge", -1, 0, -1, 10, 0, 1, -1, 0, -1, 10},
        {"a point inside", 4, 4, 4, 4, 1, 0, 4, 4, 4, 4},
    };
    for (const Case& c : cases) {
        // Starting changed at -1 proves that the function sets it even when nothing is clipped.
        int x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1, changed = -1;
        EXPECT_EQ(ClipLineToRect(x0, y0, x1, y1, 0, 10, 0, 10, changed), c.result) << c.what;
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_EQ(x0, c.ex0) << c.what;
        EXPECT_EQ(y0, c.ey0) << c.what;
        EXPECT_EQ(x1, c.ex1) << c.what;
        EXPECT_EQ(y1, c.ey1) << c.what;
    }
}

TEST(CurveEvaluation, HookParametersSnapToQuarters) {
    struct Case {
        float parameter, snapped;
    };
    // The result is 0.25, 0.5 or 0.75, even for -1 or 0.9. Ties go down: 0.375 gives 0.25 and
    // 0.625 gives 0.5. These fractions are exact in binary, so comparing for equality is sound.
    for (Case c : {Case{0.375f, 0.25f}, Case{0.3751f, 0.5f}, Case{0.625f, 0.5f}, Case{0.9f, 0.75f},
                   Case{-1, 0.25f}, Case{0.5f, 0.5f}, Case{0.1f, 0.25f}})
        EXPECT_EQ(SnapHookParameter(c.parameter), c.snapped) << c.parameter;
}

} // namespace

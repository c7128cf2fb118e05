// Bezier evaluation by the Bernstein form, sub-segments by blossoming, and forward differences
// of the Hermite cubic.
#include "model/CurveEvaluation.h"

// Evaluates cubic curves either directly, by weighting four control points at a parameter, or in
// equal steps by forward differences, where each further point costs only additions. For stepping,
// end points and tangents are turned into polynomial coefficients and then into a starting value
// with its differences; the two SetupForwardDifferences functions run that chain, and the matching
// step function then advances the state. HermiteCurve carries every stage, so its rows mean
// something only together with the stage they come from.
Vec3 BezierPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    float u = 1 - t;
    float b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    return p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
}

void BezierPoint2D(Vec3& output, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                   float t) {
    float u = 1 - t;
    // The weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    float b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    output.x = p0.x * b0 + p1.x * b1 + p2.x * b2 + p3.x * b3;
    output.y = p0.y * b0 + p1.y * b1 + p2.y * b2 + p3.y * b3;
}

void BezierSubSegment(const Vec3& p0, Vec3 t0Tangent, Vec3 t1Tangent, const Vec3& p3, float t0,
                      float t1, Vec3& q0, Vec3& q1, Vec3& q2, Vec3& q3) {
    // A cubic Bezier leaves p0 with the derivative 3(p1 - p0) and reaches p3 with 3(p3 - p2), so a
    // third of each tangent places the inner control points.
    Vec3 p1 = p0 + t0Tangent * (1.0f / 3);
    Vec3 p2 = p3 - t1Tangent * (1.0f / 3);
    float u0 = 1 - t0, u1 = 1 - t1;
    float mixed = 3 * t0 * t1;
    // Each output is the polar form of the cubic at (t0, t0, t0), (t0, t0, t1), (t0, t1, t1)
    // and (t1, t1, t1).
    q0 = p0 * (u0 * u0 * u0) + p1 * (3 * t0 * u0 * u0) + p2 * (3 * t0 * t0 * u0) +
         p3 * (t0 * t0 * t0);
    // The p1 weight is u0*u0*t1 + 2*t0*u0*u1 with u0 taken out, which is where `mixed` comes from.
    // For t0 = 0 and t1 = 0.5 the weights are 0.5, 0.5, 0 and 0, so q1 is the midpoint of p0 and
    // p1.
    q1 = p0 * (u0 * u0 * u1) + p1 * (u0 * (t1 + 2 * t0 - mixed)) +
         p2 * (t0 * (t0 + 2 * t1 - mixed)) + p3 * (t0 * t0 * t1);
    q2 = p0 * (u0 * u1 * u1) + p1 * (u1 * (t0 + 2 * t1 - mixed)) +
         p2 * (t1 * (t1 + 2 * t0 - mixed)) + p3 * (t0 * t1 * t1);
    q3 = p0 * (u1 * u1 * u1) + p1 * (3 * t1 * u1 * u1) + p2 * (3 * t1 * t1 * u1) +
         p3 * (t1 * t1 * t1);
}

void HermiteCoefficients(const HermiteCurve& input, HermiteCurve& output) {
    const Vec3 &p0 = input.row[0], &p1 = input.row[1], &t0 = input.row[2], &t1 = input.row[3];
    // At s = 1 the four rows add up to p1, and the slope 3a + 2b + c comes to t1.
    Vec3 a = p0 * 2 - p1 * 2 + t0 + t1;
    Vec3 b = p0 * -3 + p1 * 3 - t0 * 2 - t1;
    // Copies, not references, so `output` may be the same object as `input`.
    Vec3 c = t0, d = p0;
    output.row[0] = a;
    output.row[1] = b;
    output.row[2] = c;
    output.row[3] = d;
}

void ForwardDifferenceSetup(std::uint16_t steps, ForwardDifferenceSteps& output) {
    // For 4 steps h is 0.25, h2 0.0625, h3 0.015625, h3Times6 0.09375 and h2Times2 0.125.
    float h = 1.0f / steps;
    output.h = h;
    output.h2 = h * h;
    output.h3 = output.h2 * h;
    output.h3Times6 = 6 * output.h3;
    output.h2Times2 = 2 * output.h2;
}

void ForwardDifferenceStart(const HermiteCurve& coefficients, const ForwardDifferenceSteps& steps,
                            HermiteCurve& output) {
    const Vec3 &a = coefficients.row[0], &b = coefficients.row[1], &c = coefficients.row[2],
               &d = coefficients.row[3];
    Vec3 value = d;
    // With f the cubic, this is f(h) - f(0); the second difference is f(2h) - 2f(h) + f(0), and
    // the third is the same all along a cubic. For f = s^3 in 2 steps they are 0.125, 0.75 and
    // 0.75, and two steps take the value from 0 through 0.125 to 1.
    Vec3 first = a * steps.h3 + b * steps.h2 + c * steps.h;
    Vec3 second = a * steps.h3Times6 + b * steps.h2Times2;
    Vec3 third = a * steps.h3Times6;
    output.row[0] = value;
    output.row[1] = first;
    output.row[2] = second;
    output.row[3] = third;
}

namespace {

HermiteCurve EndsAndTangents(const Vec3& p0, const Vec3& p1, const Vec3& t0, const Vec3& t1) {
    HermiteCurve curve;
    curve.row[0] = p0;
    curve.row[1] = p1;
    curve.row[2] = t0;
    curve.row[3] = t1;
    return curve;
}

} // namespace

// The state starts on p0, so a caller reads row[0] before the first step; after `steps` steps it
// is at p1, apart from float rounding.
void SetupForwardDifferences3D(HermiteCurve& output, const Vec3& p0, const Vec3& p1, const Vec3& t0,
                               const Vec3& t1, std::uint16_t steps) {
    HermiteCurve coefficients;
    HermiteCoefficients(EndsAndTangents(p0, p1, t0, t1), coefficients);
    ForwardDifferenceSteps constants;
    ForwardDifferenceSetup(steps, constants);
    ForwardDifferenceStart(coefficients, constants, output);
}

void ForwardDifferenceStep3D(HermiteCurve& state) {
    // The order matters: each row must add the next row's value from before this step. The third
    // difference stays constant, so row[3] is not changed.
    state.row[0].Add(state.row[1]);
    state.row[1].Add(state.row[2]);
    state.row[2].Add(state.row[3]);
}

// The 2D forms work on x and y alone, so that z rows the caller never set are not read.
void HermiteCoefficients2D(const HermiteCurve& input, HermiteCurve& output) {
    const Vec3 &p0 = input.row[0], &p1 = input.row[1], &t0 = input.row[2], &t1 = input.row[3];
    Vec2 a(2 * p0.x - 2 * p1.x + t0.x + t1.x, 2 * p0.y - 2 * p1.y + t0.y + t1.y);
    Vec2 b(-3 * p0.x + 3 * p1.x - 2 * t0.x - t1.x, -3 * p0.y + 3 * p1.y - 2 * t0.y - t1.y);
    Vec2 c(t0.x, t0.y), d(p0.x, p0.y);
    const Vec2 rows[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        output.row[i].x = rows[i].x;
        output.row[i].y = rows[i].y;
    }
}

void ForwardDifferenceStart2D(const HermiteCurve& coefficients, const ForwardDifferenceSteps& steps,
                              HermiteCurve& output) {
    Vec2 a(coefficients.row[0].x, coefficients.row[0].y);
    Vec2 b(coefficients.row[1].x, coefficients.row[1].y);
    Vec2 c(coefficients.row[2].x, coefficients.row[2].y);
    Vec2 d(coefficients.row[3].x, coefficients.row[3].y);
    // All four rows are worked out before the first write, so `output` may be the same object as
    // `coefficients`.
    const Vec2 rows[4] = {d, a * steps.h3 + b * steps.h2 + c * steps.h,
                          a * steps.h3Times6 + b * steps.h2Times2, a * steps.h3Times6};
    for (int i = 0; i < 4; ++i) {
        output.row[i].x = rows[i].x;
        output.row[i].y = rows[i].y;
    }
}

void SetupForwardDifferences2D(HermiteCurve& output, const Vec3& p0, const Vec3& p1, const Vec3& t0,
                               const Vec3& t1, std::uint16_t steps) {
    HermiteCurve coefficients;
    HermiteCoefficients2D(EndsAndTangents(p0, p1, t0, t1), coefficients);
    ForwardDifferenceSteps constants;
    ForwardDifferenceSetup(steps, constants);
    ForwardDifferenceStart2D(coefficients, constants, output);
}

void ForwardDifferenceStep2D(HermiteCurve& state) {
    // Runs upwards so that row[i + 1] still holds its old value when it is added, and stops at 2
    // because row[3] has no higher difference to add.
    for (int i = 0; i < 3; ++i) {
        state.row[i].x += state.row[i + 1].x;
        state.row[i].y += state.row[i + 1].y;
    }
}

// The cubic curve maths shared by every spline segment: Bezier points and sub-segments, the
// Hermite form and forward differencing for drawing curves in small steps.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

// The point (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 P3.
Vec3 BezierPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t);
// The same on x and y only; the output's z is left as it was.
void BezierPoint2D(Vec3& output, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                   float t);

// The Bezier control points q0..q3 of the part from t0 to t1 of the curve P0, P0 + T0/3,
// P3 - T1/3, P3. t0 may be above t1: the piece then runs backwards along the parameter.
void BezierSubSegment(const Vec3& p0, Vec3 t0Tangent, Vec3 t1Tangent, const Vec3& p3, float t0,
                      float t1, Vec3& q0, Vec3& q1, Vec3& q2, Vec3& q3);

// Four rows whose meaning changes as the curve is prepared: end points and tangents (p0, p1,
// t0, t1), then the coefficients of a s^3 + b s^2 + c s + d, then the current value and its
// first, second and third differences.
struct HermiteCurve {
    Vec3 row[4];
};

// h = 1/n, h^2, h^3, 6 h^3 and 2 h^2 for a curve drawn in n steps.
struct ForwardDifferenceSteps {
    float h, h2, h3, h3Times6, h2Times2;
};

void HermiteCoefficients(const HermiteCurve& input, HermiteCurve& output);
// `steps` runs from 1 to 65535; callers skip a curve of 0 steps.
void ForwardDifferenceSetup(std::uint16_t steps, ForwardDifferenceSteps& output);
void ForwardDifferenceStart(const HermiteCurve& coefficients, const ForwardDifferenceSteps& steps,
                            HermiteCurve& output);
void SetupForwardDifferences3D(HermiteCurve& output, const Vec3& p0, const Vec3& p1, const Vec3& t0,
                               const Vec3& t1, std::uint16_t steps);
// Advances the value by one step: value += first; first += second; second += third.
void ForwardDifferenceStep3D(HermiteCurve& state);

// The same on x and y only, in the same layout; z components are not touched.
void HermiteCoefficients2D(const HermiteCurve& input, HermiteCurve& output);
void ForwardDifferenceStart2D(const HermiteCurve& coefficients, const ForwardDifferenceSteps& steps,
                              HermiteCurve& output);
void SetupForwardDifferences2D(HermiteCurve& output, const Vec3& p0, const Vec3& p1, const Vec3& t0,
                               const Vec3& t1, std::uint16_t steps);
void ForwardDifferenceStep2D(HermiteCurve& state);

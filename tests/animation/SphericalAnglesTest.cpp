// Clamping of spherical bend angles into their limits.
#include "animation/SphericalAngles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how a bend, given as theta and phi in degrees, is brought back within limits. The
// clamping functions change the angles they are given, so each table case is copied before the
// call. Because phi is cyclic and a negative theta bends to the opposite side, one direction can
// be written in several ways, and the tables cover such forms.
struct Limits {
    float thetaMinimum, thetaMaximum, phiMinimum, phiMaximum;
};

struct ClampCase {
    const char* name;
    Limits limits;
    float theta, phi;
    float expectedTheta, expectedPhi;
};

} // namespace

TEST(SphericalAngles, ClampingTable) {
    // On the flipped side, theta 40 at phi 195 is the same bend as theta -40 at phi 15: phi now
    // fits 0..30 and theta is clamped to 0. With phi at 100 neither form fits, so the angles are
    // clamped to 60 and 30.
    const ClampCase cases[] = {
        {"inside the default ranges", {0, 180, -180, 180}, 70, -120, 70, -120},
        {"wide phi range clamps each angle alone", {0, 45, -45, 45}, 60, 50, 45, 45},
        {"wide phi range below its minimum", {0, 45, -45, 45}, 10, -100, 10, -45},
        {"narrow range, bent to the flipped side", {0, 60, 0, 30}, 40, 195, 0, 15},
        {"narrow range, neither side", {0, 60, 0, 30}, 70, 100, 60, 30},
        {"phi taken in 0..360 for a range from 0", {0, 90, 0, 90}, 30, -10, 30, 0},
        {"phi matching through minus 360", {0, 90, -90, 30}, 30, 300, 30, -60},
        {"negative theta range, phi inside", {-30, 60, 0, 30}, 40, 10, 40, 10},
        {"negative theta range, flipped side", {-30, 60, 0, 30}, 40, 190, -30, 10},
        {"equal phi limits fix phi", {-30, 60, 20, 20}, 40, 100, 40, 20},
        {"bend past 90 clamps each angle", {-30, 120, -20, 20}, 100, 60, 100, 20},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        float theta = c.theta, phi = c.phi;
        ClampSphericalAngles(theta, phi, c.limits.thetaMinimum, c.limits.thetaMaximum,
                             c.limits.phiMinimum, c.limits.phiMaximum);
        EXPECT_NEAR(theta, c.expectedTheta, 1e-3f);
        EXPECT_NEAR(phi, c.expectedPhi, 1e-3f);
    }
}

TEST(SphericalAngles, DirectionBeyondACornerEdgeMovesOntoIt) {
    // theta -30..30, phi -20..20: (30, 60) lies beyond the edge from (30, 20) to (-30, -20).
    float theta = 30, phi = 60;
    ClampSphericalAngles(theta, phi, -30, 30, -20, 20);
    // With a bend placed at distance sin(theta) from the centre, the point is (0.25, 0.433) and
    // the edge is the line y = 0.171. Moving straight onto it gives (0.25, 0.171), which is theta
    // 17.63 and phi 34.37.
    EXPECT_NEAR(theta, 17.6315f, 1e-3f);
    EXPECT_NEAR(phi, 34.3737f, 1e-3f);

    // Inside both edges nothing moves.
    theta = 10, phi = 40;
    ProjectOntoLimitCorners(theta, phi, -30, 30, -20, 20);
    EXPECT_FLOAT_EQ(theta, 10);
    EXPECT_FLOAT_EQ(phi, 40);
}

TEST(SphericalAngles, WrappedClampTakesTheShorterWay) {
    struct Case {
        float angle, minimum, maximum, expected, distance;
    };
    // An angle of 350 is 10 short of a full turn but 260 above 90, so it goes to 0; 300 equals -60
    // and is already inside.
    const Case cases[] = {
        {350, 0, 90, 0, 10}, {100, 0, 90, 90, 10},    {-10, 0, 90, 0, 10},
        {45, 0, 90, 45, 0},  {300, -90, -30, -60, 0}, {200, -90, 10, -90, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        float angle = c.angle;
        ClampAngleWrapped(angle, c.minimum, c.maximum);
        EXPECT_FLOAT_EQ(angle, c.expected);
        EXPECT_FLOAT_EQ(AngleRangeDistance(c.angle, c.minimum, c.maximum), c.distance);
    }
}

TEST(SphericalAngles, CornerProjectionNeverMakesNaN) {
    // A point projected onto an edge that passes outside the unit disc.
    for (float phi = -180; phi <= 180; phi += 7.5f) {
        float theta = 89.9f, p = phi;
        ProjectOntoLimitCorners(theta, p, -90, 90, -1, 1);
        EXPECT_FALSE(std::isnan(theta) || std::isnan(p)) << phi;
    }
}

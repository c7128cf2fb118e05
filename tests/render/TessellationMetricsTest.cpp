// The edge measures of the tessellator: bend, straightening and the one-pixel test.
#include "render/TessellationMetrics.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TessellationMetrics, EdgeBends) {
    struct Case {
        const char* name;
        Vec3 p0, p1, p2, p3;
        float bend;
    };
    const float halfRoot2 = std::sqrt(0.5f);
    const Case cases[] = {
        {"handles on the ends", {0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}, 0},
        {"straight", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, 0},
        {"chord too short", {0, 0, 0}, {0, 5, 0}, {0, -5, 0}, {0.0005f, 0, 0}, 0},
        {"start handle at 45 degrees", {0, 0, 0}, {1, 1, 0}, {4, 0, 0}, {4, 0, 0}, 1 - halfRoot2},
        {"start at 45, end at a right angle", {0, 0, 0}, {1, 1, 0}, {4, 1, 0}, {4, 0, 0}, 1},
        {"tangent below 0.001 does not count",
         {0, 0, 0},
         {0.0009f, 0.0009f, 0},
         {3, 1, 0},
         {4, 0, 0},
         1 - halfRoot2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EdgeBend(c.p0, c.p1, c.p2, c.p3), c.bend, 1e-6f) << c.name;
}

TEST(TessellationMetrics, StraighteningKeepsHandleLengths) {
    Vec3 p1(0, 3, 0), p2(4, 0, 2);
    StraightenEdge(Vec3(0, 0, 0), p1, p2, Vec3(4, 0, 0));
    EXPECT_EQ(p1.x, 3);
    EXPECT_EQ(p1.y, 0);
    EXPECT_EQ(p2.x, 2);
    EXPECT_EQ(p2.z, 0);
    // Handles already on the ends stay there.
    Vec3 q1(0, 0, 0), q2(4, 0, 0);
    StraightenEdge(Vec3(0, 0, 0), q1, q2, Vec3(4, 0, 0));
    EXPECT_TRUE(q1.Equals(Vec3(0, 0, 0)) && q2.Equals(Vec3(4, 0, 0)));
    // A closed edge collapses onto its one point.
    Vec3 r1(1, 2, 3), r2(-1, 0, 5);
    StraightenEdge(Vec3(7, 7, 7), r1, r2, Vec3(7, 7, 7));
    EXPECT_TRUE(r1.Equals(Vec3(7, 7, 7)) && r2.Equals(Vec3(7, 7, 7)));
}

TEST(TessellationMetrics, SubPixelEdges) {
    ModelRenderInfo parallel;
    parallel.SetScale(10);
    struct Case {
        const char* name;
        Vec3 p3;
        int expected;
    };
    // p1 and p2 at the start; only p3 moves. A pixel is 0.1 units.
    for (Case c : {Case{"inside", {0.05f, 0.04f, 0}, 1}, Case{"exactly a pixel", {0.1f, 0, 0}, 0},
                   Case{"diagonal sum above a pixel", {0.06f, 0.06f, 0}, 0}}) {
        Vec3 p0(0, 0, 0);
        EXPECT_EQ(parallel.EdgeIsSubPixel(p0, p0, p0, c.p3), c.expected) << c.name;
    }
    // Exactly one pixel with values that convert exactly.
    parallel.SetScale(1);
    EXPECT_EQ(parallel.EdgeIsSubPixel({0, 0, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}), 0);
    EXPECT_EQ(parallel.EdgeIsSubPixel({0, 0, 0}, {0.5f, 0.25f, 0}, {0, 0, 0}, {0, 0, 0}), 1);

    ModelRenderInfo perspective;
    perspective.focalFactor = -2;
    perspective.SetScale(1);
    // At z = -4 a unit is half a pixel.
    const Vec3 far0(0, 0, -4), far1(1.5f, 0, -4);
    EXPECT_EQ(perspective.EdgeIsSubPixel(far0, far0, far0, far1), 1);
    EXPECT_EQ(perspective.EdgeIsSubPixel(far0, far0, far0, Vec3(2, 0, -4)), 0);
    // A point in front of the eye plane is never sub-pixel.
    EXPECT_EQ(perspective.EdgeIsSubPixel(far0, far0, far0, Vec3(0, 0, -0.5f)), 0);
}

// The checker, gradient, noise and spherical patterns, with and without turbulence.
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/Noise.h"
#include "materials/NoiseNode.h"
#include "materials/SphericalNode.h"
#include "materials/TurbulenceNode.h"

#include "NoiseReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PointCase {
    Vec3 point;
    float expected;
};

TEST(CheckerNode, DefaultCellsAlternateByTheParityOfTheirIndexSum) {
    CheckerNode checker;
    const PointCase cases[] = {
        {{0, 0, 0}, 1},    // u = -0.5 on every axis: cells -1, -1, -1
        {{15, 0, 0}, 0},   // 0, -1, -1
        {{10, 10, 10}, 0}, // 0, 0, 0
        {{-15, 5, 10}, 1}, // -2, -1, 0
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(checker.Evaluate(c.point.x, c.point.y, c.point.z, 1, 1), c.expected)
            << c.point.x << " " << c.point.y << " " << c.point.z;
}

// A surface that lies on a cell face reaches the checker a few units in the last place off the
// face, to either side (its points are interpolated and transformed): every such point shows
// the cell above the face, as the exact point does, and a point a hundred-thousandth of the
// face's distance from the origin below it (of 10, at least) still shows the cell below it,
// however far out it lies along another axis.
TEST(CheckerNode, PointsWithinRoundingOfAFaceShowTheCellAboveIt) {
    struct FaceCase {
        Vec3 translate, scale;
        float face;  // the z of a face between two cells
        float x = 2; // where the point lies along x
    };
    const FaceCase cases[] = {
        {{-10, -10, -10}, {20, 20, 20}, 10},  // the default cells: the face at z = 10
        {{0, 0, 0}, {10, 10, 10}, 10},        // cells of 10 from the origin
        {{0, 0, 0}, {10, 10, 10}, -30},       // a face below the origin
        {{0, 0, 0}, {5, 5, 10}, 1000},        // far from the origin
        {{500, 0, 0}, {10, 10, 10}, 20},      // a large translate on another axis
        {{0, 0, -250}, {10, 10, -10}, 250},   // a negative scale and a translate on z
        {{0, 0, 0}, {10, 10, 10}, 10, 10005}, // far out along x, the face near the origin
    };
    for (const FaceCase& c : cases) {
        CheckerNode checker;
        checker.translate = c.translate;
        checker.scale = c.scale;
        const float onFace = checker.Evaluate(c.x, 3, c.face, 1, 1);
        float below = c.face, above = c.face;
        for (int step = 1; step <= 4; ++step) {
            below = std::nextafter(below, -1e30f);
            above = std::nextafter(above, 1e30f);
            EXPECT_EQ(checker.Evaluate(c.x, 3, below, 1, 1), onFace) << c.face << " -" << step;
            EXPECT_EQ(checker.Evaluate(c.x, 3, above, 1, 1), onFace) << c.face << " +" << step;
        }
        const float off = 1e-5f * std::fmax(std::fabs(c.face), 10.0f);
        const float lower = c.scale.z > 0 ? c.face - off : c.face + off;
        EXPECT_EQ(checker.Evaluate(c.x, 3, lower, 1, 1), 1 - onFace) << c.face << " at x " << c.x;
    }
}

TEST(CheckerNode, BlurSoftensTowardsAHalfAtTheFaces) {
    CheckerNode checker;
    checker.blur = 0.5f;
    // Cell 0 on every axis (even), a quarter cell from the x face at 10: w = 0.5 = blur.
    EXPECT_FLOAT_EQ(checker.Evaluate(15, 20, 20, 1, 1), 0);
    // An eighth of a cell from the face: w = 0.25, (1 - 0.5) / 2.
    EXPECT_FLOAT_EQ(checker.Evaluate(12.5f, 20, 20, 1, 1), 0.25f);
    // In an odd cell the same distance gives 1 - 0.25.
    EXPECT_FLOAT_EQ(checker.Evaluate(7.5f, 20, 20, 1, 1), 0.75f);
}

TEST(CheckerNode, AnAxisOfScaleZeroHasNoCells) {
    CheckerNode checker;
    checker.scale = Vec3(0, 20, 20);
    EXPECT_EQ(checker.Evaluate(1e6f, 10, 10, 1, 1), checker.Evaluate(-3, 10, 10, 1, 1));
}

TEST(GradientNode, RunsFromOneAtTheStartToZeroAtTheEnd) {
    GradientNode gradient;
    const PointCase cases[] = {
        {{0, 20, 0}, 1}, {{0, -20, 0}, 0}, {{0, 0, 0}, 0.5f}, {{0, -40, 0}, 0}, {{5, 10, 3}, 0.75f},
    };
    for (const PointCase& c : cases)
        EXPECT_FLOAT_EQ(gradient.Evaluate(c.point.x, c.point.y, c.point.z, 1, 1), c.expected)
            << c.point.y;
    gradient.end = gradient.start;
    EXPECT_EQ(gradient.Evaluate(0, -20, 0, 1, 1), 1);
}

TEST(GradientNode, EdgeThresholdAddsTheRampByFacing) {
    GradientNode gradient;
    gradient.edge = 0.25f;
    EXPECT_FLOAT_EQ(EdgeRamp(0, 0.25f), 1);
    // At the start t = 0, plus the ramp 1.
    EXPECT_FLOAT_EQ(gradient.Evaluate(0, 20, 0, 0, 1), 0);
    EXPECT_FLOAT_EQ(gradient.Evaluate(0, 20, 0, 1, 1), 1);
    gradient.edge = -0.25f;
    EXPECT_FLOAT_EQ(gradient.Evaluate(0, 20, 0, 1, 1), 0);
}

TEST(EdgeRamp, ThresholdOneAnswersItsLimit) {
    EXPECT_EQ(EdgeRamp(0, 1), 1);
    EXPECT_EQ(EdgeRamp(0.999f, 1), 1);
    EXPECT_EQ(EdgeRamp(1, 1), 0);
    EXPECT_FLOAT_EQ(EdgeRamp(0.75f, 0.75f), 0.5f);
    EXPECT_FLOAT_EQ(EdgeRamp(0.1f, 0.5f), 0.9f);
}

TEST(SphericalNode, RingsAlternateOutwardsFromTheCentre) {
    SphericalNode spherical;
    EXPECT_EQ(spherical.Evaluate(0, 0, 0, 1, 1), 1);  // d = 0.5: the middle of a first ring
    EXPECT_EQ(spherical.Evaluate(20, 0, 0, 1, 1), 0); // d = 1.5: the middle of a second ring
    EXPECT_EQ(spherical.Evaluate(40, 0, 0, 1, 1), 1);
    spherical.blur = 0.5f;
    // d = 0.55 + 0.5 = 1.05: a twentieth of a ring into the second ring.
    EXPECT_FLOAT_EQ(spherical.Evaluate(11, 0, 0, 1, 1), 0.5f - 0.05f / 0.5f);
}

TEST(SphericalNode, ZeroRingSizes) {
    SphericalNode spherical;
    spherical.ring1 = spherical.ring2 = 0;
    EXPECT_EQ(spherical.Evaluate(3, 4, 5, 1, 1), 0);
    spherical.ring2 = 2; // only second rings
    EXPECT_EQ(spherical.Evaluate(10, 0, 0, 1, 1), 0);
    spherical.ring1 = 2;
    spherical.ring2 = 0; // only first rings
    EXPECT_EQ(spherical.Evaluate(10, 0, 0, 1, 1), 1);
}

TEST(NoiseNode, GivesTheFirstChildAtMostHalfTheWeight) {
    NoiseNode noise;
    for (int i = 0; i < 500; ++i) {
        float value = noise.Evaluate(i * 0.73f, i * -0.29f, i * 0.11f + 5, 1, 1);
        ASSERT_LE(std::fabs(value), 0.5f);
    }
    noise.translate = Vec3(1, 2, 3);
    noise.scale = Vec3(2, 0, 4);
    EXPECT_EQ(noise.Evaluate(5, 100, 7, 1, 1), Noise3(Vec3(2, 0, 1)));
}

TEST(CombinerNodes, ExtentsFrameTheirPatterns) {
    CheckerNode checker;
    GradientNode gradient;
    gradient.start = Vec3(-30, 5, 0);
    gradient.end = Vec3(10, -5, 0);
    SphericalNode spherical;
    TurbulenceNode turbulence;
    Vec3 a, b;
    checker.GetExtent(a, b);
    EXPECT_TRUE(a.Equals(Vec3(-30, -30, -30)) && b.Equals(Vec3(10, 10, 10)));
    gradient.GetExtent(a, b);
    EXPECT_TRUE(a.Equals(Vec3(-40, 40, 0)) && b.Equals(Vec3(40, -40, 0)));
    spherical.GetExtent(a, b);
    EXPECT_TRUE(a.Equals(Vec3(-50, 50, 0)) && b.Equals(Vec3(50, -50, 0)));
    turbulence.GetExtent(a, b);
    EXPECT_TRUE(a.Equals(Vec3(-1, 1, 0)) && b.Equals(Vec3(1, -1, 0)));
    EXPECT_TRUE(checker.HasExtent() && gradient.HasExtent() && spherical.HasExtent());
    EXPECT_FALSE(NoiseNode().HasExtent() || turbulence.HasExtent());
}

// A combiner with two leaves and a turbulence third child.
template <class Combiner> struct TurbulentCombiner {
    TurbulentCombiner() {
        combiner.AppendChild(new CheckerNode);
        combiner.AppendChild(new CheckerNode);
        turbulence = new TurbulenceNode;
        combiner.AppendChild(turbulence);
    }
    Combiner combiner;
    TurbulenceNode* turbulence;
};

TEST(TurbulenceNode, MovesThePointByTheScaledVectorNoise) {
    TurbulentCombiner<GradientNode> tree;
    // t along y alone: 1 - (p.y - 20) / -40.
    const Vec3 p(3, 4, 5);
    Vec3 v = VectorNoise3(Vec3(0.3f, 0.4f, 0.5f));
    float moved = p.y + 10 * v.y;
    EXPECT_FLOAT_EQ(tree.combiner.Evaluate(p.x, p.y, p.z, 1, 1), 1 - (moved - 20) / -40);
}

TEST(TurbulenceNode, ScaleZeroLeavesThePointWhereItWas) {
    TurbulentCombiner<GradientNode> tree;
    MaterialNodeChannel* channel = tree.turbulence->GetOrCreateChannel();
    ASSERT_NE(channel, nullptr);
    for (int item = 3; item < 6; ++item)
        channel->SetItemKey(item, 1, 0);
    tree.turbulence->Animate(1);
    EXPECT_TRUE(std::isinf(tree.turbulence->scale.x));
    EXPECT_EQ(tree.combiner.Evaluate(0, 10, 0, 1, 1), 0.75f);
    Vec3 p = tree.turbulence->Perturb(Vec3(1, 2, 3), 1);
    EXPECT_TRUE(p.Equals(Vec3(1, 2, 3)));
}

TEST(TurbulenceNode, IsUsedOnlyAsTheThirdChildAndNotByNoise) {
    GradientNode gradient;
    auto* turbulence = new TurbulenceNode;
    gradient.AppendChild(turbulence);
    EXPECT_EQ(gradient.GetTurbulence(), nullptr);
    EXPECT_EQ(gradient.Evaluate(0, 0, 0, 1, 1), 0.5f);

    TurbulentCombiner<NoiseNode> noise;
    EXPECT_NE(noise.combiner.GetTurbulence(), nullptr);
    EXPECT_EQ(noise.combiner.Evaluate(1.5f, 2.5f, 3.5f, 1, 1), Noise3(Vec3(1.5f, 2.5f, 3.5f)));
}

TEST(TurbulentCombiners, AgreeWithTheIndependentReference) {
    ReferenceLines reference = ReadNoiseReference();
    const auto& t = reference["turbulence"].at(0);
    auto place = [&](TurbulenceNode& turbulence) {
        turbulence.translate = Vec3(t[0], t[1], t[2]);
        turbulence.scale = Vec3(t[3], t[4], t[5]);
        turbulence.amplitude = t[6];
    };

    TurbulentCombiner<CheckerNode> checker;
    place(*checker.turbulence);
    const auto& c = reference["checker-parameters"].at(0);
    checker.combiner.translate = Vec3(c[0], c[1], c[2]);
    checker.combiner.scale = Vec3(c[3], c[4], c[5]);
    checker.combiner.blur = c[6];
    ASSERT_EQ(reference["checker"].size(), 100u);
    for (const auto& line : reference["checker"])
        EXPECT_NEAR(checker.combiner.Evaluate(line[0], line[1], line[2], 1, 1), line[3],
                    kReferenceTolerance)
            << line[0] << " " << line[1] << " " << line[2];

    TurbulentCombiner<GradientNode> gradient;
    place(*gradient.turbulence);
    const auto& g = reference["gradient-parameters"].at(0);
    gradient.combiner.start = Vec3(g[0], g[1], g[2]);
    gradient.combiner.end = Vec3(g[3], g[4], g[5]);
    gradient.combiner.edge = g[6];
    ASSERT_EQ(reference["gradient"].size(), 100u);
    for (const auto& line : reference["gradient"])
        EXPECT_NEAR(gradient.combiner.Evaluate(line[0], line[1], line[2], line[3], 1), line[4],
                    kReferenceTolerance)
            << line[0] << " " << line[1] << " " << line[2];

    TurbulentCombiner<SphericalNode> spherical;
    place(*spherical.turbulence);
    const auto& s = reference["spherical-parameters"].at(0);
    spherical.combiner.centre = Vec3(s[0], s[1], s[2]);
    spherical.combiner.scale = Vec3(s[3], s[4], s[5]);
    spherical.combiner.blur = s[6];
    spherical.combiner.ring1 = s[7];
    spherical.combiner.ring2 = s[8];
    ASSERT_EQ(reference["spherical"].size(), 100u);
    for (const auto& line : reference["spherical"])
        EXPECT_NEAR(spherical.combiner.Evaluate(line[0], line[1], line[2], 1, 1), line[3],
                    kReferenceTolerance)
            << line[0] << " " << line[1] << " " << line[2];
}

} // namespace

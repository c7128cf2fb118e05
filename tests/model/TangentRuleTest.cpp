// The tangent rule: base tangents of smooth, peaked and end points, the bias turns, quadrant
// rotation, and the tangent of a hook from the splines crossing its host segment.
#include "ModelTestSupport.h"

#include "foundation/Angles.h"
#include "model/SplineEditing.h"

#include <cmath>

namespace {

TEST(TangentRule, QuadrantRotation) {
    const Vec3 v(1, 0, 0), w(0, 1, 0);
    const float root = std::sqrt(0.5f);
    struct Case {
        float degrees;
        Vec3 expected;
    };
    const Case cases[] = {
        {0, v},
        {90, w},
        {180, {-1, 0, 0}},
        {270, {0, -1, 0}},
        {45, {root, root, 0}},
        // Blends, not trigonometry: (2v + w) normalised, about 26.57 degrees from v.
        {30, Vec3(2, 1, 0) * (1 / std::sqrt(5.0f))},
        {360, v},
        // Whole degrees only outside 0..360: -30.5 is used as 330, 400.7 as 40.
        {-30.5f, Vec3(2, -1, 0) * (1 / std::sqrt(5.0f))},
        {400.7f, Vec3(5, 4, 0) * (1 / std::sqrt(41.0f))},
        {760.9f, Vec3(5, 4, 0) * (1 / std::sqrt(41.0f))},
        // Angles read from files may be anything: a non-finite one is no turn.
        {INFINITY, v},
        {-INFINITY, v},
        {NAN, v},
    };
    for (const Case& c : cases) {
        Vec3 out;
        QuadrantRotate(v, w, out, c.degrees);
        ExpectNear(out, c.expected);
        SCOPED_TRACE(c.degrees);
    }
    // Far outside the range of int: reduced without leaving it, to a unit direction.
    for (float degrees : {1e20f, -1e20f, 3e9f}) {
        Vec3 out;
        QuadrantRotate(v, w, out, degrees);
        EXPECT_NEAR(out.Length(), 1, 1e-5) << degrees;
    }
    Vec3 thirty;
    QuadrantRotate(v, w, thirty, 30);
    EXPECT_NEAR(std::atan2(thirty.y, thirty.x) * kDegreesPerRadian, 26.57f, 0.01f);
}

TEST(TangentRule, BiasTurnsAndScales) {
    Vec3 zero(0, 0, 0);
    ApplyTangentBias(zero, 90, 45, 3, {0, 0, 1});
    EXPECT_TRUE(zero.Equals({0, 0, 0}));
    // A quarter turn toward the axis keeps the length, times the magnitude.
    Vec3 tangent(2, 0, 0);
    ApplyTangentBias(tangent, 90, 0, 1.5f, {0, 0, 1});
    ExpectNear(tangent, {0, 0, 3});
    // The second angle turns about the cross axis t x axis.
    Vec3 across(2, 0, 0);
    ApplyTangentBias(across, 0, 90, 1, {0, 0, 1});
    ExpectNear(across, {0, -2, 0});
}

struct BaseCase {
    const char* what;
    std::vector<Vec3> spline;
    int point;
    bool smooth;
    Vec3 in, out;
};

TEST(TangentRule, BaseTangents) {
    const float s = 1 / std::sqrt(5.0f);
    const BaseCase cases[] = {
        {"smooth, evenly spaced",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         1,
         true,
         {-1, 0, 0},
         {-1, 0, 0}},
        {"smooth, unevenly spaced",
         {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}},
         1,
         true,
         {-2, 0, 0},
         {-1, 0, 0}},
        {"smooth between coincident neighbours",
         {{2, 0, 0}, {0, 0, 0}, {2, 0, 0}},
         1,
         true,
         {0, 0, 0},
         {0, 0, 0}},
        {"peaked: half chords on their own sides",
         {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}},
         1,
         false,
         {0, -2, 0},
         {-1, 0, 0}},
        {"first of two smooth points", {{0, 0, 0}, {2, 0, 0}}, 0, true, {-1, 0, 0}, {-1, 0, 0}},
        {"last of two smooth points", {{0, 0, 0}, {2, 0, 0}}, 1, true, {-1, 0, 0}, {-1, 0, 0}},
        {"start of a longer smooth spline",
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}},
         0,
         true,
         {-2 * s, s, 0},
         {-2 * s, s, 0}},
        {"start turned back to the far side",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         0,
         true,
         {-2 * s, s, 0},
         {-2 * s, s, 0}},
        {"end of a longer smooth spline",
         {{2, 1, 0}, {1, 0, 0}, {0, 0, 0}},
         2,
         true,
         {2 * s, -s, 0},
         {2 * s, -s, 0}},
        {"start of a peaked spline",
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}},
         0,
         false,
         {-0.5f, 0, 0},
         {-0.5f, 0, 0}},
    };
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestModel fixture;
        std::vector<ControlPoint*> points = fixture.AddSpline(c.spline);
        ControlPoint* point = points[c.point];
        if (!c.smooth)
            point->flags &= ~CP_SMOOTH;
        point->ComputeTangents();
        ExpectNear(*point->GetInTangentRaw(), c.in);
        ExpectNear(*point->GetOutTangentRaw(), c.out);
    }
}

TEST(TangentRule, BiasTriplesOfSmoothAndPeakedPoints) {
    TestModel fixture;
    auto bent = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    // The first angle turns the in tangent out of the plane of the three points.
    bent[1]->bias1 = Vec3(90, 0, 1);
    bent[1]->ComputeTangents();
    const float dn = std::sqrt(2.0f), length = std::sqrt(5.0f);
    const float size = dn / ((1 + dn) / length);
    ExpectNear(*bent[1]->GetInTangentRaw(), {0, 0, size});
    ExpectNear(*bent[1]->GetOutTangentRaw(),
               Vec3(-2, -1, 0) * (1 / length) * (1 / ((1 + dn) / length)));

    // Magnitudes alone scale the unbiased tangents.
    bent[1]->bias1 = Vec3(0, 0, 2);
    bent[1]->bias2 = Vec3(0, 0, 0.5f);
    bent[1]->ComputeTangents();
    ExpectNear(*bent[1]->GetInTangentRaw(), Vec3(-2, -1, 0) * (1 / length) * size * 2);

    // A peaked point ignores its bias, magnitudes included.
    bent[1]->flags &= ~CP_SMOOTH;
    bent[1]->bias1 = Vec3(45, 10, 3);
    bent[1]->ComputeTangents();
    ExpectNear(*bent[1]->GetInTangentRaw(), {-0.5f, -0.5f, 0});
    ExpectNear(*bent[1]->GetOutTangentRaw(), {-0.5f, 0, 0});
}

TEST(TangentRule, CoincidentNeighboursGiveNoNaNsUnderABias) {
    struct Case {
        const char* what;
        std::vector<Vec3> spline;
        int point;
    };
    const Case cases[] = {
        {"a middle point on its previous point", {{1, 0, 0}, {1, 0, 0}, {3, 1, 0}}, 1},
        {"a start point on its next point", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestModel fixture;
        std::vector<ControlPoint*> points = fixture.AddSpline(c.spline);
        ControlPoint* point = points[c.point];
        point->bias1 = Vec3(30, 20, 1);
        point->bias2 = Vec3(-30, 10, 1);
        point->ComputeTangents();
        for (const Vec3& tangent : {*point->GetInTangentRaw(), *point->GetOutTangentRaw()})
            EXPECT_TRUE(std::isfinite(tangent.x) && std::isfinite(tangent.y) &&
                        std::isfinite(tangent.z))
                << Show(tangent);
    }
}

// A host segment A (0,0,0) to B (4,0,0); R crosses A and S crosses B, both vertical; a hook
// hangs on the segment with its own spline going up.
struct HookedSegment {
    TestModel fixture;
    std::vector<ControlPoint*> host, r, s, hookSpline;
    HookControlPoint* hook = nullptr;

    explicit HookedSegment(float parameter) {
        host = fixture.AddSpline({{0, 0, 0}, {4, 0, 0}});
        r = fixture.AddSpline({{0, -1, 0}, {0, 0, 0}, {0, 1, 0}});
        s = fixture.AddSpline({{4, -1.5f, 0}, {4, 0, 0}, {4, 1.5f, 0}});
        hookSpline = fixture.AddSpline({{9, 9, 9}, {2, 3, 0}});
        hook = ConvertToHook(hookSpline[0], parameter);
        hookSpline[0] = hook;
        Stack({r[1], host[0], hook});
        Stack({s[1], host[1]});
    }
};

TEST(TangentRule, AHookBlendsTheCrossingTangents) {
    HookedSegment scene(0.4f);
    // R's tangent (0,-1,0) and S's (0,-1.5,0) point against the hook's spline, so their
    // reversed out tangents are blended at the snapped 0.5 and turned round, the hook having
    // no previous point.
    ExpectNear(*scene.hook->GetInTangent(), {0, -1.25f, 0});
    ExpectNear(*scene.hook->GetOutTangent(), {0, -1.25f, 0});
    EXPECT_EQ(scene.hook->hookParameter, 0.5f);
    ExpectNear(*scene.hook->GetWorldPosition(), {2, 0, 0});
}

TEST(TangentRule, AHookWithoutCrossingsHasNoTangentUntilInvalidated) {
    HookedSegment scene(0.5f);
    // Take R out of the stack: the host has nothing crossing it.
    scene.host[0]->stackPrev = nullptr;
    scene.r[1]->stackNext = nullptr;
    UpdateSplineStartLinks(scene.host[0]);
    ExpectNear(*scene.hook->GetInTangent(), {0, 0, 0});

    Stack({scene.r[1], scene.host[0], scene.hook});
    ExpectNear(*scene.hook->GetInTangent(), {0, 0, 0});
    scene.hook->Invalidate(0);
    ExpectNear(*scene.hook->GetInTangent(), {0, -1.25f, 0});
}

} // namespace

// Shadow rays through the transparent surfaces of flat sheets: opaque sheets, head-on and
// grazing passages, two sheets in a row and a light nearer than every sheet; rays that start on
// a surface of a model with Boolean cutters, and an abandoned frame.
#include "RayShadingTestSupport.h"
#include "RayTestSupport.h"

#include "images/Reflect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Two flat 40 x 40 sheets of one model, at z = 0 and z = 5, in a final-render context.
struct SheetsFixture {
    SheetsFixture() : scene(3, 20.0f, 0.0f) {
        AddSheet(scene.fixture, 3, 20.0f, 0.0f, Vec3(0, 0, 5));
        EXPECT_EQ(scene.Build(), 0);
        view.sceneRoot = scene.scene.get();
        view.subdivisionTolerance = 0.01f;
        SetColor(scene.Model().surfaceAttributes.diffuseColor, Vec3(1, 1, 1));
    }
    void SetTransparency(float t) {
        SetColor(scene.Model().surfaceAttributes.transparency, Vec3(t, t, t));
    }
    int Trace(const Vec3& from, const Vec3& direction, float distance, Vec3& transmission) {
        RayHit start;
        start.point = from;
        RayQueryScope scope;
        return context.TraceShadowTransmission(direction, start, distance, transmission, 1.0f);
    }

    RayScene scene;
    ShadingView view;
    TessellationContext context{view};
};

} // namespace

TEST(ShadowTransmission, Table) {
    struct Case {
        std::string name;
        float transparency;
        Vec3 from, direction;
        float distance;
        int answer;
        float expected;
    };
    const float grazingZ = 0.004f;
    const std::vector<Case> cases = {
        {"an opaque sheet shadows", 0, {10, 10, -1}, {0, 0, 1}, 1e8f, 0, 0},
        {"head-on through both sheets keeps the last filter doubled",
         0.3f,
         {10, 10, -1},
         {0, 0, 1},
         1e8f,
         1,
         0.6f},
        {"head-on through one sheet", 0.3f, {10, 10, 2}, {0, 0, 1}, 1e8f, 1, 0.6f},
        {"doubled filters are clamped to 1", 0.8f, {10, 10, 2}, {0, 0, 1}, 1e8f, 1, 1.0f},
        {"a light nearer than every sheet", 0, {10, 10, 2}, {0, 0, 1}, 1.0f, 1, 1.0f},
        {"grazing takes the filter unchanged",
         0.3f,
         {1, 20, 5 + 0.04f},
         Vec3(1, 0, -grazingZ) * (1 / Vec3(1, 0, -grazingZ).Length()),
         20.0f,
         1,
         0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetsFixture f;
        f.SetTransparency(c.transparency);
        Vec3 transmission(9, 9, 9);
        EXPECT_EQ(f.Trace(c.from, c.direction, c.distance, transmission), c.answer);
        if (c.answer)
            ExpectColorNear(transmission, Vec3(c.expected, c.expected, c.expected));
    }
}

TEST(ShadowTransmission, ARayStartingOnATransparentSurfaceOfACuttingModelPassesItOnce) {
    // A cutting model lowers the query's near limit below the ray's origin, where the surface
    // the ray starts on lies.
    for (float along : {1.0f, 0.6f}) {
        SCOPED_TRACE(along);
        SheetsFixture f;
        f.SetTransparency(0.3f);
        f.scene.Model().modelFlags |= kModelHasBooleans;
        f.scene.scene->rayHoldsCutter = true;
        Vec3 direction(0, std::sqrt(1 - along * along), along);
        Vec3 transmission(9, 9, 9);
        ASSERT_EQ(f.Trace(Vec3(10, 10, 0), direction, 1e8f, transmission), 1);
        // Only the upper sheet filters: 0.3, doubled at a head-on passage.
        const float expected = along == 1.0f ? 0.6f : 0.3f * (std::pow(along, 50.0f) + 1);
        ExpectColorNear(transmission, Vec3(expected, expected, expected), 1e-4f);
    }
}

TEST(ShadowTransmission, AnAbandonedFrameLightsNothing) {
    SheetsFixture f;
    f.SetTransparency(0.3f);
    f.view.SetFlags(kRenderAbort);
    Vec3 transmission(9, 9, 9);
    EXPECT_EQ(f.Trace(Vec3(10, 10, -1), Vec3(0, 0, 1), 1e8f, transmission), 0);
}

TEST(ShadowTransmission, AWhiteFullyTransparentSurfaceFiltersNothing) {
    SheetsFixture f;
    f.SetTransparency(1);
    RayHit hit;
    RayQueryScope scope;
    ASSERT_EQ(f.context.FindNearestHit(Vec3(10, 10, 2), Vec3(0, 0, 1), hit, 1e8f), 1);
    Vec3 normal(0, 0, -1), filter(0, 0, 0);
    EXPECT_EQ(f.context.GetHitTransmission(Vec3(0, 0, 1), normal, hit, filter, 1), 1);
    ExpectColorNear(filter, Vec3(1, 1, 1));
}

TEST(ShadowTransmission, ACookieCutProjectionMapThatCoversNothingLetsTheLightThrough) {
    SheetsFixture f;
    Reflect cut;
    cut.mapType = 7; // no image: every lookup fails, so the cut-out removes the surface
    f.scene.Model().projectionMaps = &cut;
    Vec3 transmission(9, 9, 9);
    EXPECT_EQ(f.Trace(Vec3(10, 10, -1), Vec3(0, 0, 1), 1e8f, transmission), 1);
    ExpectColorNear(transmission, Vec3(1, 1, 1));
    f.scene.Model().projectionMaps = nullptr;
}

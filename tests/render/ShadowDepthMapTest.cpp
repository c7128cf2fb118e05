// A light's depth map: storing and reading depths, the scan conversion of the shadow pass's
// triangles, the filter and the lookup, for spot lights and for the parallel maps of suns.
#include "render/final/ShadowDepthMap.h"
#include "choreography/Light.h"
#include "render/TessellationContext.h"

#include <gtest/gtest.h>

namespace {

constexpr float kEmpty = -1e8f;

// A light with a map of `size` pixels and the softness's inner radius and fall-off length.
void SetUpLight(Light& light, int size, float softness) {
    light.shadowMapSize = static_cast<std::uint16_t>(size);
    light.shadowMapSoftExtent = size / 2.0f * softness;
    light.shadowMapInnerExtent = size - light.shadowMapSoftExtent;
    light.shadowFactor = 0.8f;
    light.shadowDepthBias = 3;
}

TEST(ShadowDepthMap, StoresTheNearestDepthPerPixel) {
    Light light;
    SetUpLight(light, 20, 1);
    ShadowDepthMap map;
    ASSERT_TRUE(map.Setup(0, 10000, light));
    EXPECT_EQ(map.tilesPerRow, 3);
    EXPECT_EQ(map.centre, 10);
    EXPECT_EQ(map.ReadDepth(5, 5), kEmpty);
    EXPECT_EQ(map.ReadDepth(-1, 5), 1e8f);
    EXPECT_EQ(map.ReadDepth(5, 20), 1e8f);
    EXPECT_EQ(map.ReadDepth(0xFFFF, 5), 1e8f);
    EXPECT_TRUE(map.WriteDepth(5, 5, -30));
    EXPECT_TRUE(map.WriteDepth(5, 5, -40)); // farther: kept out
    EXPECT_EQ(map.ReadDepth(5, 5), -30);
    EXPECT_TRUE(map.WriteDepth(5, 5, -20));
    EXPECT_EQ(map.ReadDepth(5, 5), -20);
    // A depth nearer than -1 reads as nothing.
    EXPECT_TRUE(map.WriteDepth(6, 5, -0.5f));
    EXPECT_EQ(map.ReadDepth(6, 5), kEmpty);
    EXPECT_FALSE(map.WriteDepth(20, 5, -1));
}

TEST(ShadowDepthMap, ScanConversionSamplesPixelCentresWithinItsRows) {
    Light light;
    SetUpLight(light, 16, 1);
    ShadowDepthMap map;
    ASSERT_TRUE(map.Setup(0, 10000, light));
    // A right triangle, in the tessellator's winding, over the pixels from column 2 to the
    // row's number in rows 2 to 9, at depth -10.
    MicroPolygon triangle{{{2, 2, -10}, {2, 10, -10}, {10, 10, -10}}, {}};
    map.RasterizeTriangle(triangle, 0, 15);
    int covered = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            covered += map.ReadDepth(x, y) != kEmpty;
    EXPECT_EQ(covered, 36);
    EXPECT_NE(map.ReadDepth(3, 8), kEmpty);
    EXPECT_EQ(map.ReadDepth(9, 3), kEmpty);
    EXPECT_EQ(map.ReadDepth(5, 12), kEmpty);

    // Rows outside the band are another worker's: the same triangle in two bands fills alike.
    ShadowDepthMap banded;
    ASSERT_TRUE(banded.Setup(0, 10000, light));
    banded.RasterizeTriangle(triangle, 0, 7);
    banded.RasterizeTriangle(triangle, 8, 15);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(banded.ReadDepth(x, y), map.ReadDepth(x, y)) << x << ", " << y;
    // Depths at or above the near limit are not stored.
    ShadowDepthMap near;
    ASSERT_TRUE(near.Setup(0, -20, light));
    near.RasterizeTriangle(triangle, 0, 15);
    EXPECT_EQ(near.ReadDepth(3, 8), kEmpty);
}

// Fills the square of pixels from (x0, y0) to (x1, y1) inclusive at `depth`, then filters.
void Occlude(ShadowDepthMap& map, int x0, int y0, int x1, int y1, float depth) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            ASSERT_TRUE(map.WriteDepth(x, y, depth));
    map.Filter(2);
}

TEST(ShadowDepthMap, TheFilterSoftensOutlinesAndFadesTowardsTheConeEdge) {
    Light light;
    SetUpLight(light, 64, 0.5f); // inner radius 16, fall-off length 48
    ShadowDepthMap map;
    ASSERT_TRUE(map.Setup(0, 10000, light));
    // An isolated pixel at distance 20 from the centre: f = 1 - 4 / 48.
    Occlude(map, 32, 12, 32, 12, -10);
    map.lightFromWorld = IdentityMatrix();
    const float f = 1 - 4.0f / 48;
    // Parallel map: column = trunc(x + 32), row = trunc(32 - y).
    EXPECT_FLOAT_EQ(map.Lookup({0.5f, 19.5f, -20}), 1 - 0.8f * f / 25);

    // The middle of a large occluder inside the inner radius: 1 - darkness.
    ShadowDepthMap large;
    ASSERT_TRUE(large.Setup(0, 10000, light));
    Occlude(large, 20, 20, 44, 44, -10);
    EXPECT_FLOAT_EQ(large.Lookup({0.5f, 0.5f, -20}), 0.2f);
    // The occluder only within the bias of the point, or behind it: lit.
    EXPECT_EQ(large.Lookup({0.5f, 0.5f, -12.5f}), 1);
    EXPECT_EQ(large.Lookup({0.5f, 0.5f, -5}), 1);
    EXPECT_FLOAT_EQ(large.Lookup({0.5f, 0.5f, -13}), 0.2f);
    // Outside the map, or where nothing was drawn: lit.
    EXPECT_EQ(large.Lookup({100, 0, -20}), 1);
    EXPECT_EQ(large.Lookup({-30, -30, -20}), 1);

    // Softness 0: the fade starts at the centre.
    Light hard;
    SetUpLight(hard, 64, 0);
    ShadowDepthMap faded;
    ASSERT_TRUE(faded.Setup(0, 10000, hard));
    Occlude(faded, 0, 0, 63, 63, -10);
    // Pixels (32, 31) and (48, 31).
    EXPECT_FLOAT_EQ(faded.Lookup({0.5f, 0.5f, -20}), 1 - 0.8f * (1 - 1.0f / 64));
    EXPECT_FLOAT_EQ(faded.Lookup({16.5f, 0.5f, -20}),
                    1 - 0.8f * (1 - std::sqrt(16.0f * 16 + 1) / 64));
}

TEST(ShadowDepthMap, ASpotMapIsLookedUpInPerspective) {
    Light light;
    SetUpLight(light, 64, 1);
    ShadowDepthMap map;
    ASSERT_TRUE(map.Setup(-32, 10000, light));
    map.lightFromWorld = IdentityMatrix();
    Occlude(map, 40, 20, 50, 30, -10);
    // At depth -20, h = 20 / 32: (8.4375, 4.375) is pixel (45, 25), inside the occluder.
    EXPECT_FLOAT_EQ(map.Lookup({8.4375f, 4.375f, -20}), 0.2f);
    // Twice as far the same x and y lie nearer the centre, at pixel (38, 28): lit.
    EXPECT_EQ(map.Lookup({8.4375f, 4.375f, -40}), 1);
}

TEST(ShadowDepthMap, ATiltedSurfaceGetsABiasOfItsSlopePerPixelAndAHalf) {
    Light light;
    SetUpLight(light, 64, 1);
    struct Case {
        const char* name;
        float focalFactor;
        float depth;
        float slope;
        float answer;
    };
    // The occluder at -10; the fixed bias is 3. A parallel map's pixel is 1 wide; a spot's
    // (focal factor -32) is the depth over 32: near -13.6, a bias of 3.64 in all.
    const Case cases[] = {
        {"a facing surface keeps the fixed bias", 0, -13.5f, 0, 0.2f},
        {"slope 1 adds a pixel and a half", 0, -14.4f, 1, 1},
        {"beyond it the point is shadowed", 0, -14.6f, 1, 0.2f},
        {"slopes beyond 10 count as 10", 0, -27.9f, 1e6f, 1},
        {"so a point beyond that is shadowed", 0, -28.1f, 1e6f, 0.2f},
        {"a spot's pixel narrows with depth", -32, -13.6f, 1, 1},
        {"and its bias with it", -32, -13.7f, 1, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadowDepthMap map;
        ASSERT_TRUE(map.Setup(c.focalFactor, 10000, light));
        map.lightFromWorld = IdentityMatrix();
        Occlude(map, 0, 0, 63, 63, -10);
        EXPECT_FLOAT_EQ(map.Lookup({0.1f, 0.1f, c.depth}, c.slope), c.answer);
    }
}

} // namespace

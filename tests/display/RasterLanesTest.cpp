// Untextured triangles are drawn several pixels at a time; textured ones a pixel at a time. A
// white texel of one texel modulates nothing, so the same triangles drawn with it must leave the
// very same pixels and depths, whatever the depth states, the band, the picture's right edge, the
// triangle's size or its depths. The grid snapping is checked at its rounding edges.
#include "display/Rasterizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

struct LanesPlanes {
    SurfacePlane<std::uint32_t> picture;
    SurfacePlane<float> depth;

    LanesPlanes(int width, int height) {
        picture.Allocate(width, height, 0xFF000000);
        depth.Allocate(width, height, 0.5f);
    }
    bool operator==(const LanesPlanes& other) const {
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const float a = depth.Row(y)[x], b = other.depth.Row(y)[x];
                if (picture.Row(y)[x] != other.picture.Row(y)[x] ||
                    std::memcmp(&a, &b, sizeof a) != 0)
                    return false;
            }
        return true;
    }
};

TEST(RasterLanes, UntexturedTrianglesDrawWhatAWhiteTexelDraws) {
    TextureImage white;
    white.width = white.height = 1;
    white.texels = std::make_unique<std::uint32_t[]>(1);
    white.texels[0] = 0xFFFFFFFF;
    constexpr int kWidth = 61, kHeight = 40;
    std::mt19937 random(92);
    std::uniform_real_distribution<float> x(-8, kWidth + 8), y(-8, kHeight + 8);
    std::uniform_real_distribution<float> spread(-12, 12), depth(-0.2f, 1.2f);
    std::uniform_int_distribution<std::uint32_t> color(0, 0xFFFFFFFF);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 64; ++round) {
        const bool depthTest = round % 2 == 0, depthWrite = round % 4 < 2;
        const bool withDepth = round % 8 < 6, flat = round % 16 == 3;
        // Some triangles span the picture, past what the lanes take at once.
        const float size = round % 5 == 0 ? 40.0f : 1.0f;
        const RasterTarget band{nullptr, nullptr, round % 3 == 0 ? 7 : 0,
                                round % 3 == 0 ? 29 : kHeight};
        LanesPlanes lanes(kWidth, kHeight), single(kWidth, kHeight);
        for (int i = 0; i < 40; ++i) {
            const float cx = x(random), cy = y(random);
            RasterVertex v[3];
            const std::uint32_t first = color(random);
            for (RasterVertex& vertex : v) {
                const float z = i == 7 ? nan : depth(random);
                SnapRasterVertex(cx + size * spread(random), cy + size * spread(random), z,
                                 flat ? first : color(random), 0.3f, 0.6f, vertex);
            }
            for (LanesPlanes* planes : {&lanes, &single}) {
                RasterTarget target = band;
                target.picture = &planes->picture;
                target.depth = withDepth ? &planes->depth : nullptr;
                RasterState state;
                state.depthTest = depthTest;
                state.depthWrite = depthWrite;
                state.texture = planes == &single ? &white : nullptr;
                RasterizeTriangle(target, state, v[0], v[1], v[2]);
            }
        }
        EXPECT_TRUE(lanes == single) << "round " << round;
    }
}

TEST(RasterLanes, SnappingRoundsHalfUpAtTheGridsEdges) {
    struct SnapCase {
        std::uint32_t bits;
        std::int32_t grid;
    };
    // Just below 1/32 (half a grid step) stays 0, where adding a half in float would round up;
    // halves round up on both sides of 0; from 2^19 pixels every position is a whole grid step;
    // positions are held at 2^20 pixels either way.
    const SnapCase cases[] = {
        {0x3CFFFFFF, 0},        {0x3D000000, 1},         {0xBD000000, 0},
        {0xBD000001, -1},       {0x3F7FFFFF, 16},        {0x48FFFFFF, 8388608},
        {0x49000001, 8388609},  {0x497FFFFF, 16777215},  {0x49800000, 16777216},
        {0x7F7FFFFF, 16777216}, {0xFF7FFFFF, -16777216}, {0xC9800000, -16777216},
        {0x00000001, 0},
    };
    for (const SnapCase& snap : cases) {
        float value;
        std::memcpy(&value, &snap.bits, sizeof value);
        EXPECT_EQ(SnapToGrid(value), snap.grid) << std::hex << snap.bits;
    }
}

} // namespace

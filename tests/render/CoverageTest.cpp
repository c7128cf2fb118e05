// Coverage masks from sub-row spans, their fraction and centroid, and parallelogram
// coordinates.
#include "render/Coverage.h"

#include <gtest/gtest.h>

namespace {

CoverageMask Rows(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
    return CoverageMask{r0} | CoverageMask{r1} << 8 | CoverageMask{r2} << 16 |
           CoverageMask{r3} << 24;
}

TEST(Coverage, RowCoverage) {
    struct Case {
        float x;
        SubRowSpan spans[4];
        CoverageMask expected;
    };
    const Case cases[] = {
        // Wholly across the pixel, wholly to its left or right.
        {16, {{0, 40}, {16, 24}, {0, 15.9f}, {24, 40}}, Rows(255, 255, 0, 0)},
        // A span that ends on the pixel's left edge still reaches its first sub-column.
        {16, {{0, 16}, {0, 16}, {0, 16}, {0, 16}}, Rows(128, 128, 128, 128)},
        // Starting inside: 255 >> 3; ending inside: the first 5 sub-columns.
        {16, {{19, 40}, {0, 20.5f}, {17.9f, 22.2f}, {16.5f, 16.5f}}, Rows(31, 248, 127 & 254, 128)},
        // A span from the pixel's left edge covers it all; one from its right edge nothing.
        {0, {{0, 8}, {-1, 7.99f}, {8, 9}, {7, 8}}, Rows(255, 255, 0, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowCoverage(c.x, c.spans), c.expected) << c.x << " " << c.spans[0].left;
}

TEST(Coverage, FractionCountsBits) {
    EXPECT_EQ(CoverageFraction(0), 0.0f);
    EXPECT_EQ(CoverageFraction(kFullCoverage), 1.0f);
    EXPECT_EQ(CoverageFraction(Rows(0xF0, 0, 0, 0x0F)), 0.25f);
}

TEST(Coverage, Centroid) {
    struct Case {
        CoverageMask mask;
        float dx, dy;
    };
    const Case cases[] = {
        {kFullCoverage, 0.5f + 1.0f / 16, 5.0f / 8},
        // The leftmost sub-column of the top row.
        {Rows(0x80, 0, 0, 0), 1.0f / 8, 1.0f / 4},
        // The rightmost sub-column of the bottom row would be a whole pixel on both axes.
        {Rows(0, 0, 0, 0x01), 0.999f, 0.999f},
        // Row means are averaged over the rows that have bits.
        {Rows(0xC0, 0, 0x03, 0), (1.5f + 7.5f) / 2 / 8, (1 + 3) / 2.0f / 4},
    };
    for (const Case& c : cases) {
        Vec3 point(10, 20, -5);
        ASSERT_TRUE(CoverageCentroid(point, c.mask)) << std::hex << c.mask;
        EXPECT_FLOAT_EQ(point.x, 10 + c.dx) << std::hex << c.mask;
        EXPECT_FLOAT_EQ(point.y, 20 + c.dy) << std::hex << c.mask;
        EXPECT_EQ(point.z, -5);
    }
    Vec3 point(1, 2, 3);
    EXPECT_FALSE(CoverageCentroid(point, 0));
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 2);
}

TEST(Coverage, ParallelogramCoordinates) {
    struct Case {
        EdgePair edges;
        float x, y, u, v;
    };
    const Case cases[] = {
        // Edges (4, 0) and (0, 2).
        {{4, 0, 0, 0, 2, 0}, 2, 1, 0.5f, 0.5f},
        {{4, 0, 0, 0, 2, 0}, 1, 0.5f, 0.25f, 0.25f},
        // Outside the parallelogram each is held within 0..1.
        {{4, 0, 0, 0, 2, 0}, 8, -1, 1, 0},
        // A first edge without x: v from x alone.
        {{0, 2, 0, 4, 1, 0}, 2, 1.5f, 0.5f, 0.5f},
        {{0, 2, 0, 4, 1, 0}, -4, 9, 1, 0},
    };
    for (const Case& c : cases) {
        float u = -1, v = -1;
        ParallelogramCoordinates(c.x, c.y, c.edges, u, v);
        EXPECT_FLOAT_EQ(u, c.u) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(v, c.v) << c.x << ", " << c.y;
    }
}

} // namespace

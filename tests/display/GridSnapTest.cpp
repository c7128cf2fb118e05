// Screen positions snap to the 1/16-pixel grid as floor(x × 16 + 0.5), held at 2^20 pixels,
// exactly at the rounding edges where a float sum would round the wrong way.
#include "display/Rasterizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(GridSnap, PositionsRoundHalfUpAtTheGridsEdges) {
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

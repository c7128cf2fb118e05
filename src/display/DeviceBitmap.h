// The display device's own bitmap: what images hand the driver to make a picture buffer of
// (rotoscopes, decals shown in views).
#pragma once

#include <cstdint>
#include <vector>

struct DeviceBitmap {
    int width = 0;
    int height = 0;
    // Rows from the top, `width` words each, 0xAARRGGBB.
    std::vector<std::uint32_t> pixels;
};

// A picture in the form the screen shows: 32-bit pixels 0xFFRRGGBB, rows from the top, no
// padding. Images keep one for their thumbnails; drawing targets copy it to windows, and the
// display driver makes picture buffers of it (rotoscopes, decals shown in views).
#pragma once

#include <cstdint>
#include <vector>

struct DeviceBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // width x height

    const std::uint32_t* Row(int y) const { return pixels.data() + std::size_t(y) * width; }
};

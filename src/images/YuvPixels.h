// Planar 8-bit YUV pictures (full or half colour resolution) turned into 32-bit pixels with
// BT.601 colours, the conversion that a movie's decoded frames take most often.
#pragma once

#include <cstddef>
#include <cstdint>

struct YuvPlanes {
    const std::uint8_t* luma;
    const std::uint8_t* blue; // Cb
    const std::uint8_t* red;  // Cr
    // Bytes from one row of the plane to the next (negative for a plane stored bottom-up).
    std::ptrdiff_t lumaStride;
    std::ptrdiff_t blueStride;
    std::ptrdiff_t redStride;
    // A colour sample covers 1 << shift pixels across and down (0 or 1).
    int colourShiftX;
    int colourShiftY;
    // Levels 0..255 throughout (JPEG) rather than luma 16..235 and colour 16..240 (video).
    bool fullRange;
};

// Writes width x height words 0xffRRGGBB, top row first, into `pixels`; colour samples are
// repeated over the pixels they cover.
void YuvToPixels(const YuvPlanes& planes, int width, int height, std::uint32_t* pixels);

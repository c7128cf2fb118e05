// The 32 by 32 thumbnail that model and material files carry in their ICON section: 24-bit
// colour and the one-bit transparency mask made from it.
#pragma once

#include <cstdint>

struct IconImage {
    static constexpr int kSize = 32;
    static constexpr int kColorRowBytes = kSize * 3;
    static constexpr int kMaskRowBytes = kSize / 8;

    // Rows top down; each pixel's three bytes in the order the device bitmap stores them
    // (blue, green, red).
    std::uint8_t colors[kSize * kColorRowBytes] = {};
    // One bit per pixel, the leftmost of each eight in the most significant bit; 1 marks a
    // transparent pixel.
    std::uint8_t mask[kSize * kMaskRowBytes] = {};

    // Makes every pure black pixel transparent and every other pixel opaque.
    void BuildMask();
};

// A set of up to 32 bit planes of equal size, as planar image files and decal stamping use them.
#pragma once

#include <cstdint>

constexpr int kMaxBitPlanes = 32;

struct BitPlanes {
    BitPlanes() = default;
    ~BitPlanes() { Free(); }
    BitPlanes(const BitPlanes&) = delete;
    BitPlanes& operator=(const BitPlanes&) = delete;

    // Planes of ((width + 15) & ~15) / 8 bytes per row from the image pool. False, with nothing
    // allocated, for a depth outside 1..32, a size outside the image limits or no memory.
    bool Allocate(int width, int rowCount, int planeCount);
    void Free();
    // Bit (7 - x % 8) of byte rowBytes * y + x / 8 of each plane; plane 0 is the lowest bit.
    std::uint32_t GetPixel(int x, int y) const;

    std::uint16_t rowBytes = 0;
    std::uint16_t rows = 0;
    std::uint8_t depth = 0;
    std::uint8_t* planes[kMaxBitPlanes] = {};
};

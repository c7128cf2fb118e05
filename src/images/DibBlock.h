// The 24-bit device-independent bitmap block that rendered frames travel in: a 40-byte
// bitmap-info header followed at once by the pixels, bottom-up rows of blue, green, red, the
// width rounded up to a multiple of 4 so that no row needs padding.
#pragma once

#include <cstddef>
#include <cstdint>

// The header's fields in memory order; writers put each field out little-endian.
struct DibHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0; // a multiple of 4
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0; // width x 3 x height
    std::int32_t xPixelsPerMeter = 0;
    std::int32_t yPixelsPerMeter = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};
static_assert(sizeof(DibHeader) == 40);

struct DibBlock {
    DibHeader header;

    std::uint8_t* Pixels() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    const std::uint8_t* Pixels() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
    int Width() const { return header.width; }
    int Height() const { return header.height; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(header.width) * 3; }
    // Line 0 is the top of the picture, stored last.
    std::uint8_t* TopDownRow(int line) {
        return Pixels() + static_cast<std::size_t>(header.height - 1 - line) * RowBytes();
    }
};

// A black block for an image of `width` by `height` pixels from the general pool; null when
// either is not positive, when its pixels would not fit the header's 32-bit size, or when memory
// runs out. FreeDib returns it.
DibBlock* AllocDib24(int width, int height);
void FreeDib(DibBlock* block);

// Bit-plane sets.
#include "images/BitPlanes.h"

#include "foundation/MemoryPool.h"
#include "images/ImageBuffer.h"

// Holds an image as separate one-bit planes, allocated together or not at all, and gathers a
// pixel's value from the same bit of each plane.
bool BitPlanes::Allocate(int width, int rowCount, int planeCount) {
    Free();
    if (planeCount < 1 || planeCount > kMaxBitPlanes || !IsImageSizeAcceptable(width, rowCount, 1))
        return false;
    // Rows are padded to whole 16-bit words: a width of 17 rounds up to 32 bits, or 4 bytes.
    rowBytes = static_cast<std::uint16_t>(((width + 15) & ~15) >> 3);
    rows = static_cast<std::uint16_t>(rowCount);
    depth = static_cast<std::uint8_t>(planeCount);
    for (int p = 0; p < depth; ++p) {
        planes[p] = static_cast<std::uint8_t*>(ImageAlloc(std::size_t{rowBytes} * rows));
        if (!planes[p]) {
            Free();
            return false;
        }
    }
    return true;
}

void BitPlanes::Free() {
    for (auto*& plane : planes) {
        ImageFree(plane);
        plane = nullptr;
    }
    depth = 0;
}

// Plane 0 ends as the lowest bit, since each later plane shifts it down. With three planes and
// bits set in planes 0 and 2, the value runs 4, 2, 5. Coordinates are not checked.
std::uint32_t BitPlanes::GetPixel(int x, int y) const {
    std::uint32_t value = 0;
    std::size_t offset = std::size_t{rowBytes} * y + x / 8;
    std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (int p = 0; p < depth; ++p) {
        value >>= 1;
        if (planes[p][offset] & mask)
            value |= std::uint32_t{1} << (depth - 1);
    }
    return value;
}

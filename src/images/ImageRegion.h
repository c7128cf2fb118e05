// Named regions of an image: copied, freed, scaled and written with the image, never made by
// the program itself.
#pragma once

#include <cstddef>
#include <cstdint>

struct ImageRegion {
    static void* operator new(std::size_t size) noexcept; // general pool; null when exhausted
    static void operator delete(void* block);

    ImageRegion* next = nullptr;
    char name[256] = {};
    // Ten 32-bit words; words 0, 1, 3 and 4 hold float pixel coordinates.
    std::uint32_t values[10] = {};
    std::uint16_t tag = 0;
};

// A copy of the list (names and values; each copy's tag is 0). An allocation failure ends the
// copy with the entries made so far.
ImageRegion* CopyRegionList(const ImageRegion* source);
void FreeRegionList(ImageRegion* head);
int CountRegions(const ImageRegion* head);
// Multiplies the x coordinates of every region by `xFactor` and the y coordinates by `yFactor`;
// nothing when either is 0.
void ScaleRegionList(ImageRegion* head, float xFactor, float yFactor);

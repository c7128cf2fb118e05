// A buffer's vertices snapped and its instructions sorted to the bands of a picture, as the
// device's drawing threads prepare them before they draw; and the same kept with a buffer that
// runs again and again unchanged, so that the runs draw it without preparing it each time.
#pragma once

#include "display/BandSorter.h"
#include "display/Rasterizer.h"
#include "display/UninitializedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Prepared buffers: their snapped vertices, one stream per band and each buffer's spans in them.
struct PreparedStore {
    std::vector<RasterVertex, UninitializedAllocator<RasterVertex>> snapped;
    std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>> valid;
    std::vector<BandStream> bands;
    std::vector<BandSpan> spans;

    // Empty, with a stream for each of `bandCount` bands.
    void Reset(std::size_t bandCount);
};

// A number that no other kept preparation of this process is given.
std::uint64_t NewKeptPreparationSerial();

// One buffer prepared for a picture `height` rows high drawn in `bands` bands (none yet while
// `bands` is 0). Whoever keeps it keeps the buffer's bytes unchanged while it lives.
struct KeptPreparation {
    std::size_t bands = 0;
    int height = 0;
    PreparedStore store;
    // The pixels the buffer can draw in, found with its first preparation.
    RasterBounds bounds{0, 0, 0, 0};
    // Stands for the buffer's bytes in records of what was drawn.
    std::uint64_t serial = NewKeptPreparationSerial();

    bool Fits(std::size_t bandCount, int rows) const {
        return bands == bandCount && height == rows;
    }
};

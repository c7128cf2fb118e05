// Reading an image's pixels while other threads may reload it: a lease counts its reader and
// holds a copy of the record's pixel fields; pixels let go of while leases read them are kept
// until the last lease of the image ends.
#pragma once

#include "images/ImageBuffer.h"

#include <cstdint>

// A row table (with its row count) and a palette that a reload or a cache trim let go of.
struct RetiredPixels {
    std::uint8_t** rows;
    int rowCount;
    std::uint8_t* palette;
    RetiredPixels* next;
};

class ImageReadLease {
public:
    // Made with the image lock held; the pixels stay readable after the lock is released.
    explicit ImageReadLease(ImageBuffer& image);
    ~ImageReadLease();
    ImageReadLease(const ImageReadLease&) = delete;
    ImageReadLease& operator=(const ImageReadLease&) = delete;

    const PixelView& Pixels() const { return view_; }

private:
    ImageBuffer& image_;
    PixelView view_;
};

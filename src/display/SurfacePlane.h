// One plane of a display buffer: a picture of 32-bit 0xAARRGGBB words or a plane of normalised
// depths, rows from the top, one value per pixel.
#pragma once

#include "display/GARect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// The largest plane the device makes, 8192 x 8192 pixels; a larger request fails like one the
// memory cannot hold.
constexpr long long kMaxSurfacePixels = 1LL << 26;

template <typename Value> class SurfacePlane {
public:
    // Makes a plane of the size filled with `fill`; false, with no plane, when a side is not
    // positive or the plane cannot be had.
    bool Allocate(int width, int height, Value fill) {
        Release();
        if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxSurfacePixels)
            return false;
        const std::size_t count = static_cast<std::size_t>(width) * height;
        values_.reset(new (std::nothrow) Value[count]);
        if (!values_)
            return false;
        for (std::size_t i = 0; i < count; ++i)
            values_[i] = fill;
        width_ = width;
        height_ = height;
        return true;
    }
    void Release() {
        values_.reset();
        width_ = height_ = 0;
    }

    bool Exists() const { return values_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    GARect Bounds() const { return {0, 0, width_, height_}; }
    // No bounds check: 0 <= x < width, 0 <= y < height.
    Value* Row(int y) { return values_.get() + static_cast<std::size_t>(y) * width_; }
    const Value* Row(int y) const { return values_.get() + static_cast<std::size_t>(y) * width_; }
    // Sets every value of the rectangle, which the caller has clipped to the plane.
    void Fill(const GARect& rect, Value value) {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                Row(y)[x] = value;
    }

private:
    std::unique_ptr<Value[]> values_;
    int width_ = 0;
    int height_ = 0;
};

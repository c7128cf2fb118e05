// The progressive preview's pixels of a region render, kept under a lock between the worker that
// paints them and the user-interface thread that shows them.
#include "modeler/RegionPreviewSink.h"

#include "display/DisplayWindow.h"

#include <algorithm>

// Both edges belong to the region, hence the + 1: left 10 and right 19 give a width of 10. An
// inverted rectangle gives size 0 and an empty buffer.
RegionPreviewSink::RegionPreviewSink(int left, int top, int right, int bottom,
                                     std::uint32_t background)
    : left_(left), top_(top), width_(std::max(0, right - left + 1)),
      height_(std::max(0, bottom - top + 1)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0xff000000u | background) {}

void RegionPreviewSink::SetPixel(int x, int y, std::uint32_t color) {
    FillRect(x, y, x + 1, y + 1, color);
}

void RegionPreviewSink::FillRect(int left, int top, int right, int bottom, std::uint32_t color) {
    const int x0 = std::max(left - left_, 0), x1 = std::min(right - left_, width_);
    const int y0 = std::max(top - top_, 0), y1 = std::min(bottom - top_, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Clipping needs no lock, since the region's place and size stay as constructed; only the
    // pixels and the changed mark are shared.
    std::lock_guard guard(lock_);
    for (int y = y0; y < y1; ++y)
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0, x1 - x0,
                    0xff000000u | color);
    changed_ = true;
}

void RegionPreviewSink::PresentChanges(DisplayWindow& window) {
    std::lock_guard guard(lock_);
    if (!changed_)
        return;
    // Cleared before the clip test, so a region wholly outside the window is not tried again until
    // something new is painted.
    changed_ = false;
    const int x0 = std::max(left_, 0), y0 = std::max(top_, 0);
    const int x1 = std::min(left_ + width_, window.ClientWidth());
    const int y1 = std::min(top_ + height_, window.ClientHeight());
    if (x0 >= x1 || y0 >= y1)
        return;
    // The lock is held through the call because it reads straight from the buffer. With left_ at
    // -5, x0 is 0 and reading starts at column 5; the row stride stays the full width_.
    window.ShowPixels(x0, y0, x1 - x0, y1 - y0,
                      pixels_.data() + static_cast<std::size_t>(y0 - top_) * width_ + (x0 - left_),
                      width_);
}

// The drawing target of tests and tools without a screen.
#include "platform/MemoryDrawingTarget.h"

#include <algorithm>

// A negative size becomes 0 before the conversion to std::size_t, which would otherwise wrap to a
// huge pixel count. pixels_ is declared after width_ and height_, so it is built from the clamped
// values.
MemoryDrawingTarget::MemoryDrawingTarget(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * height_, 0xFF000000u) {}

bool MemoryDrawingTarget::Blit(int x, int y, int width, int height, const std::uint32_t* picture,
                               int pictureWidth, int pictureHeight) {
    int written = 0;
    for (int j = 0; j < std::min(height, pictureHeight); ++j) {
        for (int i = 0; i < std::min(width, pictureWidth); ++i) {
            // Pixels are copied one to one, never scaled, and clipped singly: with x = -1, picture
            // column 0 is skipped and column 1 lands in target column 0.
            const int tx = x + i, ty = y + j;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_)
                continue;
            pixels_[std::size_t(ty) * width_ + tx] = picture[std::size_t(j) * pictureWidth + i];
            ++written;
        }
    }
    // A blit clipped away entirely still records 0, which keeps one count per call.
    blits_.push_back(written);
    return true;
}

void MemoryDrawingTarget::DrawText(int x, int y, const std::string& text) {
    texts_.push_back({x, y, text});
}

void MemoryDrawingTarget::DrawSunkenEdge(const DrawRect& rect) {
    edges_.push_back(rect);
}

void MemoryDrawingTarget::ClearRecords() {
    texts_.clear();
    edges_.clear();
    blits_.clear();
}

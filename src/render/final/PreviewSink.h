// Where a progressive preview paints while it renders: the window of a region render (its view's
// display buffer), or a memory image in tests.
#pragma once

#include <cstdint>

class PreviewSink {
public:
    virtual ~PreviewSink() = default;
    // Colours are 0x00RRGGBB. Coordinates are window pixels, x to the right and y downwards;
    // parts outside what the sink holds are its own to drop. What is painted shows at once:
    // the preview keeps nothing to paint again.
    virtual void SetPixel(int x, int y, std::uint32_t color) = 0;
    // Every pixel with left <= x < right and top <= y < bottom.
    virtual void FillRect(int left, int top, int right, int bottom, std::uint32_t color) = 0;
};

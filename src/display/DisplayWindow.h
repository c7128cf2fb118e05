// Where a display buffer is presented: a window's client area that takes pixels and repaints
// them. The desktop's view widget implements it; tests record what they are given.
#pragma once

#include <cstdint>

class DisplayWindow {
public:
    virtual ~DisplayWindow() = default;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // Takes `width` x `height` pixels into the client area with their top-left at (x, y), which
    // the caller has clipped to the client area, and repaints that part. `pixels` are rows of
    // 0xAARRGGBB words, `stride` words apart.
    virtual void ShowPixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                            int stride) = 0;
};

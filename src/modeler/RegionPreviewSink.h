// Where a progressive region render paints: a copy of the region's pixels that the render's
// worker writes and the user-interface thread shows in the view's window between its waits
// (the worker never touches a window).
#pragma once

#include "render/final/PreviewSink.h"

#include <cstdint>
#include <mutex>
#include <vector>

class DisplayWindow;

class RegionPreviewSink : public PreviewSink {
public:
    // The inclusive window rectangle of the region, starting from `background` (0x00RRGGBB).
    RegionPreviewSink(int left, int top, int right, int bottom, std::uint32_t background);
    void SetPixel(int x, int y, std::uint32_t color) override;
    void FillRect(int left, int top, int right, int bottom, std::uint32_t color) override;
    // Shows what was painted since the last call in the window, clipped to its client area.
    void PresentChanges(DisplayWindow& window);

private:
    std::mutex lock_;
    int left_, top_, width_, height_;
    std::vector<std::uint32_t> pixels_;
    bool changed_ = false;
};

// A memory image that stands for the window a progressive preview paints, with what it was
// asked to paint.
#pragma once

#include "render/RenderInfo.h"
#include "render/final/PreviewSink.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Painting calls land in a plain pixel array that At reads back, while a call counter and a list
// of blocks keep what was asked for. The start value has its top byte set, which a 0x00RRGGBB
// colour does not, so a pixel painted black still differs from one left alone.
constexpr std::uint32_t kUnpainted = 0xFF000000u;

class MemoryWindow : public PreviewSink {
public:
    MemoryWindow(int width, int height)
        : width_(width), height_(height), pixels_(std::size_t(width * height), kUnpainted) {}

    void SetPixel(int x, int y, std::uint32_t color) override {
        ++pixelCalls;
        Put(x, y, color);
    }
    void FillRect(int left, int top, int right, int bottom, std::uint32_t color) override {
        // The rectangle is recorded as asked, before Put drops what lies outside the window; right
        // and bottom are exclusive.
        blocks.push_back({left, right, top, bottom});
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                Put(x, y, color);
    }
    // 0x00RRGGBB, or kUnpainted.
    std::uint32_t At(int x, int y) const { return pixels_[std::size_t(y * width_ + x)]; }

    int pixelCalls = 0;
    std::vector<WindowRect> blocks;

private:
    void Put(int x, int y, std::uint32_t color) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_)
            pixels_[std::size_t(y * width_ + x)] = color;
    }
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
};

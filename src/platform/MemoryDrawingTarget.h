// A drawing target in memory: pixels that can be read back and a record of texts and edges.
#pragma once

#include "platform/DrawingTarget.h"

#include <vector>

class MemoryDrawingTarget : public DrawingTarget {
public:
    struct TextRecord {
        int x;
        int y;
        std::string text;
    };

    // A black surface of the given size.
    MemoryDrawingTarget(int width, int height);

    bool Blit(int x, int y, int width, int height, const std::uint32_t* picture, int pictureWidth,
              int pictureHeight) override;
    void DrawText(int x, int y, const std::string& text) override;
    void DrawSunkenEdge(const DrawRect& rect) override;

    std::uint32_t PixelAt(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    const std::vector<TextRecord>& Texts() const { return texts_; }
    const std::vector<DrawRect>& Edges() const { return edges_; }
    // The pixels each Blit wrote.
    std::vector<int> BlitPixelCounts() const { return blits_; }
    void ClearRecords();

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::vector<TextRecord> texts_;
    std::vector<DrawRect> edges_;
    std::vector<int> blits_;
};

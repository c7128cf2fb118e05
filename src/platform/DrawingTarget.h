// Where panels draw small pictures: a window's surface in the application, memory in tests.
// Engine code draws images, texts and frame edges through it without knowing the toolkit.
#pragma once

#include <cstdint>
#include <string>

struct DrawRect {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class DrawingTarget {
public:
    virtual ~DrawingTarget() = default;
    // Copies the top-left `width` x `height` pixels of a picture (0xFFRRGGBB, `pictureWidth` x
    // `pictureHeight`, rows from the top) to (x, y); what lies outside the picture is not
    // drawn. False when the target cannot take a picture.
    virtual bool Blit(int x, int y, int width, int height, const std::uint32_t* picture,
                      int pictureWidth, int pictureHeight) = 0;
    virtual void DrawText(int x, int y, const std::string& text) = 0;
    // A one-pixel sunken edge along the inside of the rectangle.
    virtual void DrawSunkenEdge(const DrawRect& rect) = 0;
};

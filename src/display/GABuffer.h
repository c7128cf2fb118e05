// A render target of the display device: an off-screen picture with an optional depth buffer,
// drawn into by display lists and presented to a window. Operations answer 1 on success and 0
// on failure; none throws.
#pragma once

#include "display/GARect.h"

#include <cstdint>

class DisplayWindow;
class FrameBuffer;
class GAObjectRef;
class ImageBuffer;
class RenderInfo;
class String;
struct DibBlock;

class GABuffer {
public:
    // Releases the device objects.
    virtual ~GABuffer() = default;
    // (Re)makes the picture at the size, each side at least 50 pixels; with `depth` a depth
    // buffer; without `plain` also the device, the viewport, the background and the default
    // render states.
    virtual int Create(int width, int height, bool plain, bool depth) = 0;
    // The viewport's background becomes the colour scheme's "Background".
    virtual int SetBackground() = 0;
    // Drops the device objects; the buffer stays and can be created again. 1.
    virtual int Release() = 0;
    // Clears colour (and depth, when depth buffering is on) in the view's clear rectangle.
    virtual int Clear(RenderInfo* view) = 0;
    // Later presentations are clipped to that window.
    virtual int SetClipperWindow(DisplayWindow* /*window*/) { return 1; }
    // The frame buffer's resolved picture at the top-left corner.
    virtual int DrawDIB(const FrameBuffer* frame) = 0;
    // The rectangle of colour and depth from the source buffer to the same place.
    virtual int CopyRect(const GARect& rect, GABuffer* source) = 0;
    // A picture buffer into a rectangle, skipping the key colour, mirrored when the destination
    // is reversed, on a checkerboard when the opacity is below 1.
    virtual int BlitImage(const GARect& destination, GABuffer* source, const GARect& sourceRect,
                          const GAObjectRef* key, float opacity) = 0;
    // The source rectangle to the destination rectangle of the window's client area.
    virtual int PresentRect(const GARect& source, DisplayWindow* window,
                            const GARect& destination) = 0;
    // The rectangle to the same rectangle of the client area moved by the offsets, each taken
    // as a 16-bit unsigned value.
    virtual int Present(const GARect& rect, DisplayWindow* window, int xOffset, int yOffset) = 0;
    // The picture into the red, green, blue and alpha rows of an image.
    virtual int ReadToChannels(ImageBuffer* image) = 0;
    // The picture into a 24-bit device-independent bitmap.
    virtual int ReadToDIB(DibBlock* bitmap) = 0;
    // The text centred on (x, y); with a view, its dirty rectangle grows to hold the text.
    virtual int DrawText(int x, int y, const String* text, const GAObjectRef* color,
                         RenderInfo* view) = 0;
    // The view-space depth drawn at the pixel, or 0 when there is none to read.
    virtual float ReadDepth(RenderInfo* view, int x, int y) = 0;
};

// The display device: the factory of colours, buffers, textures and display lists. The
// application makes one at start-up and keeps it for the whole run.
#pragma once

class DisplayList;
class GABuffer;
class GANativeColor;
class GAObjectRef;
class GATexture;
class RenderInfo;
struct DeviceBitmap;

class GADriver {
public:
    // Releases every device object.
    virtual ~GADriver() = default;
    // Clears all device state and sets the default render states.
    virtual int ResetDefaults() = 0;
    // Opens the display device; 1 or 0. May run again and first releases what it holds.
    virtual int Initialize() = 0;
    virtual int Release() = 0;
    // Factories; each answers null when memory runs out.
    virtual GANativeColor* NewColorCopy(const GAObjectRef* source) = 0;
    // Red = third value, green = second, blue = first, each truncated, alpha 255.
    virtual GANativeColor* NewColorFromVector(const float* values) = 0;
    // Red, green, blue, alpha = bytes 0, 1, 2, 3.
    virtual GANativeColor* NewColorBytes(const unsigned char* bytes) = 0;
    virtual GANativeColor* NewDefaultColor() = 0;
    // A plain picture holding a copy of the bitmap.
    virtual GABuffer* NewBitmapBuffer(const DeviceBitmap* bitmap) = 0;
    // An empty buffer that the caller sizes with GABuffer::Create.
    virtual GABuffer* NewRenderBuffer() = 0;
    virtual GATexture* NewTexture() = 0;
    // A texture with three slots, of types 1, 2 and 3.
    virtual GATexture* NewMultiTexture() = 0;
    // A display list drawing into the buffer of the context; vertex mode 0 is screen vertices.
    virtual DisplayList* NewDisplayList(RenderInfo* view, int vertexMode) = 0;
    // Restores the display when the device lost it; called before the main frame paints.
    virtual void RestoreSurfaces() {}
};

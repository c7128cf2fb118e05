// The render context's buffer belongs to the display device, which sits above the renderer: the
// display layer installs at start-up how a context makes, sizes, clears and deletes its buffer.
#pragma once

class GABuffer;
class RenderInfo;

class RenderBufferSeam {
public:
    virtual ~RenderBufferSeam() = default;
    // A new empty buffer from the application's driver; null without a driver.
    virtual GABuffer* NewRenderBuffer() = 0;
    // Sizes the buffer with device and render states, and with depth when `depth` is set;
    // false when that fails.
    virtual bool CreateRenderBuffer(GABuffer& buffer, int width, int height, bool depth) = 0;
    virtual bool ClearRenderBuffer(GABuffer& buffer, RenderInfo& view) = 0;
    virtual void DeleteRenderBuffer(GABuffer* buffer) = 0;
};

// The installed answers, or null.
RenderBufferSeam* GetRenderBufferSeam();
// Installs `seam` (not owned; must outlive its use); null removes it.
void InstallRenderBufferSeam(RenderBufferSeam* seam);

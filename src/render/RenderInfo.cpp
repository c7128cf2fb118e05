// The render context's construction, geometry and the options every context shares.
#include "render/RenderInfo.h"

#include "choreography/Camera.h"
#include "display/GABuffer.h"
#include "foundation/MemoryPool.h"
#include "render/RenderBufferSeam.h"
#include "render/SchemeBackground.h"

void* RenderInfo::operator new(std::size_t size) noexcept {
    // Since the operator is noexcept, a null block makes the new expression skip the constructor
    // and yield null, so callers must test the result.
    return GeneralAlloc(size);
}

void RenderInfo::operator delete(void* block) {
    GeneralFree(block);
}

RenderInfo::RenderInfo() {
    // Without an installed seam renderBuffer keeps its null initializer, which the methods below
    // test before they use it.
    if (RenderBufferSeam* device = GetRenderBufferSeam())
        renderBuffer = device->NewRenderBuffer();
}

std::uint64_t RenderInfo::NextContextSerial() {
    static std::atomic<std::uint64_t> made{0};
    // The atomic increment gives contexts made on different threads distinct serials; the first
    // one is 1.
    return ++made;
}

RenderInfo::~RenderInfo() {
    if (RenderBufferSeam* device = GetRenderBufferSeam())
        device->DeleteRenderBuffer(renderBuffer);
}

bool RenderInfo::SetViewRect(int left, int top, int right, int bottom, bool depth) {
    // The rectangle comes first because the width and height passed on below are taken from it; it
    // stays changed even when the answer is false.
    SetClipRect(left, top, right, bottom);
    RenderBufferSeam* device = GetRenderBufferSeam();
    return renderBuffer && device &&
           device->CreateRenderBuffer(*renderBuffer, width, height, depth);
}

bool RenderInfo::ClearBuffer() {
    RenderBufferSeam* device = GetRenderBufferSeam();
    // Evaluated left to right, so the buffer is dereferenced only once both it and the seam are
    // known to exist.
    return renderBuffer && device && device->ClearRenderBuffer(*renderBuffer, *this);
}

void RenderInfo::ReleaseFrameBuffer() {
    SetFlags(kRenderFrameBufferReleased);
    frameBuffer.ReleaseTiles();
}

bool RenderInfo::PresentAtClipRect(DisplayWindow* window) {
    return renderBuffer && renderBuffer->Present({0, 0, width, height}, window, clipLeft, clipTop);
}

bool RenderInfo::ShowBones() const {
    return viewMode.IsMode(kViewModeSkeletal);
}

bool RenderInfo::ShowControlPoints() const {
    return viewMode.IsMode(kViewModeModeling) || viewMode.IsMode(kViewModeMuscle) ||
           viewMode.IsMode(kViewModeBones);
}

ColorBytes RenderInfo::GetBackgroundColor() const {
    if (camera)
        return camera->backgroundColor;
    return SchemeBackgroundColor();
}

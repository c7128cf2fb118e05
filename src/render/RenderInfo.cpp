// The render context's construction, geometry and the options every context shares.
#include "render/RenderInfo.h"

#include "foundation/MemoryPool.h"
#include "render/SchemeBackground.h"

void* RenderInfo::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void RenderInfo::operator delete(void* block) {
    GeneralFree(block);
}

RenderInfo::RenderInfo() = default;

bool RenderInfo::SetViewRect(int left, int top, int right, int bottom) {
    clipLeft = static_cast<std::int16_t>(left);
    clipTop = static_cast<std::int16_t>(top);
    clipRight = static_cast<std::int16_t>(right);
    clipBottom = static_cast<std::int16_t>(bottom);
    width = right - left + 1;
    height = bottom - top + 1;
    return true;
}

void RenderInfo::ReleaseFrameBuffer() {
    SetFlags(kRenderFrameBufferReleased);
    frameBuffer.ReleaseTiles();
}

bool RenderInfo::ShowBones() const {
    return viewMode.IsMode(kViewModeSkeletal);
}

bool RenderInfo::ShowControlPoints() const {
    return viewMode.IsMode(kViewModeModeling) || viewMode.IsMode(kViewModeMuscle) ||
           viewMode.IsMode(kViewModeBones);
}

ColorBytes RenderInfo::GetBackgroundColor() const {
    return SchemeBackgroundColor();
}

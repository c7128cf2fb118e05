// The installed answers about render buffers.
#include "render/RenderBufferSeam.h"

#include <atomic>

namespace {

std::atomic<RenderBufferSeam*> installedSeam{nullptr};

} // namespace

RenderBufferSeam* GetRenderBufferSeam() {
    return installedSeam.load();
}

void InstallRenderBufferSeam(RenderBufferSeam* seam) {
    installedSeam.store(seam);
}

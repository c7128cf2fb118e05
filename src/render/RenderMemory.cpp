#include "render/RenderMemory.h"

#include "foundation/MemoryPool.h"
#include "images/ImageCache.h"

void PurgeRenderMemory() {
    TrimImageCache();
    ReleaseRayTraceMemory();
}

void ReleaseRayTraceMemory() {
    FreeQuadranglePool();
    ResetArena();
}

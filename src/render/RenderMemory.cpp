// Release of the renderer's caches when memory runs short.
#include "render/RenderMemory.h"

#include "images/ImageCache.h"
#include "render/ray/RayScene.h"

void ReleaseImageAndRayCaches() {
    TrimImageCache();
    PurgeRayCaches();
}

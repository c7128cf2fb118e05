// The ray queries of a tessellation context, in the scene of its render context.
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"

int TessellationContext::FindNearestHit(const Vec3& origin, const Vec3& direction, RayHit& hit,
                                        float lengthLimit) {
    rayQuery.scene = renderInfo.sceneRoot;
    rayQuery.tolerance = renderInfo.subdivisionTolerance;
    rayQuery.time = renderInfo.time;
    return rayQuery.FindNearestHit(origin, direction, hit, lengthLimit);
}

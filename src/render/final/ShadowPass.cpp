// The shadow pass of final renders: the scene drawn from every light that uses a shadow map
// into that light's map, on band workers like the visibility pass, then filtered.
#include "render/final/ShadowPass.h"

#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "render/ShadeContext.h"
#include "render/TessellationContext.h"
#include "render/TriangleConsumer.h"
#include "render/ViewKinds.h"
#include "render/final/PatchPass.h"

#include <memory>

namespace {

// Hands each micro-triangle to the light's map, within the rows of the worker's band.
class ShadowMapWriter : public TriangleConsumer {
public:
    explicit ShadowMapWriter(ShadowDepthMap& map) : map_(map) {}
    int ConsumeTriangle(TessellationContext& context, ShadeContext& triangle) override {
        MicroPolygon polygon{};
        for (int v = 0; v < 3; ++v)
            polygon.vertices[v] = {triangle.vertices[v].x, triangle.vertices[v].y,
                                   triangle.vertices[v].z};
        map_.RasterizeTriangle(polygon, context.clipTop, context.clipBottom);
        return 1;
    }

private:
    ShadowDepthMap& map_;
};

} // namespace

int ShadowRenderInfo::RenderShadowMaps(RenderInfo& main, Bone* top, int drawFlag, RenderKind kind) {
    sceneRoot = main.sceneRoot;
    passWorkers = main.passWorkers;
    abortSource = &main;
    time = main.time;
    if (!sceneRoot)
        return kRenderDrawn;
    std::unique_ptr<TessellationContext> walk(new (std::nothrow) TessellationContext(*this));
    if (!walk)
        return kRenderFailed;
    viewKind = kFirstLightViewIndex;
    for (Light* light = sceneRoot->GetFirstLightOrDefault(); light;
         light = light->nextLight, ++viewKind) {
        ShadowDepthMap& map = light->shadowDepthMap;
        const LightCache* cache = light->GetLightCache();
        if (!cache || !cache->UsesShadowMaps()) {
            // Shading then traces shadow rays instead of reading an old frame's map.
            map.ReleaseTiles();
            continue;
        }
        const int size = light->shadowMapSize;
        clipLeft = clipTop = walk->clipLeft = walk->clipTop = 0;
        clipRight = clipBottom = static_cast<std::int16_t>(size - 1);
        walk->clipRight = walk->clipBottom = size - 1;
        width = height = size;
        windowCenterX = windowCenterY = static_cast<std::int16_t>(size / 2);
        ApplyViewAngle();
        if (!map.Setup(focalFactor, depthUpperBound, *light))
            continue;
        map.lightFromWorld = worldToView;

        // Every bone's view matrices are this light's now, and those of the main view must be
        // made again after the pass.
        sceneRoot->lastDrawnContext = this;
        SetFlags(kRenderViewChanged);
        TransformBones(top);
        ClearFlags(kRenderViewChanged);
        PatchPass pass;
        walk->pass = &pass;
        frameBuffer.nextPatchNumber = 1;
        if (int answer = walk->DrawObjects(top, drawFlag, kind))
            return answer;
        pass.BringDisplacementMapsToFrame(static_cast<int>(main.time));
        ShadowMapWriter writer(map);
        if (int answer =
                pass.Run(*this, 0, 0, size - 1, size - 1, PassWorkerCount(*this),
                         [&](TessellationContext& band) { band.shadowConsumer = &writer; }))
            return answer;
        map.Filter(PassWorkerCount(*this));
    }
    return kRenderDrawn;
}

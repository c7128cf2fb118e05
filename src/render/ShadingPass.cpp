// The banded shading pass, and the frame's materials and images made ready for it: the workers
// only read them.
#include "render/ShadingPass.h"

#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "images/ImageBuffer.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "render/PatchPass.h"
#include "render/RayMapLookup.h"
#include "render/RenderInfo.h"
#include "render/ShadeContext.h"
#include "render/SubdivisionStore.h"
#include "render/TessellationContext.h"
#include "render/TriangleConsumer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kShadingBandRows = 2;

class MicroTriangleShader : public TriangleConsumer {
public:
    int ConsumeTriangle(TessellationContext& context, ShadeContext& triangle) override {
        return context.ShadeTriangle(triangle);
    }
};

// Collects each material definition and each image once.
struct FrameReadiness {
    std::vector<MaterialCache*> materials;
    std::vector<std::pair<ImageBuffer*, const ImageSequence*>> images;

    void AddMaterials(const SurfaceAttributes& attributes) {
        for (Material* material = attributes.material; material;) {
            MaterialCache* cache = material->cache;
            if (cache && std::find(materials.begin(), materials.end(), cache) == materials.end())
                materials.push_back(cache);
            VeskObject* next = material->GetNextSibling();
            while (next && next->GetTypeId() != material->GetTypeId())
                next = next->GetNextSibling();
            material = static_cast<Material*>(next);
        }
    }
    void AddImage(ImageBuffer* image, const ImageSequence& sequence) {
        if (!image)
            return;
        for (const auto& known : images)
            if (known.first == image)
                return;
        images.emplace_back(image, &sequence);
    }
};

} // namespace

void PrepareSceneForShading(RenderInfo& context) {
    FrameReadiness ready;
    if (context.sceneRoot) {
        for (Figure* figure = context.sceneRoot->firstFigure; figure; figure = figure->nextFigure) {
            FigureCache* model = figure->GetModel();
            if (!model)
                continue;
            ready.AddMaterials(model->surfaceAttributes);
            for (std::int32_t i = 0; i < model->patches.count; ++i) {
                const Patch* patch = model->GetPatch(i);
                if (patch->groupAttributes)
                    ready.AddMaterials(*patch->groupAttributes);
                for (const SurfacePatchEntry* entry = patch->entries; entry; entry = entry->next)
                    if (entry->ownerMap)
                        ready.AddImage(entry->ownerMap->image, entry->ownerMap->sequence);
            }
            for (Reflect* map = model->projectionMaps; map; map = map->nextProjectionMap)
                ready.AddImage(map->image, map->sequence);
        }
    }
    const Camera* camera = context.camera;
    if (const auto* rotoscope = camera ? dynamic_cast<Rotoscope*>(camera->rotoscope) : nullptr)
        ready.AddImage(rotoscope->image, rotoscope->sequence);

    for (MaterialCache* material : ready.materials)
        material->AnimateForShading(context.time);
    int frame = 0;
    if (!LookupFrame(context.time, frame))
        return;
    for (const auto& [image, sequence] : ready.images) {
        Vec3 colour;
        float alpha;
        image->Sample(0, 0, colour, alpha, 0, frame, *sequence);
    }
}

int RunShadingPass(RenderInfo& context, Bone* top, int drawFlag, int kind,
                   const Light* firstLight) {
    std::unique_ptr<TessellationContext> walk(new (std::nothrow) TessellationContext(context));
    if (!walk)
        return 1;
    PatchPass pass;
    walk->pass = &pass;
    if (int answer = walk->DrawObjects(top, drawFlag, kind))
        return answer;
    walk.reset();

    PrepareSceneForShading(context);
    const int workers = PassWorkerCount(context);
    FrameBuffer& frame = context.frameBuffer;
    if (!frame.PrepareWorkerFragments(workers))
        return 1;
    MicroTriangleShader shader;
    // No purge may free a leaf that a worker's rays stand on while the pass runs.
    RayQueryScope scope;
    // Shading costs far more in some rows (traced see-through surfaces) than in others: bands
    // of two pixel rows let every worker share the dear ones. Workers of one tile touch only
    // their own pixels, whose tiles the visibility pass made. A pixel compares its shadow edge
    // flag with those above it only within its band.
    return pass.Run(
        context, context.clipLeft, context.clipTop, context.clipRight, context.clipBottom, workers,
        [&](TessellationContext& band) {
            band.shadingConsumer = &shader;
            band.firstLight = firstLight;
            band.fragments = &frame.WorkerFragments(band.worker);
        },
        kShadingBandRows, &context.shadingBandSeconds);
}

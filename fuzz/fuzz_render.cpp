// libFuzzer target: the input opened as a model file and one small final frame of it drawn
// from the front, anti-aliased, with reflections and with shadows both traced (the default
// light) and from a depth map (a spot).
#include "DocumentFuzz.h"

#include "animation/FigureUpdate.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/ScriptObject.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/Patch.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Loads the input as a model, stands it in a temporary scene with one added spot and renders a
// single 32 by 24 frame. The entry point owns the project, RenderFrame the scene built from it.
// The bounds of the patch corners decide both the light's place and the view's scale, so they are
// measured before either is set up. A model with no patches or with infinite bounds is not drawn.
constexpr int kWidth = 32;
constexpr int kHeight = 24;

class FuzzFrameView : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentModel; }
    bool IsAntiAliased() const override { return true; }
    bool ShowShadows() const override { return true; }
    bool ShowReflections() const override { return true; }
};

// A spot above the front of the model, whose shadows come from a depth map.
void AddMappedSpot(Project& project, Chor& scene, const Vec3& at) {
    LightCache* cache = LightCache::LightCacheInParent("Spot", project.GetObjectsFolder());
    // Without a cache or a light the frame is still drawn, only without the mapped spot.
    if (!cache)
        return;
    cache->type = kLightKlieg;
    cache->coneAngle = 30;
    cache->flags |= kLightCastShadows | kLightUseShadowMaps;
    Light* light = Light::LightFromCache(cache, &scene, false, true);
    if (!light)
        return;
    light->EvaluateChannels();
    light->restMatrix = RotationBetween(Vec3(0, 0, 1), Vec3(0, 0, -1));
    // The place goes in the last column after the rotation is assigned, since that assignment
    // replaces the whole matrix.
    light->restMatrix.row[0].w = at.x;
    light->restMatrix.row[1].w = at.y;
    light->restMatrix.row[2].w = at.z;
}

void RenderFrame(Project& project, FigureCache& model) {
    // Freed on return, before the caller deletes the project holding the model the figure is made
    // from.
    std::unique_ptr<Chor> scene(Chor::ChorWithFlag(false));
    if (!scene || !Figure::FigureFromCache(&model, scene.get(), true))
        return;
    model.FindPatches();
    Vec3 low(1e30f, 1e30f, 1e30f), high = -low;
    for (std::int32_t i = 0; i < model.patches.count; ++i)
        for (ControlPoint* corner : model.GetPatch(i)->corners) {
            const Vec3 p = corner->PosedPosition();
            low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    // One infinite bound makes the sum infinite or NaN, so a single test covers all six.
    if (model.patches.count == 0 ||
        !std::isfinite(low.x + low.y + low.z + high.x + high.y + high.z))
        return;
    // Centred on the model and one depth in front of it: for z from 2 to 6 the spot stands at 10.
    AddMappedSpot(project, *scene,
                  Vec3((low.x + high.x) / 2, (low.y + high.y) / 2, high.z + (high.z - low.z)));
    ApplyConstraintsIteratively(ScriptObject::FirstChildObject(scene.get()), true);

    FuzzFrameView view;
    view.sceneRoot = scene.get();
    view.clipRight = kWidth - 1;
    view.clipBottom = kHeight - 1;
    view.width = kWidth;
    view.height = kHeight;
    view.windowCenterX = kWidth / 2;
    view.windowCenterY = kHeight / 2;
    const float spanX = std::max(high.x - low.x, 1e-3f), spanY = std::max(high.y - low.y, 1e-3f);
    // The tighter axis sets the scale, leaving a tenth of it free. Spans of 4 by 6 give min(8, 4)
    // * 0.9 = 3.6, so the height fills 21.6 of 24 pixels. The floor on the spans keeps a flat
    // model from dividing by zero.
    view.SetScale(0.9f * std::min(kWidth / spanX, kHeight / spanY));
    view.panX = -(low.x + high.x) / 2;
    view.panY = -(low.y + high.y) / 2;
    view.SetFlags(kRenderFinal | kRenderViewChanged);
    if (view.RenderScene(nullptr, 1, RenderKind::kWhole) == kRenderDrawn)
        view.frameBuffer.Resolve(true, nullptr, false, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    String path = WriteFuzzInput("Fuzz.mdl", data, size);
    Project* project = CreateProject("Project1");
    if (FigureCache* model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false))
        RenderFrame(*project, *model);
    delete project;
    return 0;
}

// The glyphs of a busy scene drawn over a view: 100 cameras, 100 lights of each type and 100
// null objects of one choreography, each drawn into its display list and executed into a
// 1280x720 view, as a redraw does. The argument is the number of threads the display device
// rasterises a list with.
#include "app/VeskApp.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "display/D3DGABuffer.h"
#include "display/D3DGADriver.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kGlyphWidth = 1280;
constexpr int kGlyphHeight = 720;
constexpr int kEachKind = 100;

// The n-th object of a kind on a 10 x 10 grid 100 apart, each kind in its own layer.
void PlaceOnGrid(ScriptObject& object, int n, int layer) {
    object.restMatrix.row[0].w = static_cast<float>(n % 10 * 100 - 450);
    object.restMatrix.row[1].w = static_cast<float>(n / 10 * 100 - 450);
    object.restMatrix.row[2].w = static_cast<float>(layer * 50);
}

void BM_GlyphsOfFiveHundredObjects(benchmark::State& state) {
    HeadlessHost host;
    InstallHostServices(&host);
    D3DGADriver driver;
    driver.ResetDefaults();
    driver.Initialize();
    GADriver* previous = GetApp().Driver;
    GetApp().Driver = &driver;
    {
        ObjectCacheContainer folder;
        std::unique_ptr<Chor> scene(Chor::ChorWithFlag(false));
        CameraCache* camera = CameraCache::CameraCacheInParent("Camera1", &folder);
        NullObjectCache* null = NullObjectCache::NullObjectCacheInParent("Null1", &folder);
        LightCache* lights[3] = {};
        for (int type = 0; type < 3; ++type) {
            lights[type] = LightCache::LightCacheInParent("Light", &folder);
            lights[type]->type = static_cast<std::uint8_t>(type);
            lights[type]->width = 20;
            lights[type]->falloff = 60;
        }
        for (int n = 0; n < kEachKind; ++n) {
            PlaceOnGrid(*Camera::CameraFromCache(camera, scene.get(), false, true), n, 0);
            for (int type = 0; type < 3; ++type)
                PlaceOnGrid(*Light::LightFromCache(lights[type], scene.get(), false, true), n,
                            type + 1);
            PlaceOnGrid(*NullObject::NullObjectFromCache(null, scene.get(), true), n, 4);
        }
        ModelRenderInfo view;
        view.sceneRoot = scene.get();
        view.windowCenterX = kGlyphWidth / 2;
        view.windowCenterY = kGlyphHeight / 2;
        view.SetScale(0.6f);
        if (!view.SetViewRect(0, 0, kGlyphWidth - 1, kGlyphHeight - 1)) {
            state.SkipWithError("no view buffer");
        } else {
            view.presentedRect = {0, kGlyphWidth - 1, 0, kGlyphHeight - 1};
            if (auto* buffer = dynamic_cast<D3DGABuffer*>(view.renderBuffer))
                buffer->Device()->SetThreadCount(static_cast<int>(state.range(0)));
            for (auto _ : state) {
                view.SetFlags(kRenderViewChanged);
                if (view.Render(nullptr, 1, RenderKind::kWhole) != 1) {
                    state.SkipWithError("the view did not draw");
                    break;
                }
            }
        }
        scene.reset();
    }
    GetApp().Driver = previous;
    InstallHostServices(nullptr);
}
BENCHMARK(BM_GlyphsOfFiveHundredObjects)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

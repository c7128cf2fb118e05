// The shadow and visibility passes of final renders on the reference scene (bench/scenes): the
// spot light's 1024-pixel map (the sun uses none), and the camera's 1920 x 1080 frame, on 1, 2,
// 4 and all workers: milliseconds per pass.
#include "support/ReferenceScene.h"

#include "render/final/ShadowPass.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

void BM_BoundPass(benchmark::State& state) {
    ReferenceScene scene;
    // SkipWithError only marks the run as failed, so the function must also return before it uses
    // the incomplete scene.
    if (!scene.Unusable().empty()) {
        state.SkipWithError(("unusable scene model " + scene.Unusable()).c_str());
        return;
    }
    ModelRenderInfo view;
    SetCameraView(view);
    view.SetFlags(kRenderFinal | kRenderBoundPass | kRenderViewChanged);
    view.sceneRoot = scene.Scene();
    // The worker count is the argument of the registration below and is reported again as a
    // counter.
    view.passWorkers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (view.RenderScene(nullptr, 1, RenderKind::kWhole) != kRenderDrawn) {
            state.SkipWithError("the pass failed");
            return;
        }
    }
    state.counters["patches"] = scene.Patches();
    state.counters["workers"] = double(view.passWorkers);
}
// hardware_concurrency may return 0 when the count is unknown, hence the floor of one worker. Real
// time is measured because the CPU time of the main thread would leave out the work done on other
// threads.
BENCHMARK(BM_BoundPass)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ShadowPass(benchmark::State& state) {
    ReferenceScene scene;
    if (!scene.Unusable().empty()) {
        state.SkipWithError(("unusable scene model " + scene.Unusable()).c_str());
        return;
    }
    ModelRenderInfo view;
    SetCameraView(view);
    view.SetFlags(kRenderFinal | kRenderBoundPass | kRenderViewChanged);
    view.sceneRoot = scene.Scene();
    view.passWorkers = static_cast<int>(state.range(0));
    ScriptObject* top = ScriptObject::FirstChildObject(scene.Scene());
    for (auto _ : state) {
        // A new object for each iteration means no maps carry over in it from the one before; its
        // construction and destruction are part of the measured time.
        ShadowRenderInfo shadows;
        // The return value alone does not show that the spot got a map, so its tiles are checked
        // too; a pass that made none would give a meaningless time.
        if (shadows.RenderShadowMaps(view, top, 1, RenderKind::kWhole) != kRenderDrawn ||
            !scene.Spot()->shadowDepthMap.HasTiles()) {
            state.SkipWithError("the pass failed");
            return;
        }
    }
    state.counters["workers"] = double(view.passWorkers);
}
BENCHMARK(BM_ShadowPass)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

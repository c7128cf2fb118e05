// Whole final frames of the reference scene (bench/scenes), reflections and shadows off, at
// 1920 x 1080 and 720 x 486, with and without anti-aliasing, on one worker and on all, and
// anti-aliased with traced shadows and reflections on all workers: the
// frame (visibility and shading passes) and the resolve per iteration, the visibility pass
// alone, micro-triangles shaded per second, and the pools' total before the first frame (the
// scene) and at its largest after a frame.
#include "support/ReferenceScene.h"

#include "foundation/MemoryPool.h"
#include "render/TessellationContext.h"
#include "render/TriangleConsumer.h"
#include "render/final/PatchPass.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace {

// Splits the cost of a final frame by pass. Each iteration calls RenderScene twice, first with
// kRenderBoundPass set and then with it cleared, so that subtracting the first time from the
// second leaves the shading; resolving the frame buffer is timed last. After the loop
// ShadedTriangles walks the scene once more, outside the timings, with a TriangleCounter as
// shading consumer, and its count turns the shading time into a rate. FrameView fixes the document
// kind and answers for anti-aliasing, shadows and reflections from two flags that the benchmark
// sets.
class FrameView : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentChoreography; }
    bool IsAntiAliased() const override { return antiAliased; }
    bool ShowShadows() const override { return traced; }
    bool ShowReflections() const override { return traced; }
    bool antiAliased = false;
    bool traced = false;
};

class TriangleCounter : public TriangleConsumer {
public:
    int ConsumeTriangle(TessellationContext&, ShadeContext&) override {
        ++triangles;
        return 1;
    }
    long long triangles = 0;
};

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// The micro-triangles the shading pass of the view's frame hands to the shader.
long long ShadedTriangles(FrameView& view) {
    Bone* top = ScriptObject::FirstChildObject(view.sceneRoot);
    view.SetFlags(kRenderFinal);
    // If either step fails the count is 0, and BM_FinalFrame then reports a rate of 0 rather than
    // an error.
    if (!view.frameBuffer.SetRegion(view.clipLeft, view.clipTop, view.clipRight, view.clipBottom,
                                    false) ||
        view.RunBoundPass(top, 1, RenderKind::kWhole) != kRenderDrawn)
        return 0;
    TriangleCounter counter;
    TessellationContext walk(view);
    walk.shadingConsumer = &counter;
    walk.DrawObjects(top, 1, RenderKind::kWhole);
    // No resolve follows this walk, so the id list is released here.
    view.frameBuffer.FreeIdList();
    return counter.triangles;
}

void BM_FinalFrame(benchmark::State& state) {
    ReferenceScene scene;
    if (!scene.Unusable().empty()) {
        state.SkipWithError(("unusable scene model " + scene.Unusable()).c_str());
        return;
    }
    FrameView view;
    SetCameraView(view, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    view.antiAliased = state.range(2) != 0;
    view.passWorkers = static_cast<int>(state.range(3));
    view.traced = state.range(4) != 0;
    view.sceneRoot = scene.Scene();
    view.SetFlags(kRenderViewChanged);

    double frame = 0, resolve = 0, bound = 0;
    // Taken with the scene loaded and no frame drawn yet, which makes it the scene's own share of
    // the pools.
    const std::size_t before = GetPoolTotal();
    std::size_t pools = 0;
    for (auto _ : state) {
        // Set again in every iteration because the flag is cleared below before the whole frame.
        view.SetFlags(kRenderFinal | kRenderBoundPass);
        const auto start = Clock::now();
        if (view.RenderScene(nullptr, 1, RenderKind::kWhole) != kRenderDrawn) {
            state.SkipWithError("the visibility pass failed");
            return;
        }
        const auto bounded = Clock::now();
        view.ClearFlags(kRenderBoundPass);
        if (view.RenderScene(nullptr, 1, RenderKind::kWhole) != kRenderDrawn) {
            state.SkipWithError("the frame failed");
            return;
        }
        const auto shaded = Clock::now();
        // Sampled before the resolve and before the image and fragments are freed, while the frame
        // still holds them. It is a total, so pools_MB includes scene_MB.
        pools = std::max(pools, GetPoolTotal());
        if (!view.frameBuffer.Resolve(true, nullptr, view.IsDithered(), false,
                                      PassWorkerCount(view))) {
            state.SkipWithError("the resolve failed");
            return;
        }
        // Freeing the image and fragments falls inside the resolve time, as the clock is read
        // after it.
        view.frameBuffer.FreeImage();
        view.frameBuffer.ReleaseFragments();
        const auto resolved = Clock::now();
        bound += Milliseconds(bounded - start);
        frame += Milliseconds(shaded - bounded);
        resolve += Milliseconds(resolved - shaded);
    }
    const long long triangles = ShadedTriangles(view);
    const double n = static_cast<double>(state.iterations());
    // With 40 ms for the visibility pass alone and 100 ms for the whole frame, shading is 60 ms.
    const double shading = (frame - bound) / n;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["bound_ms"] = bound / n;
    state.counters["frame_ms"] = frame / n;
    state.counters["shading_ms"] = shading;
    state.counters["resolve_ms"] = resolve / n;
    state.counters["triangles"] = static_cast<double>(triangles);
    // Triangles per millisecond divided by 1000 are millions per second: 3,000,000 in 60 ms give
    // 50. Timer noise can push the difference to zero or below, and the rate is then reported as
    // 0.
    state.counters["Mtri_per_s"] = shading > 0 ? triangles / shading / 1000.0 : 0;
    state.counters["pools_MB"] = static_cast<double>(pools) / (1 << 20);
    state.counters["scene_MB"] = static_cast<double>(before) / (1 << 20);
    state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.counters["workers"] = PassWorkerCount(view);
}

void Arguments(benchmark::internal::Benchmark* b) {
    // hardware_concurrency may answer 0 when the count is unknown, hence the floor of 1. With a
    // single hardware thread both worker settings are 1 and the runs repeat.
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (auto size : {std::pair{1920, 1080}, std::pair{720, 486}}) {
        for (int antiAliased : {0, 1})
            for (int workers : {1, all})
                b->Args({size.first, size.second, antiAliased, workers, 0});
        b->Args({size.first, size.second, 1, all, 1});
    }
}
// Wall time, since CPU time of the main thread would miss the other workers. The time reported per
// iteration contains the visibility pass twice, so read frame_ms for the cost of one frame.
BENCHMARK(BM_FinalFrame)->Apply(Arguments)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

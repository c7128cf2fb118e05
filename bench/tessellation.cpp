// The tessellator of final renders at 1920 x 1080 in a parallel view, one core, on a rippled
// sheet of 100 x 100 curved patches filling the view and on the reference scene's models read
// from bench/scenes: micro-quadrangles per second (goal 2 million) and the heap allocations made
// while the patches are cut (goal 0).
#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/ShadeContext.h"
#include "render/TessellationContext.h"
#include "render/TriangleConsumer.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> allocations{0};

} // namespace

// Counts every allocation of the program; the measurement looks at those made while cutting.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
// The replacement pair is malloc and free underneath, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

struct ModelDeleter {
    void operator()(FigureCache* model) const { delete model; }
};

// n by n points rippled in depth, each spot a point of its spline along x with one of its
// spline along y stacked on it: (n - 1)^2 curved patches.
std::unique_ptr<FigureCache, ModelDeleter> RippledSheet(int n) {
    std::unique_ptr<FigureCache, ModelDeleter> model(new FigureCache);
    auto at = [](int x, int y) {
        return Vec3(float(x), float(y),
                    0.4f * std::sin(1.3f * float(x)) * std::cos(0.9f * float(y)));
    };
    std::vector<ControlPoint*> alongX;
    for (int y = 0; y < n; ++y) {
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* last = nullptr;
        for (int x = 0; x < n; ++x) {
            last = model->InsertCPAfter(last, at(x, y), false);
            if (!node->item)
                node->item = last;
            alongX.push_back(last);
        }
    }
    for (int x = 0; x < n; ++x) {
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* last = nullptr;
        for (int y = 0; y < n; ++y) {
            last = model->InsertCPAfter(last, at(x, y), false);
            if (!node->item)
                node->item = last;
            ControlPoint* head = alongX[static_cast<std::size_t>(y * n + x)];
            head->stackNext = last;
            last->stackPrev = head;
            UpdateSplineStartLinks(head);
        }
    }
    MakeBoxCorners(Vec3(0, 0, -1), Vec3(float(n - 1), float(n - 1), 1), model->bounds);
    model->modelFlags |= kModelPatchesStale;
    model->FindPatches();
    return model;
}

class CountingTriangles : public TriangleConsumer {
public:
    int ConsumeTriangle(TessellationContext&, ShadeContext&) override {
        ++triangles;
        return 1;
    }
    long triangles = 0;
};

void SetFinalView(ModelRenderInfo& view, float scaleX, float scaleY, float panX, float panY) {
    view.clipLeft = view.clipTop = 0;
    view.clipRight = 1919;
    view.clipBottom = 1079;
    view.windowCenterX = 960;
    view.windowCenterY = 540;
    view.aspect = scaleY / scaleX;
    view.SetScale(scaleX);
    view.panX = panX;
    view.panY = panY;
    view.SetFlags(kRenderFinal);
    view.subdivisionTolerance = 0.002f;
}

// Cuts every patch of the models once per iteration into a counter of triangles.
void TessellateIntoCounter(benchmark::State& state, ModelRenderInfo& view,
                           const std::vector<FigureCache*>& models) {
    CountingTriangles counter;
    long cutAllocations = 0;
    for (auto _ : state) {
        TessellationContext context(view);
        context.shadingConsumer = &counter;
        const long before = allocations.load();
        for (FigureCache* model : models) {
            for (std::int32_t i = 0; i < model->patches.count; ++i) {
                context.currentPatch = model->GetPatch(i);
                context.patchNumber = static_cast<std::uint32_t>(i + 1);
                context.SubdividePatch();
            }
        }
        cutAllocations += allocations.load() - before;
    }
    const double quads = double(counter.triangles) / 2;
    state.counters["micro-quadrangles/s"] = benchmark::Counter(quads, benchmark::Counter::kIsRate);
    state.counters["per frame"] = quads / double(state.iterations());
    state.counters["allocations"] = double(cutAllocations) / double(state.iterations());
}

void BM_TessellateRippledSheet(benchmark::State& state) {
    auto model = RippledSheet(101);
    ModelRenderInfo view;
    SetFinalView(view, 19.2f, 10.8f, -50, -50);
    TessellateIntoCounter(state, view, {model.get()});
}
BENCHMARK(BM_TessellateRippledSheet)->Unit(benchmark::kMillisecond);

// The models of the reference scene as its generator wrote them, read through the model cache
// of a project of their own.
class ReferenceScene {
public:
    ReferenceScene() {
        InstallHostServices(&host_);
        project_ = CreateProject("Reference Scene");
        for (const char* name : {"Floor.mdl", "MirrorBall.mdl", "GlassBall.mdl", "DecalBall.mdl",
                                 "RippledSheet.mdl"}) {
            String path(BenchScenePath(name).c_str());
            FigureCache* model = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
            // The files hold splines only; the patches are found as a first drawing finds them.
            if (model) {
                model->modelFlags |= kModelPatchesStale;
                model->FindPatches();
            }
            if (!model || model->patches.count == 0) {
                unusable_ = name;
                return;
            }
            models_.push_back(model);
        }
    }
    ~ReferenceScene() {
        delete project_;
        InstallHostServices(nullptr);
    }
    ReferenceScene(const ReferenceScene&) = delete;
    ReferenceScene& operator=(const ReferenceScene&) = delete;

    const std::vector<FigureCache*>& Models() const { return models_; }
    // The file that did not load or has no patches; empty when all did.
    const std::string& Unusable() const { return unusable_; }

private:
    HeadlessHost host_;
    Project* project_ = nullptr;
    std::vector<FigureCache*> models_;
    std::string unusable_;
};

// The scene seen from above, its 24-unit floor filling the 1080 rows at 45 pixels a unit.
void BM_TessellateReferenceScene(benchmark::State& state) {
    ReferenceScene scene;
    if (!scene.Unusable().empty()) {
        state.SkipWithError(("unusable scene model " + scene.Unusable()).c_str());
        return;
    }
    std::int32_t patches = 0;
    for (FigureCache* model : scene.Models())
        patches += model->patches.count;
    state.counters["patches"] = double(patches);
    ModelRenderInfo view;
    SetFinalView(view, 45, 45, 0, 0);
    TessellateIntoCounter(state, view, scene.Models());
}
BENCHMARK(BM_TessellateReferenceScene)->Unit(benchmark::kMillisecond);

} // namespace

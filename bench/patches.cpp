// Patch finding and normal alignment on square grids of n splines along x and n along y, for
// n = 50, 100 and 180 ((n - 1)^2 patches): a whole rebuild after an edit (the patches found
// before passing their orientation on), a first finding (on one thread, and on 2, 4 and 8
// for n = 100), and the alignment alone both ways.
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/NormalAlignment.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct ModelDeleter {
    void operator()(FigureCache* model) const { delete model; }
};

// The grid's points: each spot holds a point of its spline along x and, stacked on it, one of
// its spline along y.
std::unique_ptr<FigureCache, ModelDeleter> GridModel(int n) {
    std::unique_ptr<FigureCache, ModelDeleter> model(new FigureCache);
    std::vector<ControlPoint*> alongX;
    for (int y = 0; y < n; ++y) {
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* last = nullptr;
        for (int x = 0; x < n; ++x) {
            last = model->InsertCPAfter(last, Vec3(float(x), float(y), 0), false);
            if (!node->item)
                node->item = last;
            alongX.push_back(last);
        }
    }
    for (int x = 0; x < n; ++x) {
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* last = nullptr;
        for (int y = 0; y < n; ++y) {
            last = model->InsertCPAfter(last, Vec3(float(x), float(y), 0), false);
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

void CountPatches(benchmark::State& state, const FigureCache& model) {
    state.counters["patches"] = model.patches.count;
    state.counters["per patch"] =
        benchmark::Counter(model.patches.count, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

// Forgets every orientation, so that the next alignment starts over.
void ClearOrientation(FigureCache& model) {
    ForEachPatch(model.patches.head, model.patches.count, [](Patch& patch) {
        patch.flags &= ~(kPatchQueued | kPatchOriented | kPatchReversed);
    });
}

// A copy of the model's list, as the list a rebuild replaces.
void CopyPatches(FigureCache& model, PatchList& copy) {
    PatchBlock* last = nullptr;
    std::int32_t index = 0;
    ForEachPatch(model.patches.head, model.patches.count,
                 [&](Patch& patch) { *AppendPatchSlot(copy.head, last, index++) = patch; });
    copy.count = index;
}

void BM_RebuildAfterEdit(benchmark::State& state) {
    auto model = GridModel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        model->modelFlags |= kModelPatchesStale;
        model->FindPatches();
    }
    CountPatches(state, *model);
}

void BM_FirstFinding(benchmark::State& state) {
    auto model = GridModel(static_cast<int>(state.range(0)));
    const int workers = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        model->patches.Release();
        model->modelFlags |= kModelPatchesStale;
        state.ResumeTiming();
        model->FindPatches(workers);
    }
    CountPatches(state, *model);
}

void BM_AlignSpreading(benchmark::State& state) {
    auto model = GridModel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ClearOrientation(*model);
        PatchList none;
        state.ResumeTiming();
        AlignNormals(*model, none);
    }
    CountPatches(state, *model);
}

void BM_AlignInheriting(benchmark::State& state) {
    auto model = GridModel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        PatchList previous;
        CopyPatches(*model, previous);
        ClearOrientation(*model);
        state.ResumeTiming();
        AlignNormals(*model, previous);
    }
    CountPatches(state, *model);
}

} // namespace

BENCHMARK(BM_RebuildAfterEdit)->Arg(50)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
// Grid size and threads.
BENCHMARK(BM_FirstFinding)
    ->Args({50, 1})
    ->Args({100, 1})
    ->Args({180, 1})
    ->Args({100, 2})
    ->Args({100, 4})
    ->Args({100, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignSpreading)->Arg(50)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignInheriting)->Arg(50)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);

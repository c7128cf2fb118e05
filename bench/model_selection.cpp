// Selecting on the 10,201-point rippled sheet without widgets: what Select All and Complement
// All collect, what a band over half the view takes in, and one pick under the mouse.
#include "support/BenchScenes.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/InterfaceRenderInfo.h"
#include "render/ModelContentBounds.h"
#include "render/SplinePick.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSelectionWidth = 1280;
constexpr int kSelectionHeight = 720;

// The sheet in a project, evaluated for a view of the window's size and fitted into it.
struct SelectionSheet {
    SelectionSheet() {
        InstallHostServices(&host);
        project.reset(CreateProject("Project1"));
        String path(BenchScenePath("RippledSheet.mdl").c_str());
        model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        view.width = kSelectionWidth;
        view.height = kSelectionHeight;
        view.windowCenterX = kSelectionWidth / 2;
        view.windowCenterY = kSelectionHeight / 2;
        view.ApplyViewAngle();
        if (!model)
            return;
        scene.reset(Chor::ChorWithFlag(false));
        figure = Figure::FigureFromCache(model, scene.get(), true);
        Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
        ExtendBoundsByFigure(*figure, view, low, high);
        const float span = std::max(high.x - low.x, high.y - low.y);
        view.panX = -(low.x + high.x) / 2;
        view.panY = -(low.y + high.y) / 2;
        view.horizontalScale = view.verticalScale = span > 0 ? kSelectionHeight / span : 1;
        // A new pan and zoom move every point on the screen: the cached positions go.
        view.SetFlags(kRenderViewChanged);
        view.TransformBones(dynamic_cast<Bone*>(figure->GetFirstChild()));
        view.ClearFlags(kRenderViewChanged);
    }
    ~SelectionSheet() {
        scene.reset();
        project.reset();
        InstallHostServices(nullptr);
    }

    HeadlessHost host;
    std::unique_ptr<Project> project;
    std::unique_ptr<Chor> scene;
    FigureCache* model = nullptr;
    Figure* figure = nullptr;
    ModelRenderInfo view;
};

void ClearSelection(ListNode*& list) {
    while (list) {
        list->item->flags &= ~CP_IN_LIST;
        RemoveListNode(list, list);
    }
}

// Select All: nothing is selected, so every visible point is collected.
void BM_SelectAllCollect(benchmark::State& state) {
    SelectionSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    for (auto _ : state) {
        ListNode* list = nullptr;
        CollectUnselectedStacks(*sheet.model, list);
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        ClearSelection(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAllCollect)->Unit(benchmark::kMillisecond);

// Complement All with half the sheet selected.
void BM_ComplementAllCollect(benchmark::State& state) {
    SelectionSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    ListNode* selected = nullptr;
    CollectPointsInRect(*sheet.model, sheet.view, 0, 0, kSelectionWidth / 2, kSelectionHeight,
                        selected);
    for (auto _ : state) {
        ListNode* list = nullptr;
        CollectUnselectedStacks(*sheet.model, list);
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        while (list)
            RemoveListNode(list, list);
        state.ResumeTiming();
    }
    ClearSelection(selected);
}
BENCHMARK(BM_ComplementAllCollect)->Unit(benchmark::kMillisecond);

void BM_BandOverHalfTheSheet(benchmark::State& state) {
    SelectionSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    std::size_t taken = 0;
    for (auto _ : state) {
        ListNode* list = nullptr;
        CollectPointsInRect(*sheet.model, sheet.view, 0, 0, kSelectionWidth / 2, kSelectionHeight,
                            list);
        state.PauseTiming();
        taken = 0;
        for (ListNode* node = list; node; node = node->next)
            ++taken;
        ClearSelection(list);
        state.ResumeTiming();
    }
    state.counters["points"] = double(taken);
}
BENCHMARK(BM_BandOverHalfTheSheet)->Unit(benchmark::kMillisecond);

// A pick between points: the point phase finds nothing and the segment phase walks the sheet.
void BM_PickSplineSegment(benchmark::State& state) {
    SelectionSheet sheet;
    if (!sheet.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    for (auto _ : state) {
        ControlPoint* picked = nullptr;
        float parameter = 0;
        benchmark::DoNotOptimize(PickSplineSegment(sheet.view, *sheet.model, 641.5f, 359.5f, picked,
                                                   &parameter, nullptr, false));
        benchmark::DoNotOptimize(picked);
    }
}
BENCHMARK(BM_PickSplineSegment)->Unit(benchmark::kMillisecond);

} // namespace

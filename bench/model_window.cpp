// What a model window costs without its widgets, on the 10,000-patch rippled sheet: setting up
// its document (the private scene and figure, the model's tangents, the first full evaluation
// and the content bounds the first fit measures), and one full evaluation with the content
// bounds, as a fit after the view turned.
#include "support/BenchScenes.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/interactive/ModelContentBounds.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The sheet loaded into a project, and a model view's context of the window's size.
struct SheetWindow {
    SheetWindow() {
        InstallHostServices(&host);
        project.reset(CreateProject("Project1"));
        String path(BenchScenePath("RippledSheet.mdl").c_str());
        model = FindOrLoadModelFile(path, project->GetObjectsFolder(), false);
        view.width = kWidth;
        view.height = kHeight;
        view.ApplyViewAngle();
    }
    ~SheetWindow() {
        project.reset();
        InstallHostServices(nullptr);
    }

    HeadlessHost host;
    std::unique_ptr<Project> project;
    FigureCache* model = nullptr;
    ModelRenderInfo view;
};

void BM_DocumentSetUp(benchmark::State& state) {
    SheetWindow window;
    if (!window.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<Chor> scene(Chor::ChorWithFlag(false));
        Figure* figure = Figure::FigureFromCache(window.model, scene.get(), true);
        window.model->RecomputeTangents();
        Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
        ExtendBoundsByFigure(*figure, window.view, low, high);
        benchmark::DoNotOptimize(low);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentSetUp)->Unit(benchmark::kMillisecond);

void BM_FullEvaluationAndContentBounds(benchmark::State& state) {
    SheetWindow window;
    if (!window.model) {
        state.SkipWithError("RippledSheet.mdl did not load");
        return;
    }
    std::unique_ptr<Chor> scene(Chor::ChorWithFlag(false));
    Figure* figure = Figure::FigureFromCache(window.model, scene.get(), true);
    for (auto _ : state) {
        Vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
        // The bounds evaluate the figure fully first.
        ExtendBoundsByFigure(*figure, window.view, low, high);
        benchmark::DoNotOptimize(high);
    }
}
BENCHMARK(BM_FullEvaluationAndContentBounds)->Unit(benchmark::kMicrosecond);

} // namespace

// Display lists at interactive sizes: a shaded surface of 5,000 patches cut into 200,000
// triangles, and 100,000 screen lines, into a 1280x720 buffer with depth. Each figure is a
// frame: filling the list, executing it, or both, with 1 and 2 drawing threads (and 8 for the
// triangles). Executing a list again draws what the first run prepared.
#include "app/VeskApp.h"
#include "display/D3DDisplayList.h"
#include "display/D3DGABuffer.h"
#include "display/D3DGADriver.h"
#include "render/ShadeContext.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Measures how fast display lists are filled and executed when drawing goes straight through a
// driver and a view, with no window. One scene, built on first use, holds the driver, the view, a
// grid of shaded points and a set of random lines, and all the benchmarks share it. Each benchmark
// takes a pointer to one of the scene's fill methods, so the same three timing loops serve both
// triangles and lines. The drawing thread count stays in the shared device between benchmarks, so
// each loop sets it before its first fill.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPatchColumns = 100;
constexpr int kPatchRows = 50;
// Each patch is cut into 5 x 4 quadrangles of two triangles: 40 triangles.
constexpr int kQuadColumns = 5;
constexpr int kQuadRows = 4;
constexpr int kLines = 100000;

struct Corner {
    float x, y, z;
    Vec3 shade;
};

// A rolling surface a little larger than the view, lit from the upper left.
std::vector<Corner> SurfaceGrid(int& columns) {
    // One more point than quadrangles each way: 100 x 5 + 1 = 501 columns and 201 rows, so 100,701
    // points carry 500 x 200 x 2 = 200,000 triangles. The caller needs the column count to index
    // the row-by-row result.
    columns = kPatchColumns * kQuadColumns + 1;
    const int rows = kPatchRows * kQuadRows + 1;
    std::vector<Corner> grid;
    grid.reserve(static_cast<std::size_t>(columns) * rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const float u = static_cast<float>(i) / (columns - 1);
            const float v = static_cast<float>(j) / (rows - 1);
            const float height = std::sin(u * 12.0f) * std::cos(v * 9.0f);
            const float light = 0.5f + 0.5f * std::sin(u * 12.0f + v * 9.0f);
            // x runs from -30 to 1310 and y from -25 to 745, so the outermost triangles cross the
            // view's edges and clipping is part of the work. z stays between -70 and -30, inside
            // the view's depth range of 0 to -100.
            grid.push_back({-30.0f + u * (kWidth + 60.0f),
                            -25.0f + v * (kHeight + 50.0f),
                            -50.0f + 20.0f * height,
                            {200.0f * light, 150.0f * (1 - light), 100.0f + 80.0f * height}});
        }
    return grid;
}

class Scene {
public:
    Scene() : previous_(GetApp().Driver) {
        driver_.ResetDefaults();
        driver_.Initialize();
        // The driver must be the application's current one before the view is made.
        GetApp().Driver = &driver_;
        view_ = std::make_unique<ModelRenderInfo>();
        view_->SetViewRect(0, 0, kWidth - 1, kHeight - 1);
        view_->depthUpperBound = 0;
        view_->depthSpan = -100;
        grid_ = SurfaceGrid(columns_);
        // A fixed seed gives the same lines on every run, so timings can be compared.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, kWidth - 1), y(0, kHeight - 1);
        for (int i = 0; i < kLines; ++i)
            lines_.push_back({Vec3(x(random), y(random), -40), Vec3(x(random), y(random), -60)});
        lineColor_.SetColorComponents(255, 200, 40, 255);
    }
    ~Scene() {
        // The view goes while this scene's driver is still the current one; left to member
        // destruction, it would go after the previous driver is back.
        view_.reset();
        GetApp().Driver = previous_;
    }

    // The cast to a reference throws std::bad_cast if the view's buffer is of another kind.
    D3DGABuffer& Buffer() { return dynamic_cast<D3DGABuffer&>(*view_->renderBuffer); }
    void Clear() { Buffer().Clear(view_.get()); }

    std::unique_ptr<DisplayList> FillTriangles() {
        std::unique_ptr<DisplayList> list(driver_.NewDisplayList(view_.get(), 0));
        list->BeginTriangles();
        ShadeContext shade;
        shade.ambient = {10, 10, 10};
        const int rows = kPatchRows * kQuadRows;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns_ - 1; ++i) {
                // The corners go round the quadrangle, so triangles 0-1-2 and 0-2-3 share the
                // diagonal 0-2 and turn the same way.
                const Corner* c[4] = {&At(i, j), &At(i + 1, j), &At(i + 1, j + 1), &At(i, j + 1)};
                static constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (const auto& triangle : kTriangles) {
                    for (int k = 0; k < 3; ++k) {
                        const Corner& corner = *c[triangle[k]];
                        shade.vertices[k].x = corner.x;
                        shade.vertices[k].y = corner.y;
                        shade.vertices[k].z = corner.z;
                        shade.vertexColors[k] = corner.shade;
                    }
                    list->DrawClippedShadeTriangle(&shade);
                }
            }
        list->End();
        return list;
    }

    std::unique_ptr<DisplayList> FillLines() {
        std::unique_ptr<DisplayList> list(driver_.NewDisplayList(view_.get(), 0));
        list->BeginLines();
        for (const auto& [a, b] : lines_)
            list->DrawLineColored(a, b, &lineColor_);
        list->End();
        return list;
    }

    void SetThreads(int threads) { Buffer().Device()->SetThreadCount(threads); }

private:
    const Corner& At(int i, int j) const {
        // Points lie row by row: with 501 columns, point (2, 1) is at index 503.
        return grid_[static_cast<std::size_t>(j) * columns_ + i];
    }

    D3DGADriver driver_;
    GADriver* previous_;
    std::unique_ptr<ModelRenderInfo> view_;
    std::vector<Corner> grid_;
    int columns_ = 0;
    std::vector<std::pair<Vec3, Vec3>> lines_;
    GAObjectRef lineColor_;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

using Fill = std::unique_ptr<DisplayList> (Scene::*)();

// Call this after the timing loop, when the iteration count is final. The counter is divided by
// the elapsed time: 120 iterations in 2 seconds give 60 frames/s.
void Frames(benchmark::State& state) {
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// With more than one drawing thread, the device's threads prepare the closed nodes beside the
// filling; the list is dropped unrun.
void FillOnly(benchmark::State& state, Fill fill) {
    Scene& scene = TheScene();
    scene.SetThreads(static_cast<int>(state.range(0)));
    // The temporary list is destroyed within the iteration, so freeing it is timed too.
    for (auto _ : state)
        benchmark::DoNotOptimize((scene.*fill)());
    Frames(state);
}

void ExecuteOnly(benchmark::State& state, Fill fill) {
    Scene& scene = TheScene();
    scene.SetThreads(static_cast<int>(state.range(0)));
    // Filled once outside the timed loop, after the thread count is set; the loop times only
    // clearing and executing.
    auto list = (scene.*fill)();
    for (auto _ : state) {
        scene.Clear();
        list->Execute();
    }
    Frames(state);
}

void Whole(benchmark::State& state, Fill fill) {
    Scene& scene = TheScene();
    scene.SetThreads(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.Clear();
        // The list lives for one iteration, so every frame pays for preparing and freeing it as
        // well.
        auto list = (scene.*fill)();
        list->Execute();
    }
    Frames(state);
}

// Real time is used because the main thread's CPU time would leave out work done on the drawing
// threads.
BENCHMARK_CAPTURE(FillOnly, Triangles, &Scene::FillTriangles)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ExecuteOnly, Triangles, &Scene::FillTriangles)
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Whole, Triangles, &Scene::FillTriangles)
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FillOnly, Lines, &Scene::FillLines)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ExecuteOnly, Lines, &Scene::FillLines)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Whole, Lines, &Scene::FillLines)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

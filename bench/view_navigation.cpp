// A view being navigated, off screen: one pan step (the pan and the redraw of a 1280x720 view
// over the 5,000-patch surface of bench/display_list, shaded and as wireframe), one step of the
// zoom box's rubber band (the band moved and its window area repainted), and the redraw of the
// changed splines of a 224 x 224 sheet of stacked splines with 50,176 listed points, filled into
// a display list or filled and executed, with the estimated and the fixed step counts.
#include "app/VeskApp.h"
#include "display/D3DDisplayList.h"
#include "display/D3DGABuffer.h"
#include "display/D3DGADriver.h"
#include "display/DisplayList.h"
#include "display/GAObjectRef.h"
#include "display/SoftwareDevice.h"
#include "framework/ViewWindow.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/HeadlessHost.h"
#include "render/ShadeContext.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The display-list benchmark's surface: 100 x 50 patches of 5 x 4 quadrangles.
constexpr int kColumns = 100 * 5 + 1;
constexpr int kRows = 50 * 4 + 1;
constexpr int kSheetSide = 224;

// The widgets need an application; off screen, as the tests run them.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_view_navigation";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

struct Corner {
    float x, y, z;
    Vec3 shade;
};

// A rolling surface a little larger than the view, lit from the upper left.
std::vector<Corner> Surface() {
    std::vector<Corner> grid;
    grid.reserve(static_cast<std::size_t>(kColumns) * kRows);
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            const float u = static_cast<float>(i) / (kColumns - 1);
            const float v = static_cast<float>(j) / (kRows - 1);
            const float height = std::sin(u * 12.0f) * std::cos(v * 9.0f);
            const float light = 0.5f + 0.5f * std::sin(u * 12.0f + v * 9.0f);
            grid.push_back({-30.0f + u * (kWidth + 60.0f),
                            -25.0f + v * (kHeight + 50.0f),
                            -50.0f + 20.0f * height,
                            {200.0f * light, 150.0f * (1 - light), 100.0f + 80.0f * height}});
        }
    return grid;
}

// A view whose content is the surface, drawn where the pan puts it, over the view's own
// render of its (empty) scene and under its axis corner.
class SurfaceView : public CVeskView {
public:
    SurfaceView() : CVeskView(new ModelRenderInfo), grid_(Surface()) {
        renderInfo->depthUpperBound = 0;
        renderInfo->depthSpan = -100;
        lineColour_.SetColorComponents(255, 200, 40, 255);
    }
    void OnDraw() override { DrawView(); }
    void DrawOverlays() override {
        DrawSurface();
        CVeskView::DrawOverlays();
    }
    bool wireframe = false;

private:
    const Corner& At(int i, int j) const {
        return grid_[static_cast<std::size_t>(j) * kColumns + i];
    }
    Vec3 Placed(const Corner& corner) const {
        return {corner.x + renderInfo->panX * renderInfo->HorizontalScale(),
                corner.y - renderInfo->panY * renderInfo->VerticalScale(), corner.z};
    }
    void DrawSurface() {
        std::unique_ptr<DisplayList> list(GetApp().Driver->NewDisplayList(renderInfo, 0));
        if (!list)
            return;
        if (wireframe) {
            list->BeginLines();
            list->SetColor(&lineColour_);
            for (int j = 0; j < kRows; ++j)
                for (int i = 0; i < kColumns; ++i) {
                    if (i + 1 < kColumns)
                        list->DrawLine(Placed(At(i, j)), Placed(At(i + 1, j)));
                    if (j + 1 < kRows)
                        list->DrawLine(Placed(At(i, j)), Placed(At(i, j + 1)));
                }
        } else {
            list->BeginTriangles();
            ShadeContext shade;
            shade.ambient = {10, 10, 10};
            for (int j = 0; j + 1 < kRows; ++j)
                for (int i = 0; i + 1 < kColumns; ++i) {
                    const Corner* c[4] = {&At(i, j), &At(i + 1, j), &At(i + 1, j + 1),
                                          &At(i, j + 1)};
                    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
                    for (const auto& triangle : kTriangles) {
                        for (int k = 0; k < 3; ++k) {
                            const Vec3 point = Placed(*c[triangle[k]]);
                            shade.vertices[k].x = point.x;
                            shade.vertices[k].y = point.y;
                            shade.vertices[k].z = point.z;
                            shade.vertexColors[k] = c[triangle[k]]->shade;
                        }
                        list->DrawClippedShadeTriangle(&shade);
                    }
                }
        }
        list->End();
        list->Execute();
    }

    std::vector<Corner> grid_;
    GAObjectRef lineColour_;
};

// The program's display driver, installed for the life of the object.
class InstalledDriver {
public:
    InstalledDriver() : previous_(GetApp().Driver) {
        driver_.ResetDefaults();
        ready_ = driver_.Initialize() != 0;
        GetApp().Driver = &driver_;
    }
    ~InstalledDriver() { GetApp().Driver = previous_; }
    bool Ready() const { return ready_; }

private:
    D3DGADriver driver_;
    GADriver* previous_;
    bool ready_ = false;
};

void DrawOnTwoThreadsIn(CVeskView& view) {
    if (auto* buffer = dynamic_cast<D3DGABuffer*>(view.renderInfo->renderBuffer))
        buffer->Device()->SetThreadCount(2);
}

// A surface view in a window of 1280 x 720.
struct ViewOnScreen {
    ViewOnScreen() {
        Application();
        view.CreateViewWindow(nullptr);
        view.GetViewWindow()->resize(kWidth, kHeight);
        view.GetViewWindow()->show();
        QApplication::processEvents();
    }
    bool Ready() const { return driver.Ready() && view.renderInfo->HasFlag(kRenderBufferReady); }
    // The figures are for a machine of two cores.
    void DrawOnTwoThreads() { DrawOnTwoThreadsIn(view); }
    InstalledDriver driver;
    SurfaceView view;
};

void BM_PanStep(benchmark::State& state) {
    ViewOnScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("the display device could not make the view's buffers");
        return;
    }
    screen.DrawOnTwoThreads();
    SurfaceView& view = screen.view;
    view.wireframe = state.range(0) != 0;
    GetApp().CommandMode.SetMode(kCommandModeMove);
    view.lastMouseX = 600;
    view.lastMouseY = 300;
    view.BeginPan();
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 40 pixels, as a hand drags.
        step = (step + 1) % 40;
        view.lastMouseX = 600 + (step < 20 ? step : 40 - step);
        view.PanStep();
    }
    view.EndPan();
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    state.SetLabel(view.wireframe ? "wireframe, 201,000 lines" : "shaded, 200,000 triangles");
}
BENCHMARK(BM_PanStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RubberBandStep(benchmark::State& state) {
    ViewOnScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("the display device could not make the view's buffers");
        return;
    }
    screen.DrawOnTwoThreads();
    SurfaceView& view = screen.view;
    view.DrawNow();
    view.lastMouseX = 300;
    view.lastMouseY = 200;
    // The band needs the right button held, which the headless host reports from its script.
    DefaultHeadlessHost().SetAltAndButtons(false, false, true);
    view.BeginZoomBox();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 200;
        view.lastMouseX = 500 + step;
        view.lastMouseY = 350 + step / 2;
        view.ZoomBoxStep();
        QApplication::processEvents();
    }
    view.EndZoomBox();
    DefaultHeadlessHost().SetAltAndButtons(false, false, false);
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A rippled sheet of 224 rows of 224 points, each point stacked with the point of a column spline
// below it; the rows' points are listed and every segment waits to be drawn.
class Sheet {
public:
    Sheet() {
        segment_ = model_.AddDefaultSegment("Sheet");
        std::vector<ControlPoint*> rows(static_cast<std::size_t>(kSheetSide) * kSheetSide);
        std::vector<ControlPoint*> columns(rows.size());
        // Rippled, as a modelled sheet is: a flat one would be drawn in the estimator's
        // straight-line steps, its worst case.
        auto at = [](int i, int j) -> Vec3 {
            return {40 + i * 3.0f + 2 * std::sin(j * 0.4f), 20 + j * 3.0f + 2 * std::sin(i * 0.4f),
                    0};
        };
        for (int j = 0; j < kSheetSide; ++j) {
            ControlPoint* last = nullptr;
            for (int i = 0; i < kSheetSide; ++i) {
                last = model_.InsertCPAfter(last, at(i, j), false);
                segment_->AssignCP(last);
                rows[Index(i, j)] = last;
            }
        }
        for (int i = 0; i < kSheetSide; ++i) {
            ControlPoint* last = nullptr;
            for (int j = 0; j < kSheetSide; ++j) {
                last = model_.InsertCPAfter(last, at(i, j), false);
                segment_->AssignCP(last);
                columns[Index(i, j)] = last;
            }
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            rows[k]->stackNext = columns[k];
            columns[k]->stackPrev = rows[k];
            UpdateSplineStartLinks(rows[k]);
            points_.push_back(rows[k]);
            points_.push_back(columns[k]);
        }
        // Listed in row order; each point is new to the list, so no membership test is needed.
        for (std::size_t k = rows.size(); k-- > 0;) {
            PrependCPNode(list_, rows[k]);
            rows[k]->flags |= CP_IN_LIST;
        }
    }
    ~Sheet() { FreeCPList(list_); }
    void MarkAll() {
        for (ControlPoint* point : points_)
            if (point->next)
                point->flags |= CP_REDRAW;
    }
    ListNode* List() const { return list_; }
    int Listed() const { return kSheetSide * kSheetSide; }

private:
    static std::size_t Index(int i, int j) { return static_cast<std::size_t>(j) * kSheetSide + i; }
    FigureCache model_;
    SegmentCache* segment_ = nullptr;
    ListNode* list_ = nullptr;
    std::vector<ControlPoint*> points_;
};

void BM_DrawSplineNetwork(benchmark::State& state) {
    InstalledDriver driver;
    CVeskView view(new ModelRenderInfo);
    view.renderInfo->SetViewRect(0, 0, kWidth - 1, kHeight - 1);
    view.renderInfo->windowCenterX = kWidth / 2;
    view.renderInfo->windowCenterY = kHeight / 2;
    view.renderInfo->SetFlags(kRenderWireframe);
    if (!driver.Ready() || !view.renderInfo->renderBuffer) {
        state.SkipWithError("the display device could not make the view's buffer");
        return;
    }
    DrawOnTwoThreadsIn(view);
    Sheet sheet;
    const bool fixedSteps = state.range(0) != 0;
    const bool execute = state.range(1) != 0;
    long vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.MarkAll();
        state.ResumeTiming();
        std::unique_ptr<DisplayList> list(GetApp().Driver->NewDisplayList(view.renderInfo, 0));
        view.DrawSplineNetwork(sheet.List(), *list, 0, true, fixedSteps ? 1 : 0);
        vertices = 0;
        for (DisplayListNode* node = list->firstNode; node; node = node->next)
            vertices += static_cast<D3DDisplayListNode*>(node)->vertexCount;
        if (execute) {
            list->End();
            list->Execute();
        }
    }
    state.SetLabel(std::string(fixedSteps ? "fixed steps" : "estimated steps") +
                   (execute ? ", fill and execute" : ", fill"));
    state.counters["points"] = sheet.Listed();
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_DrawSplineNetwork)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

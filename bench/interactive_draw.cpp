// Interactive drawing of views, without windows, presenting into a picture: the whole view draw
// of a 10,000-patch sheet in modeling mode with its control points at 1280x720, of the
// reference choreography through its camera with its floor grid, and of an action window with
// its stride guide; and the bones of a 500-bone model drawn over a view. The argument is the
// number of threads the display device rasterises a list with.
#include "ViewDrawing.h"
#include "support/BenchScenes.h"

#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "display/D3DGABuffer.h"
#include "display/D3DGADriver.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/HeadlessHost.h"
#include "render/ViewKinds.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kChains = 50;
constexpr int kChainLength = 10; // 500 bones
constexpr int kTopView = 4;

void SetDeviceThreads(RenderInfo& view, const benchmark::State& state) {
    if (auto* buffer = dynamic_cast<D3DGABuffer*>(view.renderBuffer))
        buffer->Device()->SetThreadCount(static_cast<int>(state.range(0)));
}

// The whole view draw of the request, again and again, as after a turn of the view.
void DrawViewRepeatedly(benchmark::State& state, ViewDrawingRequest request) {
    HeadlessHost host;
    InstallHostServices(&host);
    request.width = kWidth;
    request.height = kHeight;
    InteractiveView view;
    ViewPicture picture;
    std::string error;
    if (!view.Open(request, error) || !view.Draw(picture, error)) {
        state.SkipWithError(error.c_str());
        InstallHostServices(nullptr);
        return;
    }
    SetDeviceThreads(view.View(), state);
    for (auto _ : state) {
        // As after a turn of the view: every bone's matrices and every point's screen place
        // are computed again.
        view.View().SetFlags(kRenderViewChanged);
        if (!view.Draw(picture, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    InstallHostServices(nullptr);
}

void BM_WholeViewDrawOfTheRippledSheet(benchmark::State& state) {
    ViewDrawingRequest request;
    request.file = BenchScenePath("RippledSheet.mdl");
    DrawViewRepeatedly(state, request);
}
BENCHMARK(BM_WholeViewDrawOfTheRippledSheet)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Its 102 floor-grid lines 4 units apart (6 of the camera view's units at 1280 pixels, the
// closest it draws them) reach 100 units from the origin, past the edges of the view.
void BM_WholeViewDrawOfTheReferenceChoreographyWithItsFloorGrid(benchmark::State& state) {
    ViewDrawingRequest request;
    request.file = BenchScenePath("Reference.prj");
    request.viewKind = kFirstCameraViewIndex;
    request.gridSpacing = 4;
    DrawViewRepeatedly(state, request);
}
BENCHMARK(BM_WholeViewDrawOfTheReferenceChoreographyWithItsFloorGrid)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The example box lifting its lid along a stride of 58 units in 30 frames, from above at frame
// 15, in skeletal mode with the view's grid: the stride's grid, the view grid and the guide.
void BM_WholeViewDrawOfAnActionWithItsStrideGuide(benchmark::State& state) {
    ViewDrawingRequest request;
    request.file = BenchScenePath("../../examples/Box.mdl");
    request.action = BenchScenePath("../../tests/data/render/LiftStride.act");
    request.viewMode = kViewModeSkeletal;
    request.viewKind = kTopView;
    request.frame = 15;
    request.gridSpacing = 5;
    DrawViewRepeatedly(state, request);
}
BENCHMARK(BM_WholeViewDrawOfAnActionWithItsStrideGuide)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DrawFigureBonesOf500Bones(benchmark::State& state) {
    D3DGADriver driver;
    driver.ResetDefaults();
    driver.Initialize();
    GADriver* previous = GetApp().Driver;
    GetApp().Driver = &driver;
    {
        FigureCache model;
        for (int chain = 0; chain < kChains; ++chain) {
            VeskObject* parent = &model;
            for (int link = 0; link < kChainLength; ++link) {
                const std::string name =
                    "Bone" + std::to_string(chain) + "_" + std::to_string(link);
                SegmentCache* bone = SegmentCache::SegmentCacheWithName(name.c_str());
                bone->owner = &model;
                bone->pivot =
                    Vec3(static_cast<float>(chain - kChains / 2), 0, static_cast<float>(link));
                bone->end = bone->pivot + Vec3(0, 0.9f, 1);
                bone->rollHandle = bone->pivot + Vec3(0.5f, 0, 0);
                parent->AppendChild(bone);
                parent = bone;
            }
        }
        std::unique_ptr<Chor> scene(Chor::ChorWithFlag(false));
        Figure* figure = scene ? Figure::FigureFromCache(&model, scene.get(), true) : nullptr;
        ModelRenderInfo view;
        view.windowCenterX = kWidth / 2;
        view.windowCenterY = kHeight / 2;
        view.horizontalScale = view.verticalScale = 20;
        if (!figure || !view.SetViewRect(0, 0, kWidth - 1, kHeight - 1)) {
            state.SkipWithError("no scene or view buffer");
        } else {
            view.viewMode.SetMode(kViewModeBones);
            SetDeviceThreads(view, state);
            for (auto _ : state)
                view.DrawFigureBones(*figure);
        }
        scene.reset();
    }
    GetApp().Driver = previous;
}
BENCHMARK(BM_DrawFigureBonesOf500Bones)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

// The visibility pass of final renders on the reference scene (bench/scenes) through its camera
// at 1920 x 1080, on 1, 2, 4 and all workers: milliseconds per pass, each pass setting the
// frame buffer's region, numbering and listing every patch and cutting the bands.
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/InterfaceRenderInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <thread>

namespace {

// The scene's models placed, as written, in a scene of their own.
class ReferenceScene {
public:
    ReferenceScene() {
        InstallHostServices(&host_);
        project_ = CreateProject("Reference Scene");
        scene_ = Chor::ChorWithFlag(false);
        for (const char* name : {"Floor.mdl", "MirrorBall.mdl", "GlassBall.mdl", "DecalBall.mdl",
                                 "RippledSheet.mdl"}) {
            String path((std::string(VESK_BENCH_SCENES) + "/" + name).c_str());
            FigureCache* model = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
            if (!model || !Figure::FigureFromCache(model, scene_, true)) {
                unusable_ = name;
                return;
            }
            model->modelFlags |= kModelPatchesStale;
            model->FindPatches();
            patches_ += model->patches.count;
        }
    }
    ~ReferenceScene() {
        delete scene_;
        delete project_;
        InstallHostServices(nullptr);
    }
    ReferenceScene(const ReferenceScene&) = delete;
    ReferenceScene& operator=(const ReferenceScene&) = delete;

    Chor* Scene() const { return scene_; }
    int Patches() const { return patches_; }
    const std::string& Unusable() const { return unusable_; }

private:
    HeadlessHost host_;
    Project* project_ = nullptr;
    Chor* scene_ = nullptr;
    int patches_ = 0;
    std::string unusable_;
};

// The scene's camera: at (0, -24, 10) aimed at (0, 0, 1), z up, 45 degrees across 1920 pixels.
void SetCameraView(ModelRenderInfo& view) {
    const Vec3 eye(0, -24, 10), target(0, 0, 1), up(0, 0, 1);
    Vec3 forward = target - eye;
    forward.Normalize();
    Vec3 right = forward.Cross(up);
    right.Normalize();
    const Vec3 upward = right.Cross(forward);
    const Vec3 back = -forward;
    view.worldToView = Matrix34(Vec4(right.x, right.y, right.z, -right.Dot(eye)),
                                Vec4(upward.x, upward.y, upward.z, -upward.Dot(eye)),
                                Vec4(back.x, back.y, back.z, -back.Dot(eye)));
    view.viewToWorld = view.worldToView.InverseRigid();
    view.clipLeft = view.clipTop = 0;
    view.clipRight = 1919;
    view.clipBottom = 1079;
    view.width = 1920;
    view.height = 1080;
    view.windowCenterX = 960;
    view.windowCenterY = 540;
    view.focalFactor = -1;
    view.horizontalScale = view.verticalScale = 960 / std::tan(22.5f / kDegreesPerRadian);
    view.depthUpperBound = -1;
    view.SetFlags(kRenderFinal | kRenderBoundPass | kRenderViewChanged);
}

void BM_BoundPass(benchmark::State& state) {
    ReferenceScene scene;
    if (!scene.Unusable().empty()) {
        state.SkipWithError(("unusable scene model " + scene.Unusable()).c_str());
        return;
    }
    ModelRenderInfo view;
    SetCameraView(view);
    view.sceneRoot = scene.Scene();
    view.passWorkers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (view.RenderScene(nullptr, 1, 0) != 0) {
            state.SkipWithError("the pass failed");
            return;
        }
    }
    state.counters["patches"] = scene.Patches();
    state.counters["workers"] = double(view.passWorkers);
}
BENCHMARK(BM_BoundPass)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// Camera rays per second through the lighting of final renders: the floor, the mirror ball and
// the glass ball of the reference scene (bench/scenes) under a spot light whose shadows are
// traced and a sun, reflections and shadows on, 320 x 240 rays per frame shared by row among
// 1, 2 and all threads; the scaling is the rate over the one-thread rate.
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "foundation/Angles.h"
#include "foundation/MemoryPool.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/RenderInfo.h"
#include "render/TessellationContext.h"
#include "render/ray/RayScene.h"
#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Traces the same fixed frame again and again, split among a varying number of threads. The first
// benchmark call builds the one ShadedScene: models are loaded and placed, each figure gets its
// ray hierarchy, the scene's ray structure is built over them, and then the camera and lights are
// set by hand. Each worker thread runs TraceRows with a context of its own, while scene, view and
// lights are shared among them. BM_CameraRays times whole frames by the wall clock and compares
// the rate with the one stored by the one-thread run.
constexpr int kWidth = 320, kHeight = 240;

class LitView : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentChoreography; }
    bool ShowShadows() const override { return true; }
    bool ShowReflections() const override { return true; }
};

class ShadedScene {
public:
    ShadedScene() {
        // The host is in place before the project is made and is taken away only after the project
        // is deleted.
        InstallHostServices(&host_);
        // A limit the scene stays under, so that no camera ray purges the subdivisions.
        SetMemoryLimit(1024 * 1024);
        project_ = CreateProject("Shaded Scene");
        scene_ = new Chor;
        project_->AppendChild(scene_);
        for (const char* name : {"Floor.mdl", "MirrorBall.mdl", "GlassBall.mdl"}) {
            String path(BenchScenePath(name).c_str());
            FigureCache* model = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
            if (!model) {
                // Stops with the ray scene, view and lights not set up, so a caller must check
                // Unusable() before it traces.
                unusable_ = name;
                return;
            }
            model->modelFlags |= kModelPatchesStale;
            Figure* figure = Figure::FigureFromCache(model, scene_, true);
            model->BindFigure(figure);
            figure->BuildRayHierarchy();
        }
        // Comes after the loop, when every figure is in the scene and has its own hierarchy.
        scene_->BuildRayScene();
        SetUpView();
        SetUpLights();
    }
    ~ShadedScene() {
        // Deletes only the project by hand; scene_ was appended to it as a child.
        delete project_;
        InstallHostServices(nullptr);
    }

    // Rows w, w + workers, ... of one frame.
    void TraceRows(int first, int workers) {
        // One context per call, hence per thread, because SetSamplePixel changes it for every ray.
        TessellationContext context(view_);
        context.firstLight = &spot_;
        // Interleaved rows spread the costly parts of the picture, such as the glass ball, over
        // the workers. With 3 workers, worker 1 takes rows 1, 4, 7 and so on, and no row is traced
        // twice.
        for (int y = first; y < kHeight; y += workers)
            for (int x = 0; x < kWidth; ++x) {
                // Pixels count from the middle of the picture with y upwards: x runs from -160 to
                // 159, y from 120 at the top row to -119 at the bottom.
                const auto px = static_cast<std::int16_t>(x - kWidth / 2);
                const auto py = static_cast<std::int16_t>(kHeight / 2 - y);
                context.SetSamplePixel(px, py);
                Vec3 color, unshadowed;
                float transmission = 0;
                benchmark::DoNotOptimize(
                    context.TracePixelRay(px, py, color, unshadowed, transmission));
            }
    }
    const std::string& Unusable() const { return unusable_; }

private:
    void SetUpView() {
        view_.sceneRoot = scene_;
        view_.subdivisionTolerance = 0.002f;
        view_.aspect = 1;
        view_.SetScale(1);
        // Half the width over the tangent of 22.5 degrees, about -386, so the picture spans 45
        // degrees across. The sign goes with a view that looks down its negative z axis, as the
        // matrix below has it.
        view_.focalFactor = -(kWidth / 2) / std::tan(kPi / 8);
        const Vec3 eye(0, -24, 10);
        Vec3 forward = Vec3(0, 0, 1) - eye;
        forward.Normalize();
        // Forward and the z axis are not perpendicular, so their cross product is shorter than 1
        // and needs normalizing; up, from two perpendicular unit vectors, does not. A camera
        // looking straight up or down would leave right with no length.
        Vec3 right = forward.Cross(Vec3(0, 0, 1));
        right.Normalize();
        const Vec3 up = right.Cross(forward);
        // The columns are right, up, backward and the eye's position.
        view_.viewToWorld =
            Matrix34(Vec4(right.x, up.x, -forward.x, eye.x), Vec4(right.y, up.y, -forward.y, eye.y),
                     Vec4(right.z, up.z, -forward.z, eye.z));
    }
    void SetUpLights() {
        spotCache_.type = kLightKlieg;
        spotCache_.flags = kLightCastShadows;
        spot_.cache = &spotCache_;
        spot_.position = Vec3(8, -12, 14);
        spot_.direction = Vec3(0, -2, 0) - spot_.position;
        spot_.direction.Normalize();
        // The square of 40; the point aimed at is about 19 away, well within it.
        spot_.falloffSquared = 1600;
        spot_.coneCosine = std::cos(20 * kPi / 180);
        spot_.innerCosine = std::cos(10 * kPi / 180);
        // Derived from the two cosines and to be kept in step with them: 0.985 - 0.940 is about
        // 0.045. The inner cone is the narrower one, so its cosine is the larger and the
        // difference is positive.
        spot_.cosineDifference = spot_.innerCosine - spot_.coneCosine;
        sunCache_.type = kLightSun;
        sunCache_.flags = 0;
        sun_.cache = &sunCache_;
        sun_.intensity = 0.6f;
        sun_.direction = Vec3(0.4f, 0.3f, -0.866f);
        sun_.direction.Normalize();
        // Chains the sun behind the spot; TraceRows hands over only the spot as the first light.
        spot_.nextLight = &sun_;
    }

    HeadlessHost host_;
    Project* project_ = nullptr;
    Chor* scene_ = nullptr;
    LitView view_;
    LightCache spotCache_, sunCache_;
    Light spot_, sun_;
    std::string unusable_;
};

ShadedScene& Shared() {
    static ShadedScene scene;
    return scene;
}

// Stays 0 until a one-thread run has finished; without one, no scaling is reported.
double oneThreadRate = 0;

void BM_CameraRays(benchmark::State& state) {
    ShadedScene& scene = Shared();
    if (!scene.Unusable().empty()) {
        state.SkipWithError(("unusable scene model " + scene.Unusable()).c_str());
        return;
    }
    const int workers = static_cast<int>(state.range(0));
    // Renders one frame and returns its seconds, starting and joining the threads included. The
    // joins also keep the captured references valid for as long as a worker uses them.
    auto frame = [&] {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] { scene.TraceRows(w, workers); });
        for (std::thread& thread : threads)
            thread.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    frame(); // the subdivisions the rays need, made once
    double seconds = 0;
    for (auto _ : state) {
        const double s = frame();
        seconds += s;
        // Reports the measured wall time, which the benchmark uses because ThreadCounts asks for
        // manual time.
        state.SetIterationTime(s);
    }
    // A frame is 320 * 240 = 76,800 rays, so 10 frames in 2 seconds give 384,000 rays/s.
    const double rate = double(kWidth * kHeight) * double(state.iterations()) / seconds;
    if (workers == 1)
        oneThreadRate = rate;
    state.counters["rays/s"] = rate;
    if (oneThreadRate > 0)
        state.counters["scaling"] = rate / oneThreadRate;
}

void ThreadCounts(benchmark::internal::Benchmark* benchmark) {
    // hardware_concurrency may answer 0 when the count is unknown, hence the floor of 1.
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // One thread goes first so that its rate is there for the others to be compared with. The full
    // count is added only above 2, so 8 threads give runs of 1, 2 and 8 and nothing runs twice.
    benchmark->Arg(1)->Arg(2);
    if (all > 2)
        benchmark->Arg(all);
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CameraRays)->Apply(ThreadCounts);

} // namespace

// The ray tracer on many workers: leaf tests per second of Quadrangle::Intersect's two-triangle
// test, and nearest-hit queries per second on the reference scene (the 10,000-patch rippled
// sheet, the floor and three balls read from bench/scenes), on a cold hierarchy (first frame,
// subdividing as rays pass) and a warm one (later frames), at 1, 2 and all threads; and the
// time to build and to refresh the hierarchy per frame.
#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HeadlessHost.h"
#include "render/RayQuery.h"
#include "render/ray/Quadrangle.h"
#include "render/ray/RayScene.h"
#include "support/BenchScenes.h"

#include "support/RayTiming.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Camera rays from above the scene to random points of its 24 x 24 floor.
std::vector<Ray> SceneRays(std::size_t count) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> across(-12, 12);
    std::vector<Ray> rays(count);
    for (Ray& ray : rays) {
        ray.origin = Vec3(0, -20, 14);
        Vec3 target(across(random), across(random), 0);
        ray.direction = target - ray.origin;
        ray.direction *= 1 / ray.direction.Length();
    }
    return rays;
}

// The reference scene's models placed in one scene with their hierarchies built.
class TracedScene {
public:
    TracedScene() {
        InstallHostServices(&host_);
        project_ = CreateProject("Ray Scene");
        scene_ = new Chor;
        project_->AppendChild(scene_);
        for (const char* name : {"Floor.mdl", "MirrorBall.mdl", "GlassBall.mdl", "DecalBall.mdl",
                                 "RippledSheet.mdl"}) {
            String path(BenchScenePath(name).c_str());
            FigureCache* model = FindOrLoadModelFile(path, project_->GetObjectsFolder(), false);
            if (!model) {
                unusable_ = name;
                return;
            }
            model->modelFlags |= kModelPatchesStale;
            Figure* figure = Figure::FigureFromCache(model, scene_, true);
            model->BindFigure(figure);
            figures_.push_back(figure);
        }
        Build();
    }
    ~TracedScene() {
        delete project_;
        InstallHostServices(nullptr);
    }

    void Build() {
        patches_ = 0;
        for (Figure* figure : figures_) {
            figure->ReleaseRayObjects();
            figure->BuildRayHierarchy();
            patches_ += figure->GetModel()->patches.count;
        }
        scene_->BuildRayScene();
    }
    // A new frame: every subdivision dropped, every box refreshed.
    void Refresh() {
        for (Figure* figure : figures_)
            figure->UpdateRayBounds();
        scene_->BuildRayScene();
    }

    Chor* Scene() { return scene_; }
    int Patches() const { return patches_; }
    const std::string& Unusable() const { return unusable_; }

private:
    HeadlessHost host_;
    Project* project_ = nullptr;
    Chor* scene_ = nullptr;
    std::vector<Figure*> figures_;
    int patches_ = 0;
    std::string unusable_;
};

TracedScene& Shared() {
    static TracedScene scene;
    return scene;
}

// Nearest-hit queries of 200,000 camera rays split among the threads; `cold` drops every
// subdivision before each pass, as a first frame finds the scene.
void TraceScene(benchmark::State& state, bool cold) {
    TracedScene& scene = Shared();
    if (!scene.Unusable().empty()) {
        state.SkipWithError(("unusable scene model " + scene.Unusable()).c_str());
        return;
    }
    static const std::vector<Ray> rays = SceneRays(200000);
    TimeNearestHits(state, scene, rays, cold);
    state.counters["patches"] = scene.Patches();
    state.counters["held KB"] = double(HeldPieceBytes()) / 1024;
}

void BM_FindNearestHitFirstFrame(benchmark::State& state) {
    TraceScene(state, true);
}
void BM_FindNearestHitLaterFrames(benchmark::State& state) {
    TraceScene(state, false);
}

// The leaf test alone: 256 quadrangles of a curved strip against 4,096 rays per pass.
void BM_QuadrangleIntersect(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    std::vector<Quadrangle> leaves;
    for (int i = 0; i < 256; ++i) {
        const float x = 0.01f * float(i), z = 0.05f * std::sin(float(i));
        leaves.emplace_back(Vec3(x, 0, z), Vec3(x + 0.01f, 0, z), Vec3(x + 0.01f, 1, z + 0.01f),
                            Vec3(x, 1, z), 0, 1, 0, 1);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0, 2.56f);
    std::vector<Ray> rays(4096);
    for (Ray& ray : rays) {
        ray.origin = Vec3(across(random), 0.5f, 3);
        ray.direction = Vec3(across(random), 0.5f, 0) - ray.origin;
        ray.direction *= 1 / ray.direction.Length();
    }
    std::vector<long> hits(static_cast<std::size_t>(workers));
    auto pass = [&](int w) {
        long count = 0;
        for (const Ray& ray : rays) {
            for (const Quadrangle& leaf : leaves) {
                RayHit hit;
                count += leaf.IntersectRay(ray.origin, ray.direction, hit);
            }
        }
        hits[static_cast<std::size_t>(w)] = count;
    };
    for (auto _ : state)
        state.SetIterationTime(TimeOnThreads(workers, pass));
    benchmark::DoNotOptimize(hits.data());
    const double tests = double(leaves.size()) * double(rays.size()) * workers;
    state.counters["intersections/s"] =
        benchmark::Counter(tests * double(state.iterations()), benchmark::Counter::kIsRate);
}

void ThreadCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(2);
    if (AllThreads() > 2)
        benchmark->Arg(AllThreads());
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_QuadrangleIntersect)->Apply(ThreadCounts);
BENCHMARK(BM_FindNearestHitFirstFrame)->Apply(ThreadCounts);
BENCHMARK(BM_FindNearestHitLaterFrames)->Apply(ThreadCounts);

// The whole scene's hierarchy built from its patches, and refreshed for a new frame.
void BM_BuildHierarchy(benchmark::State& state) {
    TracedScene& scene = Shared();
    for (auto _ : state)
        scene.Build();
    state.counters["patches"] = scene.Patches();
}
BENCHMARK(BM_BuildHierarchy)->Unit(benchmark::kMillisecond);

void BM_RefreshHierarchy(benchmark::State& state) {
    TracedScene& scene = Shared();
    for (auto _ : state)
        scene.Refresh();
}
BENCHMARK(BM_RefreshHierarchy)->Unit(benchmark::kMillisecond);

} // namespace

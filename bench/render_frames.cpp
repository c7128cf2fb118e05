// Whole frames of the reference scene (bench/scenes/Reference.prj, its spot light given the
// 1024-pixel shadow map of the scene's description), final, anti-aliased, with reflections and
// shadows, rendered and written as vesk-render does: frames per second at 640 x 480 and at
// 1920 x 1080 on 1, 2 and all threads after a first frame, with the scaling over one thread.
// Then where a 640 x 480 frame's time goes, on one and on all threads: evaluation with the ray
// hierarchy, the shadow pass, the visibility pass, the resolve and the write; shading is what
// the frame takes beyond them.
#include "animation/FigureUpdate.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/ScriptObject.h"
#include "display/D3DGADriver.h"
#include "images/ImageBuffer.h"
#include "images/Targa.h"
#include "model/Figure.h"
#include "platform/HeadlessHost.h"
#include "platform/Profile.h"
#include "render/ViewKinds.h"
#include "render/final/ShadowPass.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderFilePanel.h"
#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kFullWidth = 1920, kFullHeight = 1080;
const char* const kSection = "Render To File";

int AllThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The project opened, its choreography seen through its camera, and the settings of a final
// render with everything on, writing each frame as a Targa file into a scratch folder.
class ReferenceShot {
public:
    ReferenceShot(int width = kWidth, int height = kHeight) {
        InstallHostServices(&host_);
        driver_.ResetDefaults();
        driver_.Initialize();
        GetApp().Driver = &driver_;
        InstallProfile(&profile_);
        folder_ = std::filesystem::temp_directory_path() /
                  ("vesk-bench-frames-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        profile_.WriteInteger(kSection, "Width", width);
        profile_.WriteInteger(kSection, "Height", height);
        profile_.WriteInteger(kSection, "Render Quality Preset", 4);
        for (const char* on : {"Anti-Alias", "Show Reflections", "Show Shadows"})
            profile_.WriteText(kSection, on, "ON");
        profile_.WriteText(kSection, "File Name", (folder_ / "Reference.tga").string());

        const std::string path = BenchScenePath("Reference.prj");
        if (!OpenProjectFile(path.c_str()) || !GetCurrentProject())
            return;
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child && !scene_;
             child = child->GetNextSibling())
            scene_ = dynamic_cast<Chor*>(child);
        if (!scene_ || !scene_->firstCamera)
            return;
        for (Light* light = scene_->firstLight; light; light = light->nextLight)
            if (LightCache* definition = light->GetLightCache();
                definition && definition->type == kLightKlieg) {
                definition->flags |= kLightUseShadowMaps;
                light->shadowMapSize = 1024;
            }
        source_.sceneRoot = scene_;
        source_.viewKind = kFirstCameraViewIndex;
        source_.width = width;
        source_.height = height;
        settings_.reset(new RenderFileInfo(panel_));
        panel_.showRender = false;
    }
    ~ReferenceShot() {
        settings_.reset();
        delete GetCurrentProject();
        GetApp().Driver = nullptr;
        InstallProfile(nullptr);
        InstallHostServices(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ReferenceShot(const ReferenceShot&) = delete;
    ReferenceShot& operator=(const ReferenceShot&) = delete;

    bool Usable() const { return settings_ != nullptr; }
    RenderFileInfo& Settings() { return *settings_; }
    Chor& Scene() { return *scene_; }
    const std::filesystem::path& Folder() const { return folder_; }

    // Frame 1 or 2 in turn, so that every frame evaluates the scene as a range does; false when
    // the render failed.
    bool RenderFrame(int threads) {
        frame_ = 3 - frame_;
        settings_->startFrame = settings_->endFrame = static_cast<std::int16_t>(frame_);
        settings_->passWorkers = threads;
        return settings_->RenderToFiles(source_, static_cast<float>(frame_)) == 1;
    }

private:
    HeadlessHost host_;
    D3DGADriver driver_;
    MemoryProfile profile_;
    std::filesystem::path folder_;
    Chor* scene_ = nullptr;
    ChorRenderInfo source_;
    RenderFilePanel panel_;
    std::unique_ptr<RenderFileInfo> settings_;
    int frame_ = 2;
};

// Frames per second of each width and thread count, for the scaling.
std::map<std::pair<int, int>, double>& FrameRates() {
    static std::map<std::pair<int, int>, double> rates;
    return rates;
}

void BM_Frame(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    ReferenceShot shot(width, width == kFullWidth ? kFullHeight : kHeight);
    // One frame first, untimed: the first finds the patches, builds the ray hierarchy and
    // takes its memory fresh, which a single timed frame (all one thread gets in the time)
    // would count and many would spread.
    if (!shot.Usable() || !shot.RenderFrame(threads)) {
        state.SkipWithError("the reference project did not open or render");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!shot.RenderFrame(threads)) {
            state.SkipWithError("the render failed");
            return;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = double(state.iterations()) / seconds;
    FrameRates()[{width, threads}] = rate;
    state.counters["frames_per_second"] = rate;
    state.counters["threads"] = threads;
    if (threads != 1 && FrameRates().count({width, 1})) {
        const double one = FrameRates()[{width, 1}];
        state.counters["scaling"] = rate / one;
        state.counters["per_thread"] = rate / one / threads;
    }
}
BENCHMARK(BM_Frame)
    ->ArgNames({"threads", "width"})
    ->ArgsProduct({{1, 2, AllThreads()}, {kWidth, kFullWidth}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The parts of a frame on one and on all threads, each timed alone after a whole frame set the
// scene up: 0 evaluation and ray hierarchy, 1 shadow pass, 2 visibility pass, 3 resolve, 4
// write.
enum FramePart { kEvaluation, kShadowPass, kVisibilityPass, kResolve, kWrite };

void BM_FramePart(benchmark::State& state) {
    ReferenceShot shot;
    const int threads = static_cast<int>(state.range(1));
    if (!shot.Usable() || !shot.RenderFrame(threads)) {
        state.SkipWithError("the reference frame did not render");
        return;
    }
    RenderFileInfo& settings = shot.Settings();
    Chor& scene = shot.Scene();
    ScriptObject* top = ScriptObject::FirstChildObject(&scene);
    // The frame's image, for the write.
    ImageBuffer image;
    image.Allocate(kWidth, kHeight, 4, nullptr);
    if (settings.RenderScene(nullptr, 1, RenderKind::kWhole) != kRenderDrawn ||
        !settings.frameBuffer.Resolve(false, &image, true, false, threads)) {
        state.SkipWithError("the reference frame did not resolve");
        return;
    }
    const String written((shot.Folder() / "Part.tga").string().c_str());
    float time = 1;
    for (auto _ : state) {
        switch (state.range(0)) {
        case kEvaluation:
            time = 3 - time;
            scene.SetTime(time);
            ApplyConstraintsIteratively(top, true);
            for (Figure* figure = scene.firstFigure; figure; figure = figure->nextFigure)
                figure->FindPatchesAndRayBounds(settings);
            scene.BuildRayScene();
            break;
        case kShadowPass: {
            ShadowRenderInfo shadows;
            shadows.RenderShadowMaps(settings, top, 1, RenderKind::kWhole);
            break;
        }
        case kVisibilityPass:
            settings.SetFlags(kRenderBoundPass);
            settings.RenderScene(nullptr, 1, RenderKind::kWhole);
            settings.ClearFlags(kRenderBoundPass);
            break;
        case kResolve:
            // A resolve uses up the frame's fragments: each one resolves a frame of its own.
            state.PauseTiming();
            settings.RenderScene(nullptr, 1, RenderKind::kWhole);
            state.ResumeTiming();
            settings.frameBuffer.Resolve(false, &image, true, false, threads);
            break;
        case kWrite:
            WriteTargaFile(image, written, false, threads);
            break;
        }
    }
}
BENCHMARK(BM_FramePart)
    ->ArgNames({"part", "threads"})
    ->ArgsProduct({benchmark::CreateDenseRange(kEvaluation, kWrite, 1), {1, AllThreads()}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

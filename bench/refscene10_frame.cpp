// The frame of refscene10 (tests/data/render/refscene10: the folding checkered sheet, the
// reflective dome and the light whose shadows are traced) as vesk-render renders it with
// `--width 640 --height 480 --quality final --antialias --reflections --shadows`, at 640 x 480
// and 1920 x 1080 on 1, 2 and 8 threads: the project is opened once, then each iteration renders
// frame 1 through the command line's own render settings and writes its Targa file.
#include "RenderOptions.h"
#include "RenderSource.h"
#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "platform/HeadlessHost.h"
#include "platform/Profile.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderFilePanel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The project opened with the command line's settings; Render() is one frame to a file.
class TracedFold {
public:
    TracedFold(int width, int height, int threads) {
        InstallHostServices(&host_);
        InstallProfile(&profile_);
        driver_.ResetDefaults();
        driver_.Initialize();
        GetApp().Driver = &driver_;
        folder_ = std::filesystem::temp_directory_path() /
                  ("vesk-bench-refscene10-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string project =
            (std::filesystem::path(VESK_REFSCENE10_DIR) / "refscene10.prj").string();
        const std::string output = (folder_ / "frame.tga").string();
        const std::string size[2] = {std::to_string(width), std::to_string(height)};
        const std::string workers = std::to_string(threads);
        const std::vector<const char*> arguments = {
            "vesk-render",   "--output",  output.c_str(),  "--start",       "1",
            "--end",         "1",         "--width",       size[0].c_str(), "--height",
            size[1].c_str(), "--quality", "final",         "--antialias",   "--reflections",
            "--shadows",     "--threads", workers.c_str(), project.c_str()};
        std::string error;
        if (!ParseRenderOptions(static_cast<int>(arguments.size()), arguments.data(), options_,
                                error))
            return;
        StoreRenderSettings(options_, profile_);
        if (!OpenCommandLineDocument(options_.file.c_str()) || !GetCurrentProject())
            return;
        settings_.reset(new RenderFileInfo(panel_));
        panel_.showRender = false;
        int status = 0;
        if (!ChooseRenderSource(*GetCurrentProject(), options_, settings_->width, settings_->height,
                                settings_->aspect, settings_->startFrame, source_, error, status)) {
            settings_.reset();
            return;
        }
        settings_->passWorkers = options_.threads;
    }
    ~TracedFold() {
        settings_.reset();
        source_.view.reset();
        delete GetCurrentProject();
        GetApp().Driver = nullptr;
        InstallProfile(nullptr);
        InstallHostServices(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TracedFold(const TracedFold&) = delete;
    TracedFold& operator=(const TracedFold&) = delete;

    bool Usable() const { return settings_ != nullptr; }
    bool Render() { return settings_->RenderToFiles(*source_.view, settings_->startFrame) == 1; }

private:
    HeadlessHost host_;
    MemoryProfile profile_;
    D3DGADriver driver_;
    std::filesystem::path folder_;
    RenderOptions options_;
    RenderFilePanel panel_;
    RenderSource source_;
    std::unique_ptr<RenderFileInfo> settings_;
};

void BM_RefScene10Frame(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    TracedFold fold(width, width == 640 ? 480 : 1080, threads);
    // The first frame finds the patches and builds the ray hierarchy; later ones refresh it,
    // as the frames after the first of a range do.
    if (!fold.Usable() || !fold.Render()) {
        state.SkipWithError("refscene10 did not open or render");
        return;
    }
    for (auto _ : state) {
        if (!fold.Render()) {
            state.SkipWithError("the render failed");
            return;
        }
    }
    state.counters["threads"] = threads;
}
BENCHMARK(BM_RefScene10Frame)
    ->ArgNames({"threads", "width"})
    ->ArgsProduct({{1, 2, 8}, {640, 1920}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

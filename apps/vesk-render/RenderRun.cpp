// The render of a run: the settings from the command line, the source view, the frame loop on
// all cores, and a line on standard error for the start, each finished frame and the end.
#include "RenderRun.h"

#include "RenderSource.h"
#include "StopSignal.h"

#include "images/FrameFileName.h"
#include "render/final/PatchPass.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderFilePanel.h"
#include "render/output/RenderStatistics.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The panel of a run without windows: no image window, the frame lines on standard error.
class CommandLinePanel : public RenderFilePanel {
public:
    CommandLinePanel() { showRender = false; }

    void BeginFrameStatus(RenderFileInfo& settings) override {
        // A stop that came while the loop was between frames.
        if (StopRequested())
            settings.SetFlags(kRenderAbort);
        statistics.BeginFrame(RenderClockSeconds());
    }
    void EndFrameStatus(RenderFileInfo& settings) override {
        const String line = statistics.EndFrame(RenderClockSeconds(), settings.time,
                                                settings.startFrame, settings.stepFrame);
        settings.frameProgress = 0;
        // Targa frames go to files of numbered names: each line says the one written.
        if (settings.fileFormat == kRenderFileTarga)
            std::fprintf(
                stderr, "%s  %s\n", line.CStr(),
                MakeFrameFileName(settings.fileName, static_cast<int>(settings.time)).CStr());
        else
            std::fprintf(stderr, "%s\n", line.CStr());
    }

    RenderStatistics statistics;
};

// The folder the output goes to must be there before anything is rendered.
bool OutputFolderExists(const std::string& output) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

// What the render writes: one movie, or the numbered Targa files of the first and last frame.
std::string OutputNames(const RenderFileInfo& settings, int frames) {
    if (settings.fileFormat != kRenderFileTarga)
        return settings.fileName.CStr();
    const int last = settings.startFrame + (frames - 1) * settings.stepFrame;
    std::string names = MakeFrameFileName(settings.fileName, settings.startFrame).CStr();
    if (frames > 1)
        names += std::string(frames > 2 ? " ... " : " and ") +
                 MakeFrameFileName(settings.fileName, last).CStr();
    return names;
}

} // namespace

int RenderFrames(Project& project, const RenderOptions& options) {
    // The source's scene outlives the settings that render it.
    RenderSource source;
    CommandLinePanel panel;
    std::unique_ptr<RenderFileInfo> settings(new RenderFileInfo(panel));
    if (!settings) {
        std::fprintf(stderr, "vesk-render: not enough memory for the render settings\n");
        return kExitFailed;
    }
    // Whatever the settings held, the run shows nothing.
    panel.showRender = false;
    // Checked once the defaults fill what the command line left out.
    if (settings->startFrame > settings->endFrame) {
        std::fprintf(stderr, "vesk-render: --start %d --end %d: the range ends before it starts\n",
                     settings->startFrame, settings->endFrame);
        return kExitBadOptions;
    }
    const std::string output = settings->fileName.CStr();
    if (!OutputFolderExists(output)) {
        std::fprintf(stderr, "vesk-render: %s: not written: its folder does not exist\n",
                     output.c_str());
        return kExitFailed;
    }
    std::string error;
    int status = kExitFailed;
    const float start = settings->startFrame;
    if (!ChooseRenderSource(project, options, settings->width, settings->height, settings->aspect,
                            start, source, error, status)) {
        std::fprintf(stderr, "vesk-render: %s\n", error.c_str());
        return status;
    }
    settings->passWorkers = options.threads;
    const int frames = FramesInRange(settings->startFrame, settings->endFrame, settings->stepFrame);
    const int threads = PassWorkerCount(*settings);
    std::fprintf(stderr, "%s: %s, %dx%d, frames %d to %d step %d (%d frames), %d thread%s, to %s\n",
                 options.file.c_str(), source.title.c_str(), settings->width, settings->height,
                 settings->startFrame, settings->endFrame, settings->stepFrame, frames, threads,
                 threads == 1 ? "" : "s", OutputNames(*settings, frames).c_str());

    const double began = RenderClockSeconds();
    panel.statistics.Reset(began, settings->startFrame, settings->endFrame, settings->stepFrame);
    settings->ClearFlags(kRenderAbort);
    SetStopTarget(settings.get());
    const int answer = settings->RenderToFiles(*source.view, start);
    SetStopTarget(nullptr);
    const int done = panel.statistics.GetCounts().framesDone;
    const double seconds = RenderClockSeconds() - began;

    int ending = kExitDone;
    if (StopRequested()) {
        std::fprintf(stderr, "Stopped: %d of %d frames in %.2f s\n", done, frames, seconds);
        ending = kExitStopped;
    } else if (answer != 1) {
        std::fprintf(stderr, "vesk-render: %s: the render failed after %d of %d frames\n",
                     output.c_str(), done, frames);
        ending = kExitFailed;
    } else {
        std::fprintf(stderr, "Done: %d frames in %.2f s\n", done, seconds);
    }
    if (settings->imageMapsLeftOut)
        std::fprintf(stderr,
                     "The render left out image maps whose images are missing or damaged.\n");
    return ending;
}

// vesk-render: opens a project, model or choreography file without a window and renders it to
// numbered Targa files or an AVI movie, or exports a model to DXF. Progress and every message go
// to standard error; the exit status says how the run ended.
#include "DxfExport.h"
#include "RenderOptions.h"
#include "RenderRun.h"
#include "RenderSource.h"
#include "RunHost.h"
#include "StopSignal.h"

#include "app/CommandLineDocument.h"
#include "app/EngineSeams.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "foundation/SystemMemory.h"
#include "images/MissingImages.h"
#include "platform/Profile.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

// A named pipe or a device would block the read; a folder holds no document.
bool IsNotAFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

int Run(const RenderOptions& options, RunHost& host) {
    if (IsNotAFile(options.file)) {
        std::fprintf(stderr, "vesk-render: %s is not a file.\n", options.file.c_str());
        return kExitFailed;
    }
    if (!OpenCommandLineDocument(options.file.c_str()) || !GetCurrentProject()) {
        std::fprintf(stderr, "vesk-render: %s: not read\n", options.file.c_str());
        return StopRequested() ? kExitStopped : kExitFailed;
    }
    if (StopRequested())
        return kExitStopped;
    Project& project = *GetCurrentProject();
    for (const std::string& line : MissingImageLines(project))
        std::fprintf(stderr, "vesk-render: %s\n", line.c_str());
    if (options.dxf)
        return ExportDxf(project, options, host);
    return RenderFrames(project, options);
}

int Render(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    RenderOptions options;
    std::string error;
    if (!ParseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vesk-render: %s\n", error.c_str());
        return kExitBadOptions;
    }
    if (options.help) {
        PrintRenderUsage(stdout);
        return kExitDone;
    }
    InstallStopHandler();
    InstallEngineSeams();
    // The lines and marks of the quicker qualities, and a model's background, take the colours
    // a new desktop program starts with, so that a render here matches the render panel's.
    FillDefaultSchemeItems();
    RunHost host;
    InstallHostServices(&host);
    // The settings live for this run only: nothing reaches the desktop program's profile.
    MemoryProfile profile;
    InstallProfile(&profile);
    StoreRenderSettings(options, profile);
    D3DGADriver driver;
    driver.ResetDefaults();
    driver.Initialize();
    GetApp().Driver = &driver;

    // A render on several threads has pages faulted in ahead from the start, while the project
    // loads, for its pools; an export renders nothing.
    const bool rendersOnThreads = !options.dxf && options.threads != 1;
    const FreshPageReserve pagesReady(rendersOnThreads ? FreshPageReserve::kForWorkers : 0);
    const int status = Run(options, host);

    // With the pools, the project's memory goes back to the system with the process, all at
    // once: taking the project apart block by block cost as much as resolving its frame. The
    // memory checkers' builds, which have no pools, take it apart to see every block given back.
#ifndef VESK_USE_POOLS
    delete GetCurrentProject();
#endif
    GetApp().Driver = nullptr;
    InstallProfile(nullptr);
    InstallHostServices(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Render(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vesk-render: %s\n", error.what());
        return kExitFailed;
    }
}

// The render of a run: the settings, the source view, the frame loop and the lines it prints.
#include "RenderRun.h"

#include "RenderSource.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The folder the output goes to must be there before anything is rendered.
bool OutputFolderExists(const std::string& output) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

} // namespace

int RenderFrames(Project& project, const RenderOptions& options) {
    const std::string output = options.output.value_or("Untitled.tga");
    if (!OutputFolderExists(output)) {
        std::fprintf(stderr, "vesk-render: %s: not written: its folder does not exist\n",
                     output.c_str());
        return kExitFailed;
    }
    RenderSource source;
    std::string error;
    int status = kExitFailed;
    if (!ChooseRenderSource(project, options, options.width.value_or(320),
                            options.height.value_or(240), options.aspect.value_or(1.0f),
                            static_cast<float>(options.start.value_or(1)), source, error, status)) {
        std::fprintf(stderr, "vesk-render: %s\n", error.c_str());
        return status;
    }
    std::fprintf(stderr, "vesk-render: %s: rendering is not built yet\n", output.c_str());
    return kExitFailed;
}

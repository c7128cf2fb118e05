// Vesk 3D Animation: opens the document named on the command line, as the program does at
// start-up, without a window, and prints the project tree that results and what its models
// hold; with --at, what its materials give at that point and frame.
#include "MaterialReport.h"
#include "ModelReport.h"
#include "ObjectTreeText.h"

#include "app/CommandLineDocument.h"
#include "app/EngineSeams.h"
#include "app/Project.h"
#include "foundation/NumberText.h"
#include "foundation/Vector.h"
#include "platform/HeadlessHost.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

struct Options {
    const char* file = nullptr;
    float frame = 1;
    std::optional<Vec3> at;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--print") == 0)
            continue;
        if (std::strcmp(arg, "--frame") == 0 && i + 1 < argc) {
            options.frame = ParseDecimalFloat(argv[++i]);
        } else if (std::strcmp(arg, "--at") == 0 && i + 1 < argc) {
            Vec3 point;
            if (!ParsePoint(argv[++i], point))
                return false;
            options.at = point;
        } else if (!options.file && arg[0] != '-') {
            options.file = arg;
        } else {
            return false;
        }
    }
    return options.file != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--print] [--frame F] [--at X,Y,Z] FILE\n",
                     argc > 0 ? argv[0] : "vesk");
        return 2;
    }
    InstallEngineSeams();
    HeadlessHost host;
    host.SetEchoToStderr(true);
    InstallHostServices(&host);

    int status = 1;
    if (OpenCommandLineDocument(options.file)) {
        if (Project* project = GetCurrentProject()) {
            std::fputs(ObjectTreeText(*project).c_str(), stdout);
            std::fputs(ModelReport(*project).c_str(), stdout);
            if (options.at)
                std::fputs(MaterialReport(*project, options.frame, *options.at).c_str(), stdout);
        }
        status = 0;
    }
    delete GetCurrentProject();
    InstallHostServices(nullptr);
    return status;
}

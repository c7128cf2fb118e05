// `vesk --print`: opens the document named on the command line, as the program does at start-up,
// without a window, and prints the project tree that results, what its models and actions hold
// and, with --frame and --at, the state at that frame and what the materials give at that point.
#include "PrintReport.h"

#include "PrintOptions.h"
#include "ProjectReport.h"
#include "Usage.h"

#include "app/CommandLineDocument.h"
#include "app/EngineSeams.h"
#include "app/Project.h"
#include "images/MissingImages.h"
#include "platform/HeadlessHost.h"

#include <clocale>
#include <cstdio>

int RunPrintReport(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    PrintOptions options;
    std::string error;
    if (!ParsePrintOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        PrintUsage(stderr, argc > 0 ? argv[0] : "vesk");
        return 2;
    }
    InstallEngineSeams();
    HeadlessHost host;
    host.SetEchoToStderr(true);
    InstallHostServices(&host);

    int status = 1;
    if (OpenCommandLineDocument(options.file.c_str())) {
        if (Project* project = GetCurrentProject()) {
            // The maps stay in the report; what they cannot show is said apart from it.
            for (const std::string& line : MissingImageLines(*project))
                std::fprintf(stderr, "%s\n", line.c_str());
            std::fputs(ProjectReport(*project, options).c_str(), stdout);
        }
        status = 0;
    }
    delete GetCurrentProject();
    InstallHostServices(nullptr);
    return status;
}

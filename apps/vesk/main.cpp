// Vesk 3D Animation: with --print the report of a document without a window; otherwise the
// desktop program, which this one hands its command line over to. The report's program links
// neither the widget toolkit nor the codec libraries, whose loading alone took longer than
// reading a large model.
#include "DesktopHandOver.h"
#include "PrintReport.h"
#include "Usage.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        PrintUsage(stdout, argv[0]);
        return 0;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print") == 0) {
            try {
                return RunPrintReport(argc, argv);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
                return 1;
            }
        }
    return HandOverToDesktop(argv);
}

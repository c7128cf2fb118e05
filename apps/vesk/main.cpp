// Vesk 3D Animation: opens the document named on the command line, as the program does at
// start-up, without a window, and prints the project tree that results and what its models
// hold.
#include "ModelReport.h"
#include "ObjectTreeText.h"

#include "app/CommandLineDocument.h"
#include "app/EngineSeams.h"
#include "app/Project.h"
#include "platform/HeadlessHost.h"

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argc > 0 ? argv[0] : "vesk");
        return 2;
    }
    InstallEngineSeams();
    HeadlessHost host;
    host.SetEchoToStderr(true);
    InstallHostServices(&host);

    int status = 1;
    if (OpenCommandLineDocument(argv[1])) {
        if (Project* project = GetCurrentProject()) {
            std::fputs(ObjectTreeText(*project).c_str(), stdout);
            std::fputs(ModelReport(*project).c_str(), stdout);
        }
        status = 0;
    }
    delete GetCurrentProject();
    InstallHostServices(nullptr);
    return status;
}

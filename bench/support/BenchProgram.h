// The whole program started in-process off screen on a document, as automation starts it: no
// tip, every question answered No, no key or button held, a profile in a scratch folder of its
// own, and the main frame shown at 1600 x 1000.
#pragma once

#include "shell/core/COstrelApp.h"
#include "shell/core/DesktopHost.h"

#include <QApplication>
#include <QString>

#include <memory>
#include <string>

struct BenchProgram {
    // The application object as `name` and the scratch folder "vesk-bench-<name>-<pid>".
    explicit BenchProgram(const char* name);
    // Starts the program on `document`; false when it did not start.
    bool Start(const std::string& document);

    std::string programName;
    int argc = 1;
    char* argv[2] = {};
    std::unique_ptr<QApplication> application;
    QString folder;
    std::unique_ptr<DesktopHost> host;
    std::unique_ptr<COstrelApp> app;
};

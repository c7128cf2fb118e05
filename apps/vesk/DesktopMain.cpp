// The desktop program: the main window, or with --screenshot a picture of it. `vesk` starts it
// with the user's command line, so it is run as "vesk" and its messages name that.
#include "DesktopOptions.h"
#include "DesktopRun.h"
#include "Usage.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

// Leaks the system's font and platform libraries keep until exit are theirs, not ours (on a
// display, the message bus library's too); the leak checker reads this before main runs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libqoffscreen\nleak:libQt6Gui\nleak:libdbus-1\n";
}

int main(int argc, char** argv) {
    // Past a file size limit a write fails (EFBIG) instead of ending the program: the save
    // fails, says so, and leaves the document marked and the file on disk as it was.
    std::signal(SIGXFSZ, SIG_IGN);
    DesktopOptions options;
    std::string error;
    if (!ParseDesktopOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    try {
        return RunDesktop(options, argc, argv);
    } catch (const std::exception& error) {
        // Thrown outside the event loop, whose edge catches what its handlers throw: start-up
        // or shut-down cannot go on.
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}

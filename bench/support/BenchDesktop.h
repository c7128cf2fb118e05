// The desktop program started in-process for the benchmarks that run real widgets off screen:
// the application object, an in-memory profile, the program's object with its display driver,
// and, for those that need it, the main frame.
#pragma once

#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "platform/Profile.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>

#include <memory>
#include <string>

struct BenchDesktop {
    // Where the program's settings come from before the driver starts.
    enum class Settings {
        DefaultScheme, // only the colour scheme's defaults, as a fresh profile has them
        Preferences,   // the program's preferences read from the profile, limits included
    };

    // Starts the off-screen application as `programName`, installs the profile and the program
    // and starts the display driver.
    BenchDesktop(const char* programName, Settings settings);

    // Loads the main frame and shows it at `width` x `height`.
    void ShowMainFrame(int width, int height);

    std::string programName;
    int argc = 1;
    char* argv[2] = {};
    std::unique_ptr<QApplication> application;
    MemoryProfile profile;
    CVeskApp app;
    D3DGADriver driver;
    std::unique_ptr<CMainFrame> main;
};

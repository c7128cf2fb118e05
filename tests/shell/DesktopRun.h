// One run of the desktop program off screen with a settings file of the test's choosing: made
// by StartDesktop, closed and shut down by EndDesktop, as a user's session would be.
#pragma once

#include "shell/core/COstrelApp.h"
#include "shell/core/DesktopHost.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

struct DesktopRun {
    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    CMainFrame& Frame() const { return *app->MainFrame(); }
};

inline std::unique_ptr<DesktopRun> StartDesktop(const QString& profilePath) {
    auto run = std::make_unique<DesktopRun>();
    run->host.ScriptKeyState(false, false, false, false, false);
    run->app = std::make_unique<COstrelApp>(run->host);
    COstrelApp::StartOptions options;
    options.profilePath = profilePath;
    // No tip of the day waits for a user: these runs test other things.
    options.automation = true;
    EXPECT_TRUE(run->app->InitInstance(options));
    return run;
}

inline void EndDesktop(std::unique_ptr<DesktopRun> run) {
    if (run->app->MainFrame())
        run->app->MainFrame()->close();
    run->app->ExitInstance();
    run.reset();
}

// The in-process desktop that the widget benchmarks share.
#include "BenchDesktop.h"

#include "app/SchemeItems.h"

#include <cstdlib>

namespace {

// The main frame's menu and bars.
constexpr int kMainFrameResource = 104;

} // namespace

BenchDesktop::BenchDesktop(const char* name, Settings settings) : programName(name) {
    // Qt picks its platform when the application object is constructed, so this must come first.
    // The final 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps using argc and argv, so programName must stay unchanged while it lives.
    argv[0] = programName.data();
    application = std::make_unique<QApplication>(argc, argv);
    InstallProfile(&profile);
    InstallApp(&app);
    if (settings == Settings::Preferences)
        app.LoadPreferences();
    else
        FillDefaultSchemeItems();
    driver.ResetDefaults();
    driver.Initialize();
    app.Driver = &driver;
}

void BenchDesktop::ShowMainFrame(int width, int height) {
    main = std::make_unique<CMainFrame>();
    main->LoadFrame(kMainFrameResource);
    main->resize(width, height);
    main->show();
}

// Running the desktop program.
#include "DesktopRun.h"

#include "app/EngineSeams.h"
#include "app/ui/core/COstrelApp.h"
#include "app/ui/core/DesktopHost.h"
#include "app/ui/frame/CMainFrame.h"

#include <QApplication>
#include <QPixmap>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kScreenshotWidth = 1280;
constexpr int kScreenshotHeight = 800;

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Writes a picture of the window as the user would see it once the program is idle, then closes
// the window the usual way, so that the settings are written as after any run. The window leaves
// the screen for the picture: a window manager would otherwise decide its size and place.
bool TakeScreenshot(CMainFrame& frame, const QString& path) {
    frame.hide();
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.showNormal();
    frame.resize(kScreenshotWidth, kScreenshotHeight);
    QApplication::processEvents();
    // The buttons and panes take their commands' states when the event loop goes idle, which a
    // run that never waits for the user does not reach by itself.
    frame.UpdateCommandUI();
    QApplication::processEvents();
    const QPixmap picture = frame.grab();
    const bool saved = picture.width() == kScreenshotWidth &&
                       picture.height() == kScreenshotHeight && picture.save(path, "PNG");
    if (!saved)
        std::fprintf(stderr, "cannot write the screenshot %s\n", path.toLocal8Bit().constData());
    frame.close();
    return saved;
}

} // namespace

int RunDesktop(const DesktopOptions& options, int argc, char** argv) {
    const bool screenshot = !options.screenshot.empty();
    if (screenshot && !HasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // Files are read and written with the C library's number formats.
    std::setlocale(LC_ALL, "C");
    InstallEngineSeams();

    DesktopHost host;
    host.SetAnswerNoToEverything(screenshot);
    int status = 0;
    {
        COstrelApp app(host);
        COstrelApp::StartOptions start;
        start.profilePath = QString::fromStdString(options.profile);
        start.document = options.document;
        start.automation = screenshot;
        if (!app.InitInstance(start))
            return 1;
        if (screenshot) {
            if (!TakeScreenshot(*app.MainFrame(), QString::fromStdString(options.screenshot)))
                status = 1;
        } else {
            QApplication::exec();
        }
        const int exitCode = app.ExitInstance();
        if (status == 0)
            status = exitCode;
    }
    return status;
}

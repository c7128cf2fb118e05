// Running the desktop program.
#include "DesktopRun.h"

#include "ControlFolder.h"
#include "StateReport.h"
#include "app/EngineSeams.h"
#include "app/Project.h"
#include "desktop/DesktopEditors.h"
#include "framework/GuardedApplication.h"
#include "framework/ViewWindow.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CVeskEdit.h"

#include <QApplication>
#include <QMouseEvent>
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

// The window leaves the screen at the picture's size: a window manager would otherwise decide
// its size and place. Windows opened afterwards are laid out in it as the picture shows them.
void SizeForScreenshot(CMainFrame& frame) {
    frame.hide();
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.showNormal();
    frame.resize(kScreenshotWidth, kScreenshotHeight);
    QApplication::processEvents();
}

// Writes a picture of the window as the user would see it once the program is idle, then closes
// the window the usual way, so that the settings are written as after any run.
bool TakeScreenshot(CMainFrame& frame, const QString& path) {
    QApplication::processEvents();
    // Windows closed meanwhile (a project reopened at start-up closes the windows of the one
    // before) go when the event loop next runs, which these runs never reach by themselves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

// The first object below the project, depth first, whose tree path (StateReport's) names it,
// letters compared without regard to case.
VeskObject* FindObjectByTreePath(VeskObject* first, const String& path) {
    for (VeskObject* object = first; object; object = object->GetNextSibling()) {
        if (path.Equals(ReportPath(*object).c_str()))
            return object;
        if (VeskObject* found = FindObjectByTreePath(object->GetFirstChild(), path))
            return found;
    }
    return nullptr;
}

// Opens the window of the object at the path; false, with a message, when there is none.
bool OpenEditWindow(const std::string& path) {
    Project* project = GetCurrentProject();
    VeskObject* object =
        project ? FindObjectByTreePath(project->GetFirstChild(), path.c_str()) : nullptr;
    if (!object) {
        std::fprintf(stderr, "no object at %s\n", path.c_str());
        return false;
    }
    if (!object->OpenDocument()) {
        std::fprintf(stderr, "no window for %s\n", path.c_str());
        return false;
    }
    return true;
}

// The frame as a user types it into the Frame bar: the active window's document goes to it when
// the edit loses the focus.
void TypeFrame(CMainFrame& frame, const std::string& text) {
    frame.GetFrameBar().Edit().setText(QString::fromStdString(text));
    frame.SendNotify(kCommandFrameNumber, kNotifyKillFocus);
    QApplication::processEvents();
}

// Each command runs on the active view, then each click goes to its client area; false, with a
// message, for a command no one handles or a point outside the view.
bool DriveActiveView(CMainFrame& frame, const DesktopOptions& options) {
    if (options.commands.empty() && options.clicks.empty())
        return true;
    CVeskView* view = ActiveVeskView();
    ViewWindow* window = view ? view->GetViewWindow() : nullptr;
    if (!window) {
        std::fprintf(stderr, "no active view for --command or --click\n");
        return false;
    }
    for (int id : options.commands) {
        if (!frame.Route().Dispatch(id)) {
            std::fprintf(stderr, "unknown command %d\n", id);
            return false;
        }
        QApplication::processEvents();
    }
    for (const auto& [x, y] : options.clicks) {
        if (x < 0 || y < 0 || x >= window->width() || y >= window->height()) {
            std::fprintf(stderr, "%d,%d lies outside the view (%d x %d)\n", x, y, window->width(),
                         window->height());
            return false;
        }
        const QPointF at(x, y);
        const QPointF global = window->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(window, &release);
        QApplication::processEvents();
    }
    return true;
}

} // namespace

int RunDesktop(const DesktopOptions& options, int argc, char** argv) {
    const bool screenshot = !options.screenshot.empty();
    if (screenshot && !HasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    GuardedApplication application(argc, argv);
    // Files are read and written with the C library's number formats.
    std::setlocale(LC_ALL, "C");
    InstallEngineSeams();
    InstallDesktopEditors();
    // Answers a test that drives the program from outside, from the first question on.
    const ControlFolder control;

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
        if (screenshot)
            SizeForScreenshot(*app.MainFrame());
        if (!options.edit.empty() && !OpenEditWindow(options.edit))
            status = 1;
        if (status == 0 && !options.frame.empty())
            TypeFrame(*app.MainFrame(), options.frame);
        if (status == 0 && !DriveActiveView(*app.MainFrame(), options))
            status = 1;
        if (screenshot) {
            if (status == 0 &&
                !TakeScreenshot(*app.MainFrame(), QString::fromStdString(options.screenshot)))
                status = 1;
        } else if (status == 0) {
            QApplication::exec();
        }
        const int exitCode = app.ExitInstance();
        if (status == 0)
            status = exitCode;
    }
    return status;
}

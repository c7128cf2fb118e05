// The desktop program run as the user runs it: a picture of its main window with the example
// project open, taken with a settings file of its own in the build folder, off screen and, where
// a virtual display is installed, on one with a window manager.
#include "QuietStartProfile.h"
#include "TestSupport.h"

#include "BuildOutputs.h"
#include "VirtualDisplay.h"
#include "app/SchemeItems.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/DesktopHost.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/TreeImageList.h"

#include <QAction>
#include <QMdiArea>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

// Runs the program for a picture of `document`, with `options` before it; the picture, or a null
// image when it failed.
QImage ScreenshotOf(const fs::path& folder, const fs::path& document,
                    const std::vector<std::string>& launcher = {},
                    const std::vector<std::string>& options = {},
                    const std::string& profile = {}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (!profile.empty())
        WriteWholeFile(folder / "profile.ini", profile);
    const fs::path picture = folder / "Window.png";
    std::vector<std::string> arguments = launcher;
    for (const std::string& argument :
         {std::string(VeskProgramFile()), std::string("--screenshot"), picture.string(),
          std::string("--profile"), (folder / "profile.ini").string()})
        arguments.push_back(argument);
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(document.string());
    bool ok = false;
    RunProgram(arguments, ok);
    if (!ok)
        return {};
    return QImage(QString::fromStdString(picture.string()));
}

// True when the picture's opaque pixels appear, exactly, somewhere in the image.
bool ImageShowsPicture(const QImage& image, const QImage& picture) {
    const QImage where = image.convertToFormat(QImage::Format_ARGB32);
    const QImage what = picture.convertToFormat(QImage::Format_ARGB32);
    for (int top = 0; top + what.height() <= where.height(); ++top)
        for (int left = 0; left + what.width() <= where.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < what.height(); ++y)
                for (int x = 0; same && x < what.width(); ++x)
                    if (qAlpha(what.pixel(x, y)) == 255)
                        same = (where.pixel(left + x, top + y) | 0xff000000) == what.pixel(x, y);
            if (same)
                return true;
        }
    return false;
}

// The main window of this process with the same document open, at the picture's size and with
// its buttons brought up to date as the idle loop does.
struct LiveWindow {
    explicit LiveWindow(const fs::path& document, const fs::path& profile) {
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions start;
        start.profilePath = QString::fromStdString(profile.string());
        WithoutTipAtStartUp(start.profilePath);
        start.document = document.string();
        started = app->InitInstance(start);
        if (!started)
            return;
        CMainFrame& frame = *app->MainFrame();
        frame.resize(1280, 800);
        QApplication::processEvents();
        frame.UpdateCommandUI();
        QApplication::processEvents();
        picture = frame.grab().toImage();
    }
    ~LiveWindow() {
        if (started)
            app->MainFrame()->close();
        app->ExitInstance();
    }
    QRect InWindow(const QWidget& widget) const {
        return QRect(widget.mapTo(app->MainFrame(), QPoint(0, 0)), widget.size());
    }

    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    bool started = false;
    QImage picture;
};

// A model named on the command line opens in a window of a new project, which the project
// reloaded at start-up then closes: the picture shows the document area as the live program
// does, without the window.
TEST(DesktopProgramTest, TheScreenshotLeavesOutWindowsClosedAtStartUp) {
    ScratchFolder files;
    for (const auto& entry : fs::directory_iterator(ExamplePath("")))
        fs::copy(entry.path(), files.Path() / entry.path().filename());
    fs::copy(files.Path() / "Box.mdl", files.Path() / "Crate.mdl");
    const fs::path output = fs::path(TestOutputFolder()) / "screenshot-reloaded";
    fs::remove_all(output);
    fs::create_directories(output);
    WriteWholeFile(output / "profile.ini",
                   "[General]\nLast%20Project=" + (files.Path() / "Studio.prj").string() + "\n");
    const fs::path picture = output / "Window.png";
    bool ok = false;
    RunProgram({std::string(VeskProgramFile()), "--screenshot", picture.string(), "--profile",
                (output / "profile.ini").string(), (files.Path() / "Crate.mdl").string()},
               ok);
    ASSERT_TRUE(ok);
    const QImage image(QString::fromStdString(picture.string()));
    ASSERT_FALSE(image.isNull());

    ScratchFolder folder;
    LiveWindow live(files.Path() / "Studio.prj", folder / "profile.ini");
    ASSERT_TRUE(live.started);
    ASSERT_TRUE(live.app->MainFrame()->ChildFrames().empty());
    const QRect area = live.InWindow(*live.app->MainFrame()->MdiArea());
    EXPECT_EQ(image.convertToFormat(live.picture.format()).copy(area), live.picture.copy(area));
}

TEST(DesktopProgramTest, TheScreenshotShowsTheWindowAsTheLiveWindowLooks) {
    const fs::path output = fs::path(TestOutputFolder()) / "screenshot";
    const QImage image = ScreenshotOf(output, ExamplePath("Studio.prj"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1280);
    EXPECT_EQ(image.height(), 800);
    // It closed the usual way: the project it had open is the one the next start reopens.
    EXPECT_NE(ReadWholeFile(output / "profile.ini").find("Studio.prj"), std::string::npos);

    ScratchFolder folder;
    LiveWindow live(ExamplePath("Studio.prj"), folder / "profile.ini");
    ASSERT_TRUE(live.started);
    ASSERT_EQ(live.picture.size(), image.size());
    const QImage picture = image.convertToFormat(live.picture.format());
    CMainFrame& frame = *live.app->MainFrame();
    int disabled = 0;
    for (CToolBar* bar : frame.ToolBars()) {
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            if (action->isSeparator() || !button)
                continue;
            disabled += action->isEnabled() ? 0 : 1;
            const QRect box = live.InWindow(*button);
            EXPECT_EQ(picture.copy(box), live.picture.copy(box)) << action->data().toInt();
        }
    }
    EXPECT_GT(disabled, 0); // Cut, Copy, Paste, Undo and Redo with no document window
    const QRect status = live.InWindow(frame.StatusBar());
    EXPECT_EQ(picture.copy(status), live.picture.copy(status));
    EXPECT_EQ(frame.StatusBar().GetPaneText(0), "For Help, press F1");
    // The project tree shows its items' pictures: the project's and its definitions' of a
    // camera, a light and a null object.
    ASSERT_TRUE(GetProjectTree() && GetTreeImageList());
    const QImage tree = picture.copy(live.InWindow(*GetProjectTree()));
    for (int image : {24, 20, 21, 22})
        EXPECT_TRUE(ImageShowsPicture(tree, GetTreeImageList()->GetImage(image))) << image;
}

TEST(DesktopProgramTest, TheScreenshotShowsTheMaterialWindowsAProjectRecorded) {
    // Overlapping windows, as the project placed them: a workbook would show only the last.
    const QImage image = ScreenshotOf(fs::path(TestOutputFolder()) / "screenshot-materials",
                                      TestDataPath("app/MaterialWindows.prj"), {}, {},
                                      "[General]\nWorkbook%20Mode=0\n");
    ASSERT_FALSE(image.isNull());
    // The Plain material's window shows its preview: one dark red, its diffuse red alone, over
    // what the windows reopened after it leave uncovered.
    std::map<QRgb, int> reds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0)
                ++reds[pixel];
        }
    int mostOfOneRed = 0;
    for (const auto& [red, count] : reds)
        mostOfOneRed = std::max(mostOfOneRed, count);
    EXPECT_GE(mostOfOneRed, 500);
}

TEST(DesktopProgramTest, EditOpensTheChannelWindowOfATreePathForTheScreenshot) {
    const QImage image = ScreenshotOf(fs::path(TestOutputFolder()) / "screenshot-channel",
                                      ExamplePath("Studio.prj"), {}, {"--edit", "Lift/Lid"});
    ASSERT_FALSE(image.isNull());
    // The graph shows its grid and Lid's curve, in the default scheme's colours, over its
    // background.
    FillDefaultSchemeItems();
    auto schemeRgb = [](int item) {
        const std::uint32_t colour = SchemeItemTable()[item].colour;
        return qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
    };
    const QRgb background = schemeRgb(kSchemeBackground), grid = schemeRgb(kSchemeGrid);
    const QRgb objects = schemeRgb(kSchemeObjects);
    const QRgb curve =
        qRgb((qRed(background) + qRed(objects)) / 2, (qGreen(background) + qGreen(objects)) / 2,
             (qBlue(background) + qBlue(objects)) / 2);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    EXPECT_GT(counts[background], 10000);
    EXPECT_GT(counts[grid], 1000);
    EXPECT_GT(counts[curve], 200);

    bool ok = true;
    const fs::path folder = fs::path(TestOutputFolder()) / "screenshot-channel";
    RunProgram({VeskProgramFile(), "--screenshot", (folder / "Bad.png").string(), "--profile",
                (folder / "profile.ini").string(), "--edit", "Lift/Nothing",
                ExamplePath("Studio.prj").string()},
               ok);
    EXPECT_FALSE(ok);
}

TEST(DesktopProgramTest, TheScreenshotWorksOnAVirtualDisplayWithAWindowManager) {
    const VirtualDisplay display;
    if (!display.SkipReason().empty())
        GTEST_SKIP() << display.SkipReason();
    ASSERT_TRUE(display.Ready()) << "the virtual display did not start";
    const QImage image =
        ScreenshotOf(fs::path(TestOutputFolder()) / "screenshot-x11", ExamplePath("Studio.prj"),
                     {"/usr/bin/env", "-u", "QT_QPA_PLATFORM", "DISPLAY=" + display.Name()});
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1280, 800));
}

} // namespace

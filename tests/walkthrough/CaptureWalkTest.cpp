// Closing the program through the window manager while a motion capture runs: Alt+F4 in the
// middle of the network tracker's stream leaves the window, the project and the capture as
// they were, the status bar saying that the close waits and that Escape ends the capture; a
// keypad key typed during the capture turns the view once it ends; Escape ends the capture, and
// the close asked for comes then, after "Save changes?", with the program ending cleanly.
#include "Walk.h"

#include "BuildOutputs.h"
#include "TestSupport.h"
#include "app/ShortcutFile.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Waits a few seconds for the stand-in's log to hold `line`.
bool LogShows(const std::filesystem::path& log, const std::string& line, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    do {
        if (ReadWholeFile(log).find(line + "\n") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

constexpr int kCaptureSequenceCommand = 146;
constexpr int kBackViewCommand = 32822;
constexpr std::uint16_t kVirtualKeyF12 = 0x7b;
constexpr std::uint16_t kVirtualKeyNumpad8 = 0x68;

// The arm of tests/data/capture in a project with an empty action; settings that pick the
// network tracker at 127.0.0.2 on `port`, F12 for Capture Sequence, which no menu offers, and the
// keypad's 8 for the view from the back, as by default.
void WriteCaptureSetting(const std::filesystem::path& folder, int port) {
    for (const char* name : {"Arm.mdl", "Arm.ca2"})
        std::filesystem::copy_file(TestDataPath(std::string("capture/") + name), folder / name);
    WriteWholeFile(folder / "Captures.prj",
                   "[PROJECT]\n[MATERIALS]\n[ENDMATERIALS]\n[OBJECTS]\n[FIGURE]\nName=Arm.mdl\n"
                   "[ENDFIGURE]\n[ENDOBJECTS]\n[ACTIONS]\n[ACTION]\nName=Action1\n"
                   "Embedded=TRUE\nFrames=30\nDefaultFigure=Arm\n[ENDACTION]\n[ENDACTIONS]\n"
                   "[ENDPROJECT]\n");
    WriteWholeFile(folder / "profile.ini",
                   "[Tip]\nStartUp=1\n\n[Action%20Document%20Prefs]\nCapture%20Driver=UltraTrak\n"
                   "Capture%20Rate=30\nUltraTrak%20Address=127.0.0.2\n");
    WriteWholeFile(folder / "Devices.ini",
                   "[Action Document Prefs]\nUltraTrak Port=" + std::to_string(port) + "\n");
    ASSERT_TRUE(WriteShortcutFile((folder / kShortcutFileName).string(),
                                  {{kShortcutVirtualKey, kVirtualKeyF12, kCaptureSequenceCommand},
                                   {kShortcutVirtualKey, kVirtualKeyNumpad8, kBackViewCommand}}));
}

TEST(CaptureWalkTest, AltF4DuringACaptureWaitsForTheCaptureToEnd) {
    ScratchFolder folder;
    const int port = FreeUdpPort();
    ASSERT_NO_FATAL_FAILURE(WriteCaptureSetting(folder.Path(), port));
    Walk walk("capture",
              {"--profile", (folder / "profile.ini").string(), (folder / "Captures.prj").string()});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    // A stream of five frames a second for a minute at most.
    const std::filesystem::path trackerLog = folder / "tracker.log";
    BackgroundProgram tracker({TrackerSimFile(), "--address", "127.0.0.2", "--port",
                               std::to_string(port), "--frames",
                               TestDataPath("capture/ArmStream.dat").string(), "--rate", "5",
                               "--repeat", "60", "--limit", "60"},
                              trackerLog.string());
    ASSERT_TRUE(LogShows(trackerLog, "READY"));

    walk.Step("open the action");
    for (const char* folder : {"Captures", "Captures/Actions"}) {
        ASSERT_TRUE(walk.Click("tree", folder));
        ASSERT_TRUE(walk.Key("Right"));
    }
    ASSERT_TRUE(walk.DoubleClick("tree", "Captures/Actions/Action1"));
    const std::optional<ScreenWidget> view = walk.View("Action1");
    ASSERT_TRUE(view);
    // The keys go to the view from here on.
    walk.Input().Click(view->rect.center());
    ASSERT_TRUE(walk.Settle());
    EXPECT_EQ(walk.View("Action1")->key.find("[Back]"), std::string::npos);
    walk.Picture();

    walk.Step("start the capture");
    ASSERT_TRUE(walk.Key("F12"));
    ASSERT_TRUE(LogShows(trackerLog, "[RUN]"));

    // Typed before the close is asked: the Alt of Alt+F4 reaches the program too, and once the
    // capture ends, Alt pressed and let go alone takes the keys to the menu bar.
    walk.Step("a keypad key while it runs waits for its end");
    ASSERT_TRUE(walk.Key("KP_Up"));
    EXPECT_EQ(walk.View("Action1")->key.find("[Back]"), std::string::npos);

    walk.Step("Alt+F4 while it runs");
    ASSERT_TRUE(walk.Key("F4", {"Alt_L"}));
    // Long enough for a close to have gone through: the window, the stream and the program stay.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(walk.Settle());
    walk.Picture();
    const ScreenGeometry whileCapturing = walk.Geometry();
    EXPECT_TRUE(whileCapturing.FindPrefix("window", "Vesk 3D Animation - Captures"));
    // No question of the close: the message box's caption is the program's title alone.
    EXPECT_FALSE(whileCapturing.Find("window", "Vesk 3D Animation"));
    EXPECT_TRUE(walk.View("Action1"));
    EXPECT_EQ(ReadWholeFile(trackerLog).find("[STOP]"), std::string::npos);
    const ScreenWidget* pane = whileCapturing.Find("status", "0");
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->text,
              "The program closes once the motion capture ends: press Escape to end it.");

    walk.Step("Escape ends the capture, the key turns the view, then the close comes");
    ASSERT_TRUE(walk.Key("Escape"));
    EXPECT_TRUE(LogShows(trackerLog, "[STOP]"));
    const std::optional<ScreenWidget> question = walk.WaitForDialog();
    ASSERT_TRUE(question);
    EXPECT_FALSE(walk.WaitForViewTitle("Action1", " [Back]", true).empty());
    walk.Picture();
    const ScreenGeometry shown = walk.Geometry();
    const ScreenWidget* no = shown.Find("button", "No");
    ASSERT_TRUE(no) << question->key;
    walk.Input().Click(no->Center());
    EXPECT_EQ(walk.WaitForExit(30), "exited with status 0");
    EXPECT_EQ(walk.ProgramOutput().find("Sanitizer"), std::string::npos) << walk.ProgramOutput();
}

} // namespace

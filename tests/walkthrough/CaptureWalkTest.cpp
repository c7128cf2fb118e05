// A motion capture over the network tracker's stand-in, as a person ends it. Closing the program
// through the window manager while it runs: Alt+F4 in the middle of the stream leaves the window,
// the project and the capture as they were, the status bar saying that the close waits and that
// Escape ends the capture; a keypad key typed during the capture turns the view once it ends;
// Escape ends the capture, and the close asked for comes then, after "Save changes?", with the
// program ending cleanly. The capture key pressed twice captures once; a click on the menu bar
// during a capture opens its menu once the capture ends.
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
constexpr std::uint16_t kVirtualKeyF9 = 0x78;
constexpr std::uint16_t kVirtualKeyF12 = 0x7b;
constexpr std::uint16_t kVirtualKeyNumpad8 = 0x68;

// F12 for Capture Sequence, which no menu offers, and the keypad's 8 for the view from the back,
// as by default.
const std::vector<ShortcutRecord> kF12Captures = {
    {kShortcutVirtualKey, kVirtualKeyF12, kCaptureSequenceCommand},
    {kShortcutVirtualKey, kVirtualKeyNumpad8, kBackViewCommand}};
// Ctrl+Shift+F9 for Capture Sequence.
const std::vector<ShortcutRecord> kControlShiftF9Captures = {
    {kShortcutVirtualKey | kShortcutShift | kShortcutControl, kVirtualKeyF9,
     kCaptureSequenceCommand}};

// The arm of tests/data/capture in a project with an empty action; settings that pick the
// network tracker at 127.0.0.2 on `port`, and the keys `shortcuts`.
void WriteCaptureSetting(const std::filesystem::path& folder, int port,
                         const std::vector<ShortcutRecord>& shortcuts) {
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
    ASSERT_TRUE(WriteShortcutFile((folder / kShortcutFileName).string(), shortcuts));
}

// The stand-in's arguments: a stream of five frames a second for a minute at most; with
// `afterStop`, it listens that many seconds after "[STOP]".
std::vector<std::string> TrackerArguments(int port, const std::string& afterStop = "0") {
    return {TrackerSimFile(),
            "--address",
            "127.0.0.2",
            "--port",
            std::to_string(port),
            "--frames",
            TestDataPath("capture/ArmStream.dat").string(),
            "--rate",
            "5",
            "--repeat",
            "60",
            "--limit",
            "60",
            "--after-stop",
            afterStop};
}

// Opens Action1's window from the project tree and gives its view the keys.
void OpenTheAction(Walk& walk) {
    for (const char* folder : {"Captures", "Captures/Actions"}) {
        ASSERT_TRUE(walk.Click("tree", folder));
        ASSERT_TRUE(walk.Key("Right"));
    }
    ASSERT_TRUE(walk.DoubleClick("tree", "Captures/Actions/Action1"));
    const std::optional<ScreenWidget> view = walk.View("Action1");
    ASSERT_TRUE(view);
    walk.Input().Click(view->rect.center());
    ASSERT_TRUE(walk.Settle());
}

TEST(CaptureWalkTest, AltF4DuringACaptureWaitsForTheCaptureToEnd) {
    ScratchFolder folder;
    const int port = FreeUdpPort();
    ASSERT_NO_FATAL_FAILURE(WriteCaptureSetting(folder.Path(), port, kF12Captures));
    Walk walk("capture",
              {"--profile", (folder / "profile.ini").string(), (folder / "Captures.prj").string()});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::filesystem::path trackerLog = folder / "tracker.log";
    BackgroundProgram tracker(TrackerArguments(port), trackerLog.string());
    ASSERT_TRUE(LogShows(trackerLog, "READY"));

    walk.Step("open the action");
    ASSERT_NO_FATAL_FAILURE(OpenTheAction(walk));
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
    // The close went through once the status bar answers it: the window, the stream and the
    // program stay.
    const std::string closeAnswer =
        "The program closes once the motion capture ends: press Escape to end it.";
    const auto answered = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const ScreenGeometry shown = walk.Geometry();
        const ScreenWidget* status = shown.Find("status", "0");
        if ((status && status->text == closeAnswer) || std::chrono::steady_clock::now() > answered)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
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
    EXPECT_EQ(pane->text, closeAnswer);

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

// Ctrl+Shift+F9 pressed twice within 50 ms (a double press; a key held down repeats the same
// way), Escape at 2 s: one capture, its port let go at its end. The second press waited for the
// first capture to end and then started none: a second capture would have told the stand-in
// "[RUN]" within milliseconds and held the port until the tracker had been quiet for 2 s.
TEST(CaptureWalkTest, ACaptureKeyPressedTwiceCapturesOnce) {
    ScratchFolder folder;
    const int port = FreeUdpPort();
    ASSERT_NO_FATAL_FAILURE(WriteCaptureSetting(folder.Path(), port, kControlShiftF9Captures));
    Walk walk("capture-key-twice",
              {"--profile", (folder / "profile.ini").string(), (folder / "Captures.prj").string()});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::filesystem::path trackerLog = folder / "tracker.log";
    BackgroundProgram tracker(TrackerArguments(port, "5"), trackerLog.string());
    ASSERT_TRUE(LogShows(trackerLog, "READY"));

    walk.Step("open the action");
    ASSERT_NO_FATAL_FAILURE(OpenTheAction(walk));

    walk.Step("the capture key twice within 50 ms");
    XSession& input = walk.Input();
    input.KeyDown("Control_L");
    input.KeyDown("Shift_L");
    const auto pressed = std::chrono::steady_clock::now();
    // Each event waits 15 ms for the last: the second press comes 30 ms after the first.
    for (int press = 0; press < 2; ++press) {
        input.KeyDown("F9");
        input.KeyUp("F9");
    }
    input.KeyUp("Shift_L");
    input.KeyUp("Control_L");
    ASSERT_TRUE(LogShows(trackerLog, "[RUN]"));

    walk.Step("Escape at 2 s");
    std::this_thread::sleep_until(pressed + std::chrono::seconds(2));
    input.Tap("Escape");
    ASSERT_TRUE(LogShows(trackerLog, "[STOP]"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(walk.Settle());
    walk.Picture();
    EXPECT_EQ(ReadWholeFile(trackerLog), "READY\n[RUN]\n[STOP]\n");
    EXPECT_FALSE(UdpPortHeldOnEveryAddress(port));
    const ScreenGeometry shown = walk.Geometry();
    // No message of a capture that went quiet: its box's caption is the program's title alone.
    EXPECT_FALSE(shown.Find("window", "Vesk 3D Animation"));
    const ScreenWidget* pane = shown.Find("status", "0");
    ASSERT_TRUE(pane);
    EXPECT_NE(pane->text, "Capturing Sequence");
}

// A click on the menu bar while a capture runs waits for the capture to end: once Escape ended
// it, the menu clicked is open, and it works: File > Exit ends the program after "Save changes?".
TEST(CaptureWalkTest, AMenuClickedDuringACaptureOpensOnceItEnds) {
    ScratchFolder folder;
    const int port = FreeUdpPort();
    ASSERT_NO_FATAL_FAILURE(WriteCaptureSetting(folder.Path(), port, kControlShiftF9Captures));
    Walk walk("capture-menu-click",
              {"--profile", (folder / "profile.ini").string(), (folder / "Captures.prj").string()});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::filesystem::path trackerLog = folder / "tracker.log";
    BackgroundProgram tracker(TrackerArguments(port), trackerLog.string());
    ASSERT_TRUE(LogShows(trackerLog, "READY"));

    walk.Step("open the action");
    ASSERT_NO_FATAL_FAILURE(OpenTheAction(walk));

    walk.Step("start the capture");
    ASSERT_TRUE(walk.Key("F9", {"Control_L", "Shift_L"}));
    ASSERT_TRUE(LogShows(trackerLog, "[RUN]"));

    walk.Step("a click on File while it runs");
    const ScreenGeometry capturing = walk.Geometry();
    const ScreenWidget* file = capturing.Find("menubar", "File");
    ASSERT_TRUE(file);
    walk.Input().Click(file->Center());
    ASSERT_TRUE(walk.Settle());
    EXPECT_FALSE(walk.Shows("menu", "Exit"));
    walk.Picture();

    walk.Step("Escape ends the capture, and the menu opens");
    walk.Input().Tap("Escape");
    ASSERT_TRUE(LogShows(trackerLog, "[STOP]"));
    const std::optional<ScreenWidget> exit = walk.WaitFor("menu", "Exit");
    ASSERT_TRUE(exit);
    walk.Picture();

    walk.Step("File > Exit");
    walk.Input().Click(exit->Center());
    ASSERT_TRUE(walk.WaitForDialog());
    const ScreenGeometry box = walk.Geometry();
    const ScreenWidget* no = box.Find("button", "No");
    ASSERT_TRUE(no);
    walk.Input().Click(no->Center());
    EXPECT_EQ(walk.WaitForExit(30), "exited with status 0");
}

} // namespace

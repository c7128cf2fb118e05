// The capture control through a document over the arm: a capture already running, the driver
// names, the single frame without a driver, the display switch, Escape, the model's name, and
// a sequence driver that keys frames until it is stopped.
#include "CaptureFixture.h"

#include "animation/CapturePreferences.h"
#include "capture/CaptureDrivers.h"
#include "capture/CaptureKeying.h"
#include "capture/DeviceSettings.h"
#include "model/BoneCapture.h"
#include "platform/Profile.h"

#include <vector>

namespace {

// A sequence driver that turns Bone1 a little more each frame, keys it and moves the time on,
// until the capture ends or it has done `framesLeft` frames.
struct ScriptedDriver {
    // Stands in for a device driver. It runs while the capture is on and frames are left, so both
    // Escape and the frame limit can end it.
    static CaptureEnd Sequence(const String& modelName) {
        names.push_back(modelName.CStr());
        while (IsCapturing() && framesLeft-- > 0) {
            Bone* bone = FindCaptureBone(String("Bone1"));
            // A fresh record each frame drops the previous targets, so only the axis set here is
            // keyed.
            bone->captureRecord = std::make_unique<BoneCaptureRecord>();
            bone->captureRecord->calibration = std::make_unique<CaptureCalibration>();
            bone->captureRecord->calibration->flags = kCaptureAxisSet;
            // The axis (t, 0, 1) has length sqrt(t * t + 1), so every frame gives a different
            // direction that a test can work out from its time.
            bone->captureRecord->calibration->axis = Vec3(GetCaptureTime(), 0, 1);
            ++frames;
            // frames is at least 1 here, so an escapeAfter of 0 never posts the key. The frame in
            // which Escape is posted is still keyed; the loop condition then finds the capture
            // ended.
            if (frames == escapeAfter)
                static_cast<HeadlessHost&>(Host()).MessageQueue().PostKeyDown(kKeyEscape);
            ApplyCaptureFrame();
            SetCaptureTime(GetCaptureTime() + 1);
        }
        return CaptureEnd::Ended(CaptureEndReason::Finished).WithAnswer(result);
    }
    static CaptureEnd SingleFrame(const String& modelName) {
        names.push_back(modelName.CStr());
        ++frames;
        return CaptureEnd::Ended(CaptureEndReason::Finished).WithAnswer(result);
    }

    // The driver table holds plain function pointers without an object, so the driver's state has
    // to be static. It outlasts each test and is set anew in SetUp.
    static inline std::vector<std::string> names;
    static inline int frames = 0;
    static inline int framesLeft = 0;
    static inline int escapeAfter = 0;
    static inline int result = 1;
};

class CaptureControl : public CaptureRig {
protected:
    void SetUp() override {
        CaptureRig::SetUp();
        ScriptedDriver::names.clear();
        ScriptedDriver::frames = 0;
        ScriptedDriver::framesLeft = 3;
        ScriptedDriver::escapeAfter = 0;
        // An answer of 7 can't be mistaken for the 0 and 1 that the control gives when no driver
        // runs.
        ScriptedDriver::result = 7;
        driver = FindCaptureDriver(String("UltraTrak"));
        ASSERT_TRUE(driver);
        // The entry belongs to the shared driver table, so its contents are copied before the two
        // functions are replaced and are put back in TearDown.
        saved = *driver;
        driver->captureSequence = &ScriptedDriver::Sequence;
        driver->captureSingleFrame = &ScriptedDriver::SingleFrame;
        // Lower case on purpose: the entry is called UltraTrak and must be found all the same.
        CaptureDriver = String("ultratrak");
        CaptureRate = 30;
    }
    void TearDown() override {
        *driver = saved;
        CaptureDriver = String();
        CaptureRate = 0;
        CaptureRig::TearDown();
    }

    CaptureDriverEntry* driver = nullptr;
    CaptureDriverEntry saved{};
    TestCaptureDocument other;
};

TEST_F(CaptureControl, ARunningCaptureAnswersOneAndChangesNothing) {
    BeginCapturing();
    // The second document has a figure too, so it is refused because of the running capture and
    // not for lack of one.
    other.figure = figure;
    EXPECT_EQ(StartCapture(other), 1);
    EXPECT_EQ(CaptureSingleFrame(other), 1);
    // The running capture keeps its own document.
    EXPECT_EQ(GetCaptureDocument(), &document);
    EXPECT_EQ(ScriptedDriver::frames, 0);
    EXPECT_EQ(IsCapturing(), 1);
    EXPECT_TRUE(host->Messages().empty());
    EXPECT_TRUE(host->StatusTexts().empty());
}

TEST_F(CaptureControl, ASequenceRunsTheDriverOfAnyCaseWithTheModelsFileName) {
    // With no document set beforehand, the one found afterwards must have been set by
    // StartCapture.
    SetCaptureDocument(nullptr);
    EXPECT_EQ(StartCapture(document), 7);
    EXPECT_EQ(GetCaptureDocument(), &document);
    EXPECT_EQ(IsCapturing(), 0);
    ASSERT_EQ(ScriptedDriver::names.size(), 1u);
    // The model's file, not "Shortcut to Arm".
    EXPECT_EQ(ScriptedDriver::names[0], TestDataPath("capture/Arm.mdl").string());
    EXPECT_EQ(ScriptedDriver::frames, 3);
    // Keys go to frames 1, 2 and 3, and the driver moves the time on once more after the last.
    EXPECT_EQ(document.time, 4);
    EXPECT_EQ(host->StatusTexts().front(), "Capturing Sequence");
    EXPECT_EQ(host->StatusPaneText(), "");
    EXPECT_EQ(host->WaitCursorDepth(), 0);
    // Keys hold a hundred times the component of the unit axis: at frame 2 it is 2 / sqrt(5),
    // about 0.894, and the key is about 89.4.
    for (float frame : {1.0f, 2.0f, 3.0f})
        EXPECT_NEAR(KeyedValue("Bone1", kItemXOrient, frame) / 100,
                    frame / std::sqrt(frame * frame + 1), 1e-5);
}

TEST_F(CaptureControl, EscapeEndsTheSequenceAndTheKeysSoFarStay) {
    // Ten frames allowed and only two done shows that Escape ended the sequence, not the limit.
    ScriptedDriver::framesLeft = 10;
    ScriptedDriver::escapeAfter = 2;
    EXPECT_EQ(StartCapture(document), 7);
    EXPECT_EQ(ScriptedDriver::frames, 2);
    EXPECT_EQ(BoneNamed("Bone1")->channel->FindItem(kItemXOrient)->GetKeyCount(), 2);
}

TEST_F(CaptureControl, TheDisplaySwitchDrawsEachFrameAndRedrawsAtTheEnd) {
    struct Case {
        std::int32_t display;
        int drawsNow;
        int redraws;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 3, 1}}) {
        SCOPED_TRACE(c.display);
        DisplayModelWhileCapturing = c.display;
        document.drawsNow = document.redraws = 0;
        // The previous run counted this down to -1, so it must be set again or the next sequence
        // would do no frames.
        ScriptedDriver::framesLeft = 3;
        StartCapture(document);
        EXPECT_EQ(document.drawsNow, c.drawsNow);
        EXPECT_EQ(document.redraws, c.redraws);
        document.drawsNow = document.redraws = 0;
        CaptureSingleFrame(document);
        // The scripted single frame never calls ApplyCaptureFrame, so nothing is drawn during it;
        // the redraw at the end comes from the control.
        EXPECT_EQ(document.drawsNow, 0);
        EXPECT_EQ(document.redraws, c.redraws);
    }
}

TEST_F(CaptureControl, ShowCaptureFrameStopsOnEscapeWhetherItDrawsOrNot) {
    for (std::int32_t display : {0, 1}) {
        DisplayModelWhileCapturing = display;
        host->MessageQueue().Clear();
        BeginCapturing();
        ShowCaptureFrame();
        EXPECT_EQ(IsCapturing(), 1);
        // The other key lies in front of Escape in the queue, so looking at the first key alone
        // would miss the stop.
        host->MessageQueue().PostKeyDown('A');
        host->MessageQueue().PostKeyDown(kKeyEscape);
        ShowCaptureFrame();
        EXPECT_EQ(IsCapturing(), 0);
    }
    // Two calls with the display on draw twice, so the call that meets Escape still draws its
    // frame. The two calls with it off add nothing.
    EXPECT_EQ(document.drawsNow, 2);
}

TEST_F(CaptureControl, SingleFramesWithAndWithoutADriver) {
    EXPECT_EQ(CaptureSingleFrame(document), 7);
    EXPECT_EQ(ScriptedDriver::frames, 1);
    EXPECT_EQ(IsCapturing(), 0);
    EXPECT_TRUE(host->Messages().empty());
    EXPECT_TRUE(host->StatusTexts().empty());
    for (const char* name : {"PolhemusFileConstraints", "NoSuchDriver"}) {
        SCOPED_TRACE(name);
        // The records are cleared for each name so that exactly one message can be expected.
        host->ClearRecords();
        CaptureDriver = String(name);
        EXPECT_EQ(CaptureSingleFrame(document), 1);
        ASSERT_EQ(host->Messages().size(), 1u);
        EXPECT_EQ(host->Messages()[0].text, "No Single Frame Support");
        EXPECT_EQ(host->Messages()[0].kind, kMessageInformation);
        EXPECT_EQ(IsCapturing(), 0);
    }
}

TEST_F(CaptureControl, ASequenceWithNoMatchingDriverCapturesNothingAndAnswersZero) {
    // The name starts with that of a real entry, so a match on the beginning alone would wrongly
    // run the driver. Unlike a single frame, a sequence without a driver gives no message.
    CaptureDriver = String("UltraTrak2");
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(ScriptedDriver::frames, 0);
    EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);
    EXPECT_EQ(IsCapturing(), 0);
    EXPECT_TRUE(host->Messages().empty());
}

TEST_F(CaptureControl, ServicesForTheDrivers) {
    EXPECT_EQ(GetCaptureRate(), 30.0f);
    EXPECT_EQ(GetCaptureClockRate(), 30.0f);
    EXPECT_GE(GetCaptureClock(), 0.0f);
    EXPECT_EQ(GetCaptureFigure(), figure);
    SetCaptureTime(12.5f);
    EXPECT_EQ(GetCaptureTime(), 12.5f);
    // The capture time is the workspace's current frame time, not a separate clock.
    EXPECT_EQ(host->Workspace().GetCurrentFrameTime(), 12.5f);
    EXPECT_EQ(FindCaptureBone(String("bone3")), BoneNamed("Bone3"));
    EXPECT_TRUE(host->Messages().empty());
    // A bone that isn't found gives null and a message, while the lookup above stayed silent.
    EXPECT_EQ(FindCaptureBone(String("Bone9")), nullptr);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "Can't Find Segment: Bone9");
}

TEST_F(CaptureControl, AModelNameWithoutAFolderIsTakenInTheProjectsFolder) {
    model->SetName(String("Arm.mdl"));
    // Only the folder of the project's name is used; Arms.prj itself is dropped.
    project->SetName(String("/work/scenes/Arms.prj"));
    EXPECT_STREQ(GetCaptureModelName().CStr(), "/work/scenes/Arm.mdl");
}

TEST(CaptureDeviceSettings, TheInitialisationFileOrItsDefaults) {
    MemoryProfile file;
    InstallInitialisationFile(&file);
    // The file is installed but still empty, so these are the defaults.
    EXPECT_EQ(ReadGloveBaudRate().value, 115200);
    EXPECT_EQ(ReadUltraTrakPort().value, 5100);
    file.WriteInteger("Action Document Prefs", "Glove Baud Rate", 9600);
    file.WriteInteger("Action Document Prefs", "UltraTrak Port", 6200);
    // The registry profile holds neither.
    Profile().WriteInteger("Action Document Prefs", "UltraTrak Port", 1);
    EXPECT_EQ(ReadGloveBaudRate().value, 9600);
    EXPECT_EQ(ReadUltraTrakPort().value, 6200);
    Profile().DeleteEntry("Action Document Prefs", "UltraTrak Port");
    // The file is a local that the reader still refers to, so it is taken out before it goes out
    // of scope. Without it the default port returns.
    InstallInitialisationFile(nullptr);
    EXPECT_EQ(ReadUltraTrakPort().value, 5100);
}

} // namespace

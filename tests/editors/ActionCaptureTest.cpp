// Motion capture run from a real action window off screen: the arm of tests/data/capture in a
// project of its own, the recorded tracker's replay started by the window's commands, its keys
// against the generator's, and the action kept through saving and reloading the project.
#include "ProgramWindowFixture.h"

#include "BuildOutputs.h"
#include "FullRedrawComparison.h"
#include "ImpatientGloveLink.h"
#include "ModalScript.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/ActionViewPreferences.h"
#include "animation/CapturePreferences.h"
#include "animation/ChannelItem.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "capture/CaptureControl.h"
#include "choreography/ScriptObject.h"
#include "editors/ui/CActionDoc.h"
#include "framework/IniProfile.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/Profile.h"
#include "platform/SerialLink.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CVeskStatusBar.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCaptureSequenceCommand = 146;
constexpr int kCaptureSingleFrameCommand = 148;
constexpr int kSaveActionAsCommand = 57604;

struct ArmCaptureKey {
    std::string bone;
    int item;
    int frame;
    float value;
};

std::vector<ArmCaptureKey> ReadArmCaptureKeys(const std::string& name) {
    std::istringstream lines(ReadWholeFile(TestDataPath("capture/" + name)));
    std::vector<ArmCaptureKey> keys;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ArmCaptureKey key;
        fields >> key.bone >> key.item >> key.frame >> key.value;
        keys.push_back(key);
    }
    return keys;
}

// The program started on a project of its own holding one model of tests/data/capture and an
// empty action of 30 frames, whose window is open on the model; "Devices.ini" beside the
// profile names a free port for the network tracker.
class ActionCaptureTest : public ProgramWindowFixture {
protected:
    // The model first, then the files that must lie beside it, under tests/data/capture.
    virtual std::vector<std::string> CaptureFiles() const {
        return {"Arm.mdl", "Arm.ca2", "ArmReplay.dat", "ArmReplayRate10.dat"};
    }

    void SetUp() override {
        const std::vector<std::string> files = CaptureFiles();
        for (const std::string& name : files)
            std::filesystem::copy(TestDataPath("capture/" + name),
                                  folder.Path() / std::filesystem::path(name).filename());
        trackerPort = FreeUdpPort();
        {
            IniProfile devices(QString::fromStdString((folder.Path() / "Devices.ini").string()));
            devices.WriteInteger("Action Document Prefs", "UltraTrak Port", trackerPort);
            ASSERT_TRUE(devices.Flush());
        }
        ASSERT_NO_FATAL_FAILURE(StartProgram(""));
        Project* project = CreateProject(String("Captures"));
        ASSERT_NE(project, nullptr);
        const std::filesystem::path model =
            folder.Path() / std::filesystem::path(files.front()).filename();
        String path(model.string().c_str());
        ASSERT_NE(FindOrLoadModelFile(path, project->GetObjectsFolder(), false), nullptr);
        ActionCache* cache =
            ActionCache::ActionCacheInParent(String("Action1"), project->GetActionsFolder());
        ASSERT_NE(cache, nullptr);
        cache->frameCount = 30;
        ASSERT_NO_FATAL_FAILURE(OpenAction1());
        CaptureDriver = String("polhemusfile");
        CaptureRate = 30;
        DisplayModelWhileCapturing = 1;
    }
    void TearDown() override {
        if (standIn.state() != QProcess::NotRunning) {
            standIn.kill();
            standIn.waitForFinished(5000);
        }
        EndCapturing();
        CaptureDriver = String();
        CaptureRate = 0;
        DisplayModelWhileCapturing = 0;
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }

    // Action1's window on the project's only model, as Edit opens it.
    void OpenAction1() {
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        auto* cache = dynamic_cast<ActionCache*>(project->FindInTreeByTitle(String("Action1"), 0));
        ASSERT_NE(cache, nullptr);
        document = dynamic_cast<CActionDoc*>(cache->OpenDocument());
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(document->HasViews());
        QApplication::processEvents();
    }

    // Starts a device's stand-in program and gives it `seconds` to live.
    void StartStandIn(const char* program, QStringList options, int seconds) {
        options << "--limit" << QString::number(seconds);
        standIn.start(QString::fromUtf8(program), options);
        ASSERT_TRUE(standIn.waitForStarted(5000));
        while (!standIn.canReadLine())
            ASSERT_TRUE(standIn.waitForReadyRead(5000));
    }
    // Whether the stand-in has ended, or ends within `milliseconds`. Its end may have been seen
    // already, while the capture or a message box let the program's events through.
    bool StandInEnded(int milliseconds) {
        return standIn.state() == QProcess::NotRunning || standIn.waitForFinished(milliseconds);
    }
    // All the stand-in printed once it ended (within thirty seconds).
    std::string StandInOutput() {
        EXPECT_TRUE(StandInEnded(30000));
        return standIn.readAllStandardOutput().toStdString();
    }

    Bone* ArmBone(const std::string& name) const {
        return FindScriptObjectByName(document->GetFigure(), String(name.c_str()));
    }
    // The item's keys in time order: frame and value.
    std::vector<std::pair<float, float>> CapturedKeys(const std::string& bone, int item) const {
        std::vector<std::pair<float, float>> keys;
        Bone* found = ArmBone(bone);
        ChannelItem* keyed = found && found->channel ? found->channel->FindItem(item) : nullptr;
        for (ChannelKey* key = keyed ? keyed->firstKey : nullptr; key; key = key->next)
            keys.push_back({key->Frame(), key->value});
        return keys;
    }

    // Every key of the arm's channels is one of `keys`, and every one of `keys` is there.
    // `fromFile`: the keys were read back from an action file, which keeps six significant
    // digits.
    void ExpectArmKeys(const std::vector<ArmCaptureKey>& keys,
                       const std::vector<std::string>& bones = {"Bone1", "Bone2", "Bone3"},
                       bool fromFile = false) {
        std::map<std::pair<std::string, int>, int> counts;
        for (const ArmCaptureKey& key : keys) {
            SCOPED_TRACE(key.bone + " item " + std::to_string(key.item) + " frame " +
                         std::to_string(key.frame));
            ++counts[{key.bone, key.item}];
            Bone* bone = ArmBone(key.bone);
            ASSERT_TRUE(bone && bone->channel);
            ChannelItem* item = bone->channel->FindItem(key.item);
            ASSERT_TRUE(item);
            ChannelKey* found = item->FindKeyAt(static_cast<float>(key.frame));
            ASSERT_TRUE(found);
            const float tolerance = fromFile ? std::max(1e-4f, std::abs(key.value) * 5e-6f) : 1e-4f;
            EXPECT_NEAR(found->value, key.value, tolerance);
        }
        for (const std::string& name : bones) {
            Bone* bone = ArmBone(name);
            ASSERT_TRUE(bone) << name;
            for (int item = 0; item < 10; ++item) {
                ChannelItem* keyed = bone->channel ? bone->channel->FindItem(item) : nullptr;
                EXPECT_EQ(keyed ? keyed->GetKeyCount() : 0, (counts[{name, item}]))
                    << name << " item " << item;
            }
        }
    }

    // The window manager's close (Alt+F4, the caption's button), waiting for the next poll of
    // the input; "Save changes?" will be answered No.
    void RequestCloseByTheWindowManager() {
        host.SetAnswerNoToEverything(true);
        QCoreApplication::postEvent(main->windowHandle(), new QCloseEvent);
    }
    // A close asked while a capture ran waited: the window and the project outlived the capture,
    // and the close comes once its command returned, "Save changes?" answered No.
    void ExpectTheCloseAfterTheCapture() {
        EXPECT_EQ(IsCapturing(), 0);
        EXPECT_TRUE(main->isVisible());
        ASSERT_NE(GetCurrentProject(), nullptr);
        QApplication::processEvents();
        EXPECT_FALSE(main->isVisible());
        EXPECT_EQ(GetCurrentProject(), nullptr);
        document = nullptr;
    }

    // An Escape pressed in the window, waiting for the next poll of the input.
    void PressEscapeInWindow() {
        QCoreApplication::postEvent(
            document->GetViews().front()->GetWidget(),
            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
    // The next file dialog: the recording of that name in the scratch folder.
    void ChooseRecording(ModalScript& modals, const std::string& name) {
        modals.ChooseFile(QString::fromStdString((folder.Path() / name).string()));
    }
    // "Save Action As" into the scratch folder, the model saved, the project saved as Arms.prj,
    // every window closed, the project read again and Action1's window opened anew.
    void SaveAndReload(ModalScript& modals) {
        modals.ChooseFile(QString::fromStdString((folder.Path() / "Action1.act").string()));
        ASSERT_TRUE(main->SendCommand(kSaveActionAsCommand));
        ASSERT_TRUE(std::filesystem::exists(folder.Path() / "Action1.act"));
        FigureCache* model = document->GetModel();
        if (model->IsModified()) {
            ASSERT_TRUE(model->SaveFile());
        }
        const std::filesystem::path projectFile = folder.Path() / "Arms.prj";
        modals.ChooseFile(QString::fromStdString(projectFile.string()));
        ASSERT_TRUE(GetCurrentProject()->SaveFileAs());
        CloseAllDocuments();
        ASSERT_TRUE(OpenProjectFile(String(projectFile.string().c_str())));
        ASSERT_NO_FATAL_FAILURE(OpenAction1());
    }

    CActionDoc* document = nullptr;
    QProcess standIn;
    int trackerPort = 0;
};

TEST_F(ActionCaptureTest, TheReplayStartedFromTheWindowKeysTheGeneratorsValuesAndSurvivesAReload) {
    CaptureRate = 10;
    ModalScript modals;
    std::string paneWhileChoosing;
    modals.Run([&](QDialog& dialog) {
        paneWhileChoosing = main->StatusBar().GetPaneText(0);
        auto& chooser = static_cast<QFileDialog&>(dialog);
        chooser.selectFile(
            QString::fromStdString((folder.Path() / "ArmReplayRate10.dat").string()));
        dialog.accept();
    });
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(paneWhileChoosing, "Capturing Sequence");
    EXPECT_EQ(IsCapturing(), 0);
    EXPECT_EQ(document->GetTime(), 9);
    EXPECT_EQ(main->GetFrameBar().GetFrame(), 9);
    EXPECT_TRUE(host.MessagesShown().empty());
    const std::vector<ArmCaptureKey> expected = ReadArmCaptureKeys("ArmReplayRate10.keys");
    ExpectArmKeys(expected);

    ASSERT_NO_FATAL_FAILURE(SaveAndReload(modals));
    ExpectArmKeys(expected, {"Bone1", "Bone2", "Bone3"}, true);
}

TEST_F(ActionCaptureTest, TheSensorBonesOfTheConstraintsReplayAreKeptByTheModelAndTheAction) {
    CaptureDriver = String("PolhemusFileConstraints");
    ModalScript modals;
    ChooseRecording(modals, "ArmReplay.dat");
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(document->GetTime(), 5);
    const std::vector<std::string> bones = {"Sensor1", "Sensor2", "Sensor3", "Sensor4",
                                            "Sensor5", "Bone1",   "Bone2"};
    const std::vector<ArmCaptureKey> expected = ReadArmCaptureKeys("ArmSensors.keys");
    ExpectArmKeys(expected, bones);

    ASSERT_NO_FATAL_FAILURE(SaveAndReload(modals));
    std::vector<std::string> children;
    for (VeskObject* child = document->GetFigure()->GetFirstChild(); child;
         child = child->GetNextSibling())
        children.push_back(child->GetName().CStr());
    ASSERT_GE(children.size(), 6u);
    EXPECT_EQ(
        std::vector<std::string>(children.begin(), children.begin() + 6),
        (std::vector<std::string>{"Sensor5", "Sensor4", "Sensor3", "Sensor2", "Sensor1", "Bone1"}));
    ExpectArmKeys(expected, bones, true);
}

TEST_F(ActionCaptureTest, EscapeAfterTheChoiceKeepsTheFirstFrameAndCancelKeysNothing) {
    ModalScript modals;
    modals.Cancel();
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(document->GetTime(), 1);
    EXPECT_EQ(ArmBone("Bone1")->channel, nullptr);

    modals.Run([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(
            QString::fromStdString((folder.Path() / "ArmReplay.dat").string()));
        dialog.accept();
        // Pressed once the file is chosen: it waits for the replay's first poll.
        QCoreApplication::postEvent(
            document->GetViews().front()->GetWidget(),
            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(document->GetTime(), 2);
    std::vector<ArmCaptureKey> firstFrame;
    for (const ArmCaptureKey& key : ReadArmCaptureKeys("ArmReplay.keys"))
        if (key.frame == 1)
            firstFrame.push_back(key);
    ExpectArmKeys(firstFrame);
}

TEST_F(ActionCaptureTest, ACloseDuringTheReplayWaitsForItsEnd) {
    ModalScript modals;
    modals.Run([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(
            QString::fromStdString((folder.Path() / "ArmReplay.dat").string()));
        dialog.accept();
        RequestCloseByTheWindowManager();
    });
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    ExpectArmKeys(ReadArmCaptureKeys("ArmReplay.keys"));
    ExpectTheCloseAfterTheCapture();
}

TEST_F(ActionCaptureTest, TheWindowsCommandsHonourTheFlagAndTheDriversSupport) {
    ModalScript modals;
    // A capture already running: the command changes nothing, no dialog.
    BeginCapturing();
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(IsCapturing(), 1);
    EXPECT_EQ(ArmBone("Bone1")->channel, nullptr);
    EndCapturing();

    // The constraints driver reads no single frame.
    CaptureDriver = String("PolhemusFileConstraints");
    modals.Press(QMessageBox::Ok);
    ASSERT_TRUE(main->SendCommand(kCaptureSingleFrameCommand));
    ASSERT_EQ(modals.Shown().size(), 1);
    EXPECT_EQ(modals.Shown()[0], "No Single Frame Support");

    // An unknown driver captures nothing and asks nothing.
    CaptureDriver = String("NoSuchDriver");
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(modals.Shown().size(), 1);
    EXPECT_EQ(ArmBone("Bone1")->channel, nullptr);
    EXPECT_EQ(document->GetTime(), 1);
}

// Counts the paints a widget gets.
class CapturePaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(ActionCaptureTest, EachFrameIsShownAtOnceOnlyWithTheDisplayOnAndEscapeEndsTheCapture) {
    QWidget* window = document->GetViews().front()->GetWidget();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    CapturePaintCounter counter;
    window->installEventFilter(&counter);
    BeginCapturing();
    SetCaptureDocument(document);
    // With the display on the frame is on screen before the call returns.
    ShowCaptureFrame();
    EXPECT_GE(counter.paints, 1);
    QApplication::processEvents();
    counter.paints = 0;
    DisplayModelWhileCapturing = 0;
    ShowCaptureFrame();
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(IsCapturing(), 1);
    PressEscapeInWindow();
    ShowCaptureFrame();
    EXPECT_EQ(IsCapturing(), 0);
    window->removeEventFilter(&counter);
}

TEST_F(ActionCaptureTest, TheNetworkTrackerNeedsAScriptBesideTheModelAndADottedAddress) {
    CaptureDriver = String("UltraTrak");
    Profile().WriteText("Action Document Prefs", "UltraTrak Address", "127.0.0.2");
    const std::filesystem::path script = folder.Path() / "Arm.ca2";
    std::filesystem::rename(script, folder.Path() / "Arm.kept");
    ASSERT_NO_FATAL_FAILURE(
        StartStandIn(TrackerSimFile(),
                     {"--address", "127.0.0.2", "--port", QString::number(trackerPort), "--frames",
                      QString::fromStdString(TestDataPath("capture/ArmStream.dat").string())},
                     1));
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(StandInOutput(), "READY\n");
    EXPECT_EQ(ArmBone("Bone1")->channel, nullptr);

    std::filesystem::rename(folder.Path() / "Arm.kept", script);
    Profile().WriteText("Action Document Prefs", "UltraTrak Address", "tracker.local");
    ModalScript modals;
    modals.Press(QMessageBox::Ok);
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(host.MessagesShown(),
              std::vector<std::string>{"Invalid UltraTrak Address: tracker.local"});
    EXPECT_EQ(ArmBone("Bone1")->channel, nullptr);
}

// Bone and item -> the values the network tracker's stream keys, in the order of its frames.
std::map<std::pair<std::string, int>, std::vector<float>> ReadArmStreamKeys() {
    std::map<std::pair<std::string, int>, std::vector<float>> keys;
    for (const ArmCaptureKey& key : ReadArmCaptureKeys("ArmStream.keys"))
        keys[{key.bone, key.item}].push_back(key.value);
    return keys;
}

// The arm with a point off each bone, which the capture moves with the bones (its calibration
// script is the arm's), shown in Muscle mode without the grid: the view draws the points' red
// markers and the splines alone, so a draw clears no more than what the last one drew.
class ArmPointsCaptureTest : public ActionCaptureTest {
protected:
    std::vector<std::string> CaptureFiles() const override {
        return {"ArmPoints.mdl", "ArmReplay.dat"};
    }
    void SetUp() override {
        std::filesystem::copy(TestDataPath("capture/Arm.ca2"), folder.Path() / "ArmPoints.ca2");
        ActionCaptureTest::SetUp();
        ActionGridOn = 0;
        ASSERT_TRUE(main->SendCommand(kCommandMuscleMode));
    }
    void TearDown() override {
        ActionGridOn = gridWas;
        ActionCaptureTest::TearDown();
    }

    const std::int32_t gridWas = ActionGridOn;
};

// With the display on each captured frame is drawn over the last as the points move; once the
// capture ends every view shows the last pose as a whole redraw draws it, no marker of the frames
// before left beside the model.
TEST_F(ArmPointsCaptureTest, AfterACaptureShownFrameByFrameEachViewShowsWhatAWholeRedrawDraws) {
    std::vector<QImage> before;
    for (CView* view : document->GetViews()) {
        auto& shown = static_cast<CVeskView&>(*view);
        shown.DrawNow();
        QApplication::processEvents();
        before.push_back(shown.GetViewWindow()->Surface().copy());
    }
    ModalScript modals;
    ChooseRecording(modals, "ArmReplay.dat");
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    ASSERT_EQ(document->GetTime(), 5);
    std::size_t index = 0;
    for (CView* view : document->GetViews()) {
        auto& shown = static_cast<CVeskView&>(*view);
        SCOPED_TRACE("view " + std::to_string(index));
        EXPECT_GT(DifferenceOf(shown.GetViewWindow()->Surface(), before[index]).pixels, 0);
        EXPECT_EQ(DifferenceFromFullRedraw(shown, "capture-" + std::to_string(index++)).pixels, 0);
    }
}

// Counts the presses of A a widget gets, those that a shortcut takes first included.
class KeyPressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool key =
            event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_A)
            ++presses;
        return false;
    }
};

class TrackerCaptureTest : public ActionCaptureTest {
protected:
    std::string QuietText() const {
        return "The UltraTrak tracker went quiet: no frame came from 127.0.0.2 to port " +
               std::to_string(trackerPort) + " for 2 seconds.";
    }
    void SetUp() override {
        ActionCaptureTest::SetUp();
        Profile().WriteText("Action Document Prefs", "UltraTrak Address", "127.0.0.2");
        CaptureDriver = String("UltraTrak");
        // Slower than the capture: each datagram is still the newest when a step reads it.
        const std::string stream = TestDataPath("capture/ArmStream.dat").string();
        ASSERT_NO_FATAL_FAILURE(
            StartStandIn(TrackerSimFile(),
                         {"--address", "127.0.0.2", "--port", QString::number(trackerPort),
                          "--frames", QString::fromStdString(stream), "--rate", "5"},
                         8));
    }
};

// The silence is said once the capture has let go of the port and told the tracker to stop, and
// is over: the box waits for the person, the tracker does not, and neither the status bar nor the
// capture flag says meanwhile that the capture runs. The display is off, as at start-up: a view's
// draw would put its rate into the status bar.
TEST_F(TrackerCaptureTest, TheWindowsSequenceKeysEveryDatagramButTheFirstUntilSilence) {
    DisplayModelWhileCapturing = 0;
    ModalScript modals;
    bool stoppedBeforeTheBox = false;
    bool portHeldByTheBox = true;
    std::string paneByTheBox;
    int capturingByTheBox = -1;
    modals.Run([&](QDialog& box) {
        stoppedBeforeTheBox = StandInEnded(5000);
        portHeldByTheBox = UdpPortHeldOnEveryAddress(trackerPort);
        paneByTheBox = main->StatusBar().GetPaneText(0);
        capturingByTheBox = IsCapturing();
        box.accept();
    });
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_TRUE(stoppedBeforeTheBox);
    EXPECT_FALSE(portHeldByTheBox);
    EXPECT_NE(paneByTheBox, "Capturing Sequence");
    EXPECT_EQ(capturingByTheBox, 0);
    EXPECT_EQ(StandInOutput(), "READY\n[RUN]\n[STOP]\n");
    EXPECT_EQ(IsCapturing(), 0);
    for (const auto& [boneItem, values] : ReadArmStreamKeys()) {
        SCOPED_TRACE(boneItem.first + " item " + std::to_string(boneItem.second));
        const std::vector<std::pair<float, float>> keys =
            CapturedKeys(boneItem.first, boneItem.second);
        ASSERT_EQ(keys.size(), values.size());
        EXPECT_EQ(keys.front().first, 1);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0) {
                EXPECT_GT(keys[i].first, keys[i - 1].first);
            }
            EXPECT_NEAR(keys[i].second, values[i], 1e-4) << i;
        }
    }
    // The time shown is the capture's.
    EXPECT_GT(document->GetTime(), 1);
    EXPECT_EQ(main->GetFrameBar().GetFrame(), static_cast<int>(document->GetTime()));
    EXPECT_EQ(host.MessagesShown(), std::vector<std::string>{QuietText()});
}

TEST_F(TrackerCaptureTest, TheWindowsSingleFrameKeysTheSecondDatagramAtItsTime) {
    document->SetTime(6);
    ASSERT_TRUE(main->SendCommand(kCaptureSingleFrameCommand));
    EXPECT_EQ(StandInOutput(), "READY\n[RUN]\n[STOP]\n");
    EXPECT_EQ(document->GetTime(), 6);
    for (const auto& [boneItem, values] : ReadArmStreamKeys()) {
        if (boneItem.second == kItemRoll)
            continue;
        SCOPED_TRACE(boneItem.first + " item " + std::to_string(boneItem.second));
        const std::vector<std::pair<float, float>> keys =
            CapturedKeys(boneItem.first, boneItem.second);
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.back().first, 6);
        EXPECT_NEAR(keys.back().second, values[0], 1e-4);
    }
}

TEST_F(TrackerCaptureTest, AnEscapeBeforeKeysOneFrameAndStopsTheTracker) {
    PressEscapeInWindow();
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(StandInOutput(), "READY\n[RUN]\n[STOP]\n");
    for (const auto& [boneItem, values] : ReadArmStreamKeys()) {
        SCOPED_TRACE(boneItem.first + " item " + std::to_string(boneItem.second));
        const std::vector<std::pair<float, float>> keys =
            CapturedKeys(boneItem.first, boneItem.second);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_NEAR(keys[0].second, values[0], 1e-4);
    }
}

// While the close waits the status bar says so and how to end the capture; a key typed into the
// view meanwhile reaches it once the capture ends, before the close.
TEST_F(TrackerCaptureTest, ACloseDuringTheCaptureWaitsForItsEndSayingSoAndKeepsTheKeysTyped) {
    QWidget* window = document->GetViews().front()->GetWidget();
    KeyPressCounter typed;
    window->installEventFilter(&typed);
    RequestCloseByTheWindowManager();
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    std::string paneWhileWaiting;
    QTimer::singleShot(500, main, [&] { paneWhileWaiting = main->StatusBar().GetPaneText(0); });
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(StandInOutput(), "READY\n[RUN]\n[STOP]\n");
    EXPECT_EQ(paneWhileWaiting,
              "The program closes once the motion capture ends: press Escape to end it.");
    EXPECT_EQ(CapturedKeys("Bone1", kItemXOrient).size(),
              ReadArmStreamKeys().at({"Bone1", kItemXOrient}).size());
    EXPECT_EQ(typed.presses, 0);
    ExpectTheCloseAfterTheCapture();
    EXPECT_EQ(typed.presses, 1);
}

TEST_F(TrackerCaptureTest, ARateOfTenMovesTheTimeOnByThreeOrMoreAFrame) {
    ModalScript modals;
    modals.Press(QMessageBox::Ok);
    CaptureRate = 10;
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    StandInOutput();
    const std::vector<std::pair<float, float>> keys = CapturedKeys("Bone1", kItemXOrient);
    ASSERT_EQ(keys.size(), 4u);
    for (std::size_t i = 1; i < keys.size(); ++i)
        EXPECT_GE(keys[i].first - keys[i - 1].first, 3) << i;
    EXPECT_EQ(main->GetFrameBar().GetFrame(), static_cast<int>(document->GetTime()));
}

// The right hand of tests/data/capture/glove with its calibration beside it; every read of the
// glove's port waits a tenth of its time, so that a glove that falls silent ends the capture in
// a second.
class GloveCaptureTest : public ActionCaptureTest {
protected:
    std::vector<std::string> CaptureFiles() const override {
        return {"glove/Hand.mdl", "glove/default.vhc"};
    }
    void SetUp() override {
        ActionCaptureTest::SetUp();
        CaptureDriver = String("VTGlove");
        InstallSerialLinkFactory(&ImpatientGloveLink::Make);
    }
    // Starts the glove's stand-in with `options` and makes its terminal the glove's port.
    void StartGlove(QStringList options, int seconds = 20) {
        options << "--records"
                << QString::fromStdString(TestDataPath("capture/glove/GloveRecords.txt").string());
        ASSERT_NO_FATAL_FAILURE(StartStandIn(GloveSimFile(), options, seconds));
        const std::string device = standIn.readLine().trimmed().toStdString();
        ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
        Profile().WriteText("Action Document Prefs", "Glove COM Port", device);
    }
    std::vector<float> GloveKeyFrames(const char* bone, int item) const {
        std::vector<float> frames;
        for (const auto& [frame, value] : CapturedKeys(bone, item))
            frames.push_back(frame);
        return frames;
    }
};

// The cut record is skipped; the glove, unasked, falls silent.
TEST_F(GloveCaptureTest, TheWindowsSequenceKeysEachRecordUntilACutOneAndClosesThePort) {
    ASSERT_NO_FATAL_FAILURE(StartGlove({"--short", "4"}));
    ModalScript modals;
    modals.Press(QMessageBox::Ok);
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(host.MessagesShown(), std::vector<std::string>{"Glove is not receiving Data."});
    const std::vector<float> frames = GloveKeyFrames("BaseR1", kItemXOrient);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], 1);
    EXPECT_LT(frames[0], frames[1]);
    EXPECT_LT(frames[1], frames[2]);
    EXPECT_EQ(GloveKeyFrames("HandR", kItemYOrient), frames);
    EXPECT_EQ(GloveKeyFrames("BaseR1", kItemRoll), frames);
    EXPECT_EQ(main->GetFrameBar().GetFrame(), static_cast<int>(document->GetTime()));
    EXPECT_EQ(QString::fromStdString(StandInOutput()).trimmed().toStdString(),
              "hang-up after 4 requests");
}

TEST_F(GloveCaptureTest, TheWindowsSingleFrameExchangesAndKeysNothing) {
    ASSERT_NO_FATAL_FAILURE(StartGlove({}));
    ASSERT_TRUE(main->SendCommand(kCaptureSingleFrameCommand));
    EXPECT_TRUE(host.MessagesShown().empty());
    EXPECT_TRUE(CapturedKeys("BaseR1", kItemXOrient).empty());
    EXPECT_EQ(document->GetTime(), 1);
    // The last request may be purged at the close before the glove reads it, as on a line.
    const std::string ending = QString::fromStdString(StandInOutput()).trimmed().toStdString();
    EXPECT_TRUE(ending == "hang-up after 11 requests" || ending == "hang-up after 10 requests")
        << ending;
}

// A glove that answers each request 0.6 s late: the single frame ends within its few seconds,
// saying so once the port is closed (the glove hangs up before the box is answered), short of
// its ten exchanges; an Escape ends it after the exchange it is in.
TEST_F(GloveCaptureTest, ASingleFrameWithASlowGloveEndsInAFewSecondsOrOnEscape) {
    ASSERT_NO_FATAL_FAILURE(StartGlove({"--delay", "600"}));
    ModalScript modals;
    bool closedBeforeTheBox = false;
    modals.Run([&](QDialog& box) {
        closedBeforeTheBox = StandInEnded(5000);
        box.accept();
    });
    ASSERT_TRUE(main->SendCommand(kCaptureSingleFrameCommand));
    EXPECT_TRUE(closedBeforeTheBox);
    EXPECT_EQ(host.MessagesShown(), std::vector<std::string>{"Glove is not receiving Data."});
    int requests = 0;
    const std::string ending = QString::fromStdString(StandInOutput()).trimmed().toStdString();
    ASSERT_EQ(std::sscanf(ending.c_str(), "hang-up after %d requests", &requests), 1) << ending;
    EXPECT_LT(requests, 11);

    ASSERT_NO_FATAL_FAILURE(StartGlove({"--delay", "600"}));
    PressEscapeInWindow();
    ASSERT_TRUE(main->SendCommand(kCaptureSingleFrameCommand));
    EXPECT_EQ(host.MessagesShown().size(), 1u);
    const std::string escaped = QString::fromStdString(StandInOutput()).trimmed().toStdString();
    EXPECT_TRUE(escaped == "hang-up after 2 requests" || escaped == "hang-up after 1 requests")
        << escaped;
    EXPECT_TRUE(CapturedKeys("BaseR1", kItemXOrient).empty());
}

// After its second answer the glove sends XOFF and never XON: the line holds the next request
// back, and the capture says that it cannot write to the port, with both records keyed.
TEST_F(GloveCaptureTest, AGloveThatHoldsTheLineIsSaidNotToBeWrittenTo) {
    ASSERT_NO_FATAL_FAILURE(StartGlove({"--xoff", "2"}));
    ModalScript modals;
    modals.Press(QMessageBox::Ok);
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(host.MessagesShown(), std::vector<std::string>{"Can Not Write To Comm Port."});
    EXPECT_EQ(GloveKeyFrames("BaseR1", kItemXOrient).size(), 2u);
    EXPECT_EQ(QString::fromStdString(StandInOutput()).trimmed().toStdString(),
              "hang-up after 2 requests");
}

TEST_F(GloveCaptureTest, AnEscapeBeforeKeysOneFrame) {
    ASSERT_NO_FATAL_FAILURE(StartGlove({}));
    PressEscapeInWindow();
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(GloveKeyFrames("TipR5", kItemZOrient), std::vector<float>{1});
    const std::string ending = QString::fromStdString(StandInOutput()).trimmed().toStdString();
    EXPECT_TRUE(ending == "hang-up after 2 requests" || ending == "hang-up after 1 requests")
        << ending;
}

TEST_F(GloveCaptureTest, ACloseDuringTheCaptureWaitsForItsEnd) {
    ASSERT_NO_FATAL_FAILURE(StartGlove({}));
    RequestCloseByTheWindowManager();
    PressEscapeInWindow();
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(GloveKeyFrames("TipR5", kItemZOrient), std::vector<float>{1});
    ExpectTheCloseAfterTheCapture();
}

TEST_F(GloveCaptureTest, ARateOfSevenMovesTheTimeOnByFiveOrMoreAFrame) {
    CaptureRate = 7;
    ASSERT_NO_FATAL_FAILURE(StartGlove({"--short", "4"}));
    ModalScript modals;
    modals.Press(QMessageBox::Ok);
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    const std::vector<float> frames = GloveKeyFrames("BaseR2", kItemXOrient);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_GE(frames[1] - frames[0], 5);
    EXPECT_GE(frames[2] - frames[1], 5);
    StandInOutput();
}

TEST_F(GloveCaptureTest, AMissingDeviceOrCalibrationIsToldAndNothingIsKeyed) {
    ModalScript modals;
    modals.Press(QMessageBox::Ok);
    Profile().WriteText("Action Document Prefs", "Glove COM Port", "/dev/no-such-glove");
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(host.MessagesShown(), std::vector<std::string>{"Can Not Open Comm Port."});
    // The calibration was read: the finger's channel is there, unkeyed.
    ASSERT_NE(ArmBone("MiddleR2")->channel, nullptr);
    EXPECT_TRUE(CapturedKeys("MiddleR2", kItemXOrient).empty());

    std::filesystem::remove(folder.Path() / "default.vhc");
    ASSERT_NO_FATAL_FAILURE(StartGlove({}, 2));
    modals.Press(QMessageBox::Ok);
    ASSERT_TRUE(main->SendCommand(kCaptureSequenceCommand));
    EXPECT_EQ(host.MessagesShown().back(), "Can Not Open Glove Config File default.vhc");
    EXPECT_EQ(QString::fromStdString(StandInOutput()).trimmed().toStdString(),
              "time limit after 0 requests");
}

} // namespace

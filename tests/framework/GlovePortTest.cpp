// The data glove over a real pseudo-terminal: the desktop serial link talks to the glove's
// stand-in (tests/capture/glove_sim.cpp) while the capture records into a test document over
// the hand fixture: a sequence up to a cut record, records in pieces, after garbage and faster
// than asked, Escape, the single frame's exchanges, a silent glove, a missing device, a missing
// calibration, and the capture rate. Every read waits a tenth of its time, so that a glove
// that falls silent ends the capture in a second.
#include "capture/GloveFixture.h"

#include "BuildOutputs.h"
#include "ImpatientGloveLink.h"
#include "animation/CapturePreferences.h"
#include "animation/SkeletalChannel.h"
#include "model/Bone.h"
#include "platform/Profile.h"
#include "platform/SerialLink.h"

#include <gmock/gmock.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>

namespace {

class GlovePort : public HandRig {
protected:
    void SetUp() override {
        HandRig::SetUp();
        InstallSerialLinkFactory(&ImpatientGloveLink::Make);
        CaptureDriver = String("VTGlove");
        CaptureRate = 30;
    }
    void TearDown() override {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(5000);
        }
        InstallSerialLinkFactory(nullptr);
        DefaultMemoryProfile().Clear();
        CaptureDriver = String();
        CaptureRate = 0;
        HandRig::TearDown();
    }

    // Starts the stand-in with `options` and makes its terminal the glove's port.
    void StartGloveSim(QStringList options, int limitSeconds = 20) {
        const std::string records = TestDataPath("capture/glove/GloveRecords.txt").string();
        options << "--records" << QString::fromStdString(records) << "--limit"
                << QString::number(limitSeconds);
        sim.start(QString::fromUtf8(GloveSimFile()), options);
        ASSERT_TRUE(sim.waitForStarted(5000));
        while (!sim.canReadLine())
            ASSERT_TRUE(sim.waitForReadyRead(5000));
        const std::string device = sim.readLine().trimmed().toStdString();
        ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
        Profile().WriteText("Action Document Prefs", "Glove COM Port", device);
    }
    // How the stand-in ended: "hang-up after N requests" or "time limit after N requests".
    std::string GloveSimEnding() {
        EXPECT_TRUE(sim.waitForFinished(30000));
        return sim.readAllStandardOutput().trimmed().toStdString();
    }
    // The last request, still on its way when the port closes, may be purged before the glove
    // reads it, as on a real line: the stand-in then saw one request less.
    void ExpectHangUpAfterOneOutstanding(int requests) {
        const std::string ending = GloveSimEnding();
        EXPECT_THAT(ending, ::testing::AnyOf(
                                "hang-up after " + std::to_string(requests) + " requests",
                                "hang-up after " + std::to_string(requests - 1) + " requests"));
    }

    QProcess sim;
};

// The cut record is skipped; the glove, unasked, falls silent.
TEST_F(GlovePort, ASequenceKeysEachRecordUntilACutOneAndClosesThePort) {
    StartGloveSim({"--short", "4"});
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Glove is not receiving Data."});
    const std::vector<float> frames = KeyFrames("BaseR1", kItemXOrient);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], 1);
    EXPECT_LT(frames[0], frames[1]);
    EXPECT_LT(frames[1], frames[2]);
    EXPECT_EQ(KeyFrames("HandR", kItemYOrient), frames);
    EXPECT_EQ(KeyFrames("BaseR1", kItemRoll), frames);
    EXPECT_EQ(GloveSimEnding(), "hang-up after 4 requests");
}

TEST_F(GlovePort, AnEscapeQueuedBeforeEndsAfterOneFrame) {
    StartGloveSim({});
    host->MessageQueue().PostKeyDown(kKeyEscape);
    EXPECT_EQ(StartCapture(document), 1);
    EXPECT_EQ(KeyFrames("TipR5", kItemZOrient), std::vector<float>{1});
    ExpectHangUpAfterOneOutstanding(2);
}

TEST_F(GlovePort, ASingleFrameMakesTenExchangesAfterTheOpensRequestAndKeysNothing) {
    StartGloveSim({});
    EXPECT_EQ(CaptureSingleFrame(document), 1);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_FALSE(HasKeys("BaseR1", kItemXOrient));
    EXPECT_EQ(document.time, 1);
    ExpectHangUpAfterOneOutstanding(11);
}

TEST_F(GlovePort, ASilentGloveIsReportedAfterTenEmptyReads) {
    StartGloveSim({"--silent"}, 40);
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Glove is not receiving Data."});
    EXPECT_FALSE(HasKeys("BaseR1", kItemXOrient));
    EXPECT_EQ(GloveSimEnding(), "hang-up after 1 requests");
}

TEST_F(GlovePort, AMissingDeviceIsReportedAfterTheCalibrationWasRead) {
    Profile().WriteText("Action Document Prefs", "Glove COM Port", "/dev/no-such-glove");
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can Not Open Comm Port."});
    ASSERT_TRUE(BoneNamed("MiddleR2")->channel);
    EXPECT_FALSE(HasKeys("MiddleR2", kItemXOrient));
}

TEST_F(GlovePort, WithoutItsCalibrationNoRequestReachesTheGlove) {
    StartGloveSim({}, 2);
    ScratchFolder folder;
    EXPECT_EQ(CaptureGloveSequence(String((folder / "Hand.mdl").string().c_str())).Answer(), 0);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Can Not Open Glove Config File default.vhc"});
    EXPECT_EQ(GloveSimEnding(), "time limit after 0 requests");
}

// Records cut into pieces 50 ms apart, garbage in a chunk of its own before a record, a glove
// that sends faster than it is asked: every record is gathered whole and keyed, the newest of
// those waiting at each step, until the glove falls silent.
TEST_F(GlovePort, RecordsInPiecesAfterGarbageOrFasterThanAskedAreAllKeyed) {
    const std::vector<std::string> records = GloveFixtureLines("GloveRecords.txt");
    struct Case {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        {"in pieces of 40 bytes", {"--piece", "40", "--short", "5"}},
        {"garbage before the second answer", {"--garbage", "2", "--short", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartGloveSim(c.options);
        EXPECT_EQ(StartCapture(document), 0);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Glove is not receiving Data."});
        std::vector<float> rolls;
        for (int record = 0; record < 4; ++record)
            rolls.push_back(GloveThumbRoll(records[record]));
        EXPECT_EQ(KeyValues("BaseR1", kItemRoll), rolls);
        EXPECT_EQ(GloveSimEnding(), "hang-up after 5 requests");
    }
    TearDown();
    SetUp();
    // 400 records a second for two seconds against a capture of thirty frames a second: more
    // than the record buffer holds waits at each step.
    StartGloveSim({"--stream", "400"}, 2);
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Glove is not receiving Data."});
    const std::vector<float> frames = KeyFrames("BaseR1", kItemRoll);
    EXPECT_GE(frames.size(), 10u);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    // Each key is a whole record's.
    std::vector<float> recordRolls;
    for (const std::string& record : records)
        recordRolls.push_back(GloveThumbRoll(record));
    for (float roll : KeyValues("BaseR1", kItemRoll))
        EXPECT_NE(std::find(recordRolls.begin(), recordRolls.end(), roll), recordRolls.end())
            << roll;
    GloveSimEnding();
}

TEST_F(GlovePort, RateZeroKeysEveryRecordOnOneFrame) {
    CaptureRate = 0;
    StartGloveSim({"--short", "6"});
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(KeyFrames("MiddleR3", kItemXOrient), std::vector<float>{1});
    EXPECT_EQ(document.time, 1);
    // The last record keyed is the fifth.
    GloveSample fifth;
    ASSERT_TRUE(ParseGloveSample(GloveFixtureLines("GloveRecords.txt").at(4), fifth));
    EXPECT_EQ(KeyedValue("BaseR1", kItemRoll, 1),
              60 - 0.5f * static_cast<float>(fifth.values[0] - 100) * 0.25f);
    EXPECT_EQ(GloveSimEnding(), "hang-up after 6 requests");
}

TEST_F(GlovePort, RateSevenMovesTheTimeOnByFiveFramesOrMore) {
    CaptureRate = 7;
    StartGloveSim({"--short", "4"});
    EXPECT_EQ(StartCapture(document), 0);
    const std::vector<float> frames = KeyFrames("BaseR2", kItemXOrient);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_GE(frames[1] - frames[0], 5);
    EXPECT_GE(frames[2] - frames[1], 5);
    EXPECT_EQ(GloveSimEnding(), "hang-up after 4 requests");
}

} // namespace

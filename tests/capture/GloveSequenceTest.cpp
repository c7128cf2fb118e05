// The glove reader's loop over a link that plays a script of reads: the open's failures,
// records that arrive in pieces, after garbage, cut or several at once, a silent glove, Escape,
// the capture rate, and the single frame's exchanges. The same reader over a real pseudo-terminal
// is tested with the user-interface tests.
#include "GloveFixture.h"

#include "animation/CapturePreferences.h"
#include "capture/CaptureDrivers.h"
#include "model/Bone.h"
#include "platform/Profile.h"
#include "platform/SerialLink.h"

#include <deque>

namespace {

// What the scripted glove did and will answer; one at a time, as the reader keeps one port.
struct GloveLinkScript {
    bool opens = true;
    bool configures = true;
    bool writes = true;
    // Each entry answers one read that waits; an empty one is a read that timed out. Reads past
    // the end time out; a read that does not wait finds nothing.
    std::deque<std::string> reads;
    std::string openedPath;
    int configuredRate = 0;
    int requests = 0;
    int readCalls = 0;
    int largestRead = 0;
    bool open = false;
    bool closed = false;
};

GloveLinkScript* gloveScript = nullptr;

class ScriptedGloveLink : public SerialLink {
public:
    bool Open(const std::string& devicePath) override {
        gloveScript->openedPath = devicePath;
        gloveScript->open = gloveScript->opens;
        return gloveScript->opens;
    }
    bool Configure(int baudRate) override {
        gloveScript->configuredRate = baudRate;
        return gloveScript->configures;
    }
    void Purge() override {}
    int Read(char* buffer, int size, int timeoutMilliseconds) override {
        if (timeoutMilliseconds == 0)
            return 0;
        ++gloveScript->readCalls;
        gloveScript->largestRead = std::max(gloveScript->largestRead, size);
        if (gloveScript->reads.empty())
            return 0;
        std::string& next = gloveScript->reads.front();
        const int count = std::min<int>(size, static_cast<int>(next.size()));
        std::copy(next.begin(), next.begin() + count, buffer);
        next.erase(0, count);
        if (next.empty() || count == 0)
            gloveScript->reads.pop_front();
        return count;
    }
    int Write(const char* data, int size, int) override {
        if (!gloveScript->writes)
            return 0;
        gloveScript->requests += size == 1 && data[0] == 'g';
        return size;
    }
    void Close() override {
        gloveScript->open = false;
        gloveScript->closed = true;
    }
};

std::unique_ptr<SerialLink> CreateScriptedGloveLink() {
    return std::make_unique<ScriptedGloveLink>();
}

class GloveSequence : public HandRig {
protected:
    void SetUp() override {
        HandRig::SetUp();
        gloveScript = &script;
        InstallSerialLinkFactory(&CreateScriptedGloveLink);
        records = GloveFixtureLines("GloveRecords.txt");
        CaptureDriver = String("vtglove");
        CaptureRate = 0;
    }
    void TearDown() override {
        InstallSerialLinkFactory(nullptr);
        gloveScript = nullptr;
        DefaultMemoryProfile().Clear();
        DefaultMemoryInitialisationFile().Clear();
        CaptureDriver = String();
        CaptureRate = 0;
        HandRig::TearDown();
    }
    std::string Answer(int record) { return records.at(record) + "\r\n"; }

    GloveLinkScript script;
    std::vector<std::string> records;
};

TEST_F(GloveSequence, ThePortIsNamedByTheProfileAndRunsAtTheDevicesRate) {
    script.reads = {Answer(1), "cut 1 2 3" + std::string(80, ' ')};
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(script.openedPath, "/dev/ttyS1");
    EXPECT_EQ(script.configuredRate, 115200);

    Profile().WriteText("Action Document Prefs", "Glove COM Port", "/dev/pts/77");
    InitialisationFile().WriteInteger("Action Document Prefs", "Glove Baud Rate", 9600);
    script.reads = {Answer(1), "cut"};
    EXPECT_EQ(CaptureSingleFrame(document), 1);
    EXPECT_EQ(script.openedPath, "/dev/pts/77");
    EXPECT_EQ(script.configuredRate, 9600);
}

struct OpenFailure {
    const char* name;
    bool opens, configures, writes;
    int baudRate;
    const char* message;
};

TEST_F(GloveSequence, AFailedOpenSaysWhyAndLeavesThePortClosed) {
    const OpenFailure cases[] = {
        {"absent", false, true, true, 115200, "Can Not Open Comm Port."},
        {"refused", true, false, true, 115200, "Can Not Configure Comm Port."},
        {"rate 0", true, true, true, 0, "Invalid Glove Baud Rate in Devices.ini: 0"},
        {"rate -5", true, true, true, -5, "Invalid Glove Baud Rate in Devices.ini: -5"},
        {"no write", true, true, false, 115200, "Can Not Write To Comm Port."},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.name);
        host->ClearRecords();
        script = GloveLinkScript();
        script.opens = c.opens;
        script.configures = c.configures;
        script.writes = c.writes;
        InitialisationFile().WriteInteger("Action Document Prefs", "Glove Baud Rate", c.baudRate);
        EXPECT_EQ(StartCapture(document), 0);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(script.open);
        EXPECT_EQ(script.readCalls, 0);
        // The calibration was read before the port was tried.
        EXPECT_TRUE(BoneNamed("BaseR1")->channel);
    }
}

// A record is whole at its line end, however the port cut it; garbage before its first word is
// skipped and a line without one dropped; of records that came together the newest is keyed.
// The capture ends, with the message, once the glove falls silent.
TEST_F(GloveSequence, RecordsAreGatheredFromPiecesPastGarbageAndTheNewestIsKeyed) {
    struct Case {
        const char* name;
        std::deque<std::string> reads;
        std::vector<int> keyed; // as Answer numbers them
    };
    const std::string cut = "cut 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 end\r\n";
    const Case cases[] = {
        {"in pieces, one after an empty read",
         {Answer(1).substr(0, 40), Answer(1).substr(40), Answer(2).substr(0, 76), "",
          Answer(2).substr(76),
          "cut 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17" + std::string(40, ' ')},
         {1, 2}},
        {"a line of garbage", {"\x01\x02 noise 12\r\n", Answer(1), Answer(2)}, {1, 2}},
        {"garbage before a record", {"#!? 12 zz", Answer(1), Answer(2)}, {1, 2}},
        {"a cut record", {Answer(1), cut, Answer(2)}, {1, 2}},
        {"faster than asked", {Answer(1) + Answer(2) + Answer(3), Answer(4)}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CaptureRate = 30;
        script = GloveLinkScript();
        script.reads = c.reads;
        EXPECT_EQ(StartCapture(document), 0);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Glove is not receiving Data."});
        EXPECT_FALSE(script.open);
        EXPECT_EQ(script.requests, 1 + static_cast<int>(c.keyed.size()));
        std::vector<float> rolls;
        for (int record : c.keyed)
            rolls.push_back(GloveThumbRoll(records.at(record)));
        EXPECT_EQ(KeyValues("BaseR1", kItemRoll), rolls);
    }
}

// A glove that sends more than the buffer holds at once is read a buffer at a time; garbage
// after it keys nothing, and the capture ends with the keys made before once the glove falls
// silent.
TEST_F(GloveSequence, AnOverlongAnswerIsReadWithinTheBufferAndGarbageKeysNothing) {
    script.reads = {Answer(1) + std::string(3000, '7'), std::string(100, '\x01')};
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Glove is not receiving Data."});
    EXPECT_LE(script.largestRead, kGloveRecordBufferSize - 1);
    EXPECT_EQ(KeyFrames("TipR1", kItemYOrient).size(), 1u);
    EXPECT_FALSE(script.open);
}

TEST_F(GloveSequence, ASilentGloveEndsAfterTenEmptyReads) {
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(script.readCalls, 10);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Glove is not receiving Data."});
    EXPECT_FALSE(script.open);
    EXPECT_TRUE(script.closed);
}

TEST_F(GloveSequence, EscapeFinishesTheFrameAndAnswersOne) {
    script.reads = {Answer(1), Answer(2), Answer(3)};
    host->MessageQueue().PostKeyDown(kKeyEscape);
    EXPECT_EQ(StartCapture(document), 1);
    EXPECT_EQ(script.requests, 2);
    EXPECT_EQ(KeyFrames("HandR", kItemZOrient).size(), 1u);
    EXPECT_FALSE(script.open);
}

TEST_F(GloveSequence, RateZeroKeysEveryRecordOnOneFrame) {
    script.reads = {Answer(1), Answer(2), Answer(3), "cut" + std::string(90, ' ')};
    document.SetTime(3);
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(script.requests, 4);
    // The item's first key, off frame 1, brought its default to frame 1.
    EXPECT_EQ(KeyFrames("BaseR4", kItemXOrient), (std::vector<float>{1, 3}));
    EXPECT_EQ(document.time, 3);
}

TEST_F(GloveSequence, RateSevenMovesTheTimeOnByFiveFramesOrMore) {
    script.reads = {Answer(1), Answer(2), "cut" + std::string(90, ' ')};
    CaptureRate = 7;
    EXPECT_EQ(StartCapture(document), 0);
    const std::vector<float> frames = KeyFrames("BaseR4", kItemXOrient);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], 1);
    EXPECT_GE(frames[1], 6);
}

TEST_F(GloveSequence, ASingleFrameExchangesTenRecordsAndKeysNothing) {
    for (int i = 0; i < 11; ++i)
        script.reads.push_back(Answer(i % 8));
    EXPECT_EQ(CaptureSingleFrame(document), 1);
    EXPECT_EQ(script.requests, 11);
    EXPECT_FALSE(HasKeys("BaseR1", kItemXOrient));
    EXPECT_FALSE(script.open);
    EXPECT_EQ(document.time, 1);

    // A silent glove stops the exchanges; the port could be opened, so the answer is still 1.
    host->ClearRecords();
    script = GloveLinkScript();
    EXPECT_EQ(CaptureSingleFrame(document), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Glove is not receiving Data."});
    EXPECT_EQ(script.requests, 2);
}

TEST_F(GloveSequence, WithoutItsCalibrationNoRequestIsSent) {
    ASSERT_TRUE(std::filesystem::exists(TestDataPath("capture/glove/Hand.mdl")));
    ScratchFolder folder;
    std::filesystem::copy_file(TestDataPath("capture/glove/Hand.mdl"), folder / "Hand.mdl");
    EXPECT_EQ(CaptureGloveSequence(String((folder / "Hand.mdl").string().c_str())).Answer(), 0);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Can Not Open Glove Config File default.vhc"});
    EXPECT_EQ(script.openedPath, "");
    EXPECT_EQ(script.requests, 0);
}

} // namespace

// The network tracker over loopback: the program's own UDP link against the stand-in
// (tracker_sim, a program of its own on POSIX sockets) at 127.0.0.2 on a free port, capturing
// the arm through its script: frames keyed at rising times with the generator's values, the
// first datagram dropped, silence ending the capture and said, wrong lengths and strangers
// dropped, malformed frames skipped with Escape read for them, two senders said, Escape, the
// single frame, and the opens that fail, an unreadable port among them.
#include "CaptureFixture.h"

#include "BuildOutputs.h"
#include "animation/CapturePreferences.h"
#include "capture/CaptureKeying.h"
#include "capture/DeviceSettings.h"
#include "capture/UltraTrak.h"
#include "framework/IniProfile.h"
#include "framework/UdpDatagramLink.h"
#include "platform/Profile.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// The stand-in, started with an argument vector; its standard output is read through a pipe.
class TrackerStandIn {
public:
    explicit TrackerStandIn(const std::vector<std::string>& arguments) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<std::string> all = {TrackerSimFile()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }
    ~TrackerStandIn() {
        Finish();
        if (output_ >= 0)
            close(output_);
    }
    TrackerStandIn(const TrackerStandIn&) = delete;
    TrackerStandIn& operator=(const TrackerStandIn&) = delete;

    // Whether it says it listens within five seconds.
    bool WaitReady() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (text_.find("READY\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !ReadSome(100))
                return false;
        }
        return true;
    }

    // Waits (at most ten seconds, then ends it) for it to exit; what it printed, and whether
    // it exited with 0.
    std::string Finish() {
        if (pid_ > 0) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int status = 0;
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > end) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
                ReadSome(20);
            }
            exitedCleanly_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            pid_ = -1;
            while (ReadSome(0)) {
            }
        }
        return text_;
    }
    bool ExitedCleanly() const { return exitedCleanly_; }

private:
    bool ReadSome(int milliseconds) {
        pollfd wait{output_, POLLIN, 0};
        if (output_ < 0 || poll(&wait, 1, milliseconds) <= 0)
            return milliseconds > 0 && output_ >= 0;
        char buffer[256];
        const ssize_t read = ::read(output_, buffer, sizeof buffer);
        if (read <= 0)
            return false;
        text_.append(buffer, static_cast<std::size_t>(read));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
    bool exitedCleanly_ = false;
};

struct StreamKey {
    std::string bone;
    int item;
    float value;
};

// Bone and item -> the values keyed, in the order the frames came.
std::map<std::pair<std::string, int>, std::vector<float>> ReadStreamKeys() {
    std::istringstream lines(ReadWholeFile(TestDataPath("capture/ArmStream.keys")));
    std::map<std::pair<std::string, int>, std::vector<float>> keys;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string bone;
        int item = 0, order = 0;
        float value = 0;
        fields >> bone >> item >> order >> value;
        keys[{bone, item}].push_back(value);
    }
    return keys;
}

class TrackerLoopback : public CaptureRig {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "vesk_capture_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        CaptureRig::SetUp();
        InstallDatagramLinkMaker(&UdpDatagramLink::Make);
        port = FreeUdpPort();
        devices.WriteInteger("Action Document Prefs", "UltraTrak Port", port);
        InstallInitialisationFile(&devices);
        Profile().WriteText("Action Document Prefs", "UltraTrak Address", "127.0.0.2");
        CaptureDriver = String("UltraTrak");
        CaptureRate = 30;
    }
    void TearDown() override {
        CaptureDriver = String();
        CaptureRate = 0;
        Profile().DeleteEntry("Action Document Prefs", "UltraTrak Address");
        InstallInitialisationFile(nullptr);
        InstallDatagramLinkMaker(nullptr);
        CaptureRig::TearDown();
    }

    std::vector<std::string> StandInArguments(const std::vector<std::string>& more) {
        std::vector<std::string> arguments = {
            "--address", "127.0.0.2", "--port", std::to_string(port), "--frames",
            TestDataPath("capture/ArmStream.dat").string(),
            // Slower than the capture: each datagram is still the newest when a step reads it.
            "--rate", "5", "--limit", "8"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    // Every item of the generator's keys holds `frames` of its values (the frames of the
    // stream that were keyed, counted from the first keyed one), at rising times.
    void ExpectStreamKeys(const std::vector<int>& frames, bool rollsToo) {
        for (const auto& [boneItem, values] : ReadStreamKeys()) {
            const auto& [bone, item] = boneItem;
            SCOPED_TRACE(bone + " item " + std::to_string(item));
            const std::vector<std::pair<float, float>> keys = ItemKeys(bone.c_str(), item);
            ASSERT_EQ(keys.size(), frames.size());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (i > 0) {
                    EXPECT_GT(keys[i].first, keys[i - 1].first);
                }
                if (item != kItemRoll || rollsToo) {
                    EXPECT_NEAR(keys[i].second, values[frames[i]], 1e-4) << i;
                }
            }
        }
    }

    // What the capture says when the tracker falls silent.
    std::string QuietText() const {
        return "The UltraTrak tracker went quiet: no frame came from 127.0.0.2 to port " +
               std::to_string(port) + " for 2 seconds.";
    }

    int port = 0;
    MemoryProfile devices;
};

TEST_F(TrackerLoopback, EveryFrameButTheFirstIsKeyedUntilTheTrackerFallsSilent) {
    TrackerStandIn standIn(StandInArguments({}));
    ASSERT_TRUE(standIn.WaitReady());
    // Silence after the last datagram ends the capture with 0, and says so; the keys stay.
    EXPECT_EQ(StartCapture(document), 0);
    const std::string seen = standIn.Finish();
    EXPECT_EQ(seen, "READY\n[RUN]\n[STOP]\n");
    EXPECT_TRUE(standIn.ExitedCleanly());
    ExpectStreamKeys({0, 1, 2, 3}, true);
    EXPECT_EQ(ItemKeys("Bone1", kItemXOrient).front().first, 1);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, QuietText());
}

// A tracker whose frames never parse, for as long as it likes: Escape is read for each frame
// skipped, and ends the capture with the tracker told to stop.
TEST_F(TrackerLoopback, EscapeEndsACaptureOfFramesThatAreAllSkipped) {
    TrackerStandIn standIn(
        StandInArguments({"--malformed-from", "1", "--repeat", "1000", "--limit", "4"}));
    ASSERT_TRUE(standIn.WaitReady());
    host->MessageQueue().PostKeyDown(kKeyEscape);
    EXPECT_EQ(StartCapture(document), 1);
    EXPECT_EQ(standIn.Finish(), "READY\n[RUN]\n[STOP]\n");
    EXPECT_TRUE(standIn.ExitedCleanly());
    EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);
    EXPECT_TRUE(host->Messages().empty());
}

// Every frame comes twice, from two ports of the tracker's address: each step keys the newest
// (a second copy that came late is keyed again), and the capture says once, as it ends, that two
// programs sent.
TEST_F(TrackerLoopback, TwoSendersAtTheTrackersAddressAreSaidOnce) {
    TrackerStandIn standIn(StandInArguments({"--twice"}));
    ASSERT_TRUE(standIn.WaitReady());
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(standIn.Finish(), "READY\n[RUN]\n[STOP]\n");
    const std::vector<float> values = ReadStreamKeys().at({"Bone1", kItemXOrient});
    const std::vector<std::pair<float, float>> keys = ItemKeys("Bone1", kItemXOrient);
    ASSERT_GE(keys.size(), values.size());
    EXPECT_NEAR(keys.back().second, values.back(), 1e-4);
    ASSERT_EQ(host->Messages().size(), 2u);
    EXPECT_EQ(host->Messages()[0].text, QuietText());
    const std::string two = host->Messages()[1].text;
    EXPECT_EQ(
        two.rfind("Two programs sent frames from the UltraTrak Address 127.0.0.2, from ports ", 0),
        0u)
        << two;
    EXPECT_NE(two.find(std::to_string(port)), std::string::npos) << two;
}

// A tracker faster than the capture, and a burst of datagrams at once: each step keys the newest
// datagram waiting and drops the older ones, so the keys keep up with the motion and the last
// datagrams sent are keyed.
TEST_F(TrackerLoopback, EachStepKeysTheNewestDatagramWaiting) {
    const std::vector<float> values = ReadStreamKeys().at({"Bone1", kItemXOrient});
    {
        SCOPED_TRACE("120 Hz against 30, 120 datagrams");
        TrackerStandIn standIn(StandInArguments({"--rate", "120", "--repeat", "24"}));
        ASSERT_TRUE(standIn.WaitReady());
        EXPECT_EQ(StartCapture(document), 0);
        EXPECT_EQ(standIn.Finish(), "READY\n[RUN]\n[STOP]\n");
        const std::vector<std::pair<float, float>> keys = ItemKeys("Bone1", kItemXOrient);
        // A key a step, about four datagrams a step: read one by one all would have been keyed.
        EXPECT_LE(keys.size(), 60u);
        ASSERT_FALSE(keys.empty());
        EXPECT_NEAR(keys.back().second, values.back(), 1e-4);
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("a burst of 10,000 datagrams, then the stream");
        TrackerStandIn standIn(StandInArguments({"--burst", "10000"}));
        ASSERT_TRUE(standIn.WaitReady());
        EXPECT_EQ(StartCapture(document), 0);
        EXPECT_EQ(standIn.Finish(), "READY\n[RUN]\n[STOP]\n");
        const std::vector<std::pair<float, float>> keys = ItemKeys("Bone1", kItemXOrient);
        // What of the burst the system kept for the socket is keyed in a few steps (a step on a
        // loaded machine drains less of it), never a key a datagram.
        ASSERT_GE(keys.size(), values.size());
        EXPECT_LE(keys.size(), values.size() + 100);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(keys[keys.size() - values.size() + i].second, values[i], 1e-4) << i;
    }
}

TEST_F(TrackerLoopback, ARateOfTenMovesTheTimeOnByThreeOrMoreAFrame) {
    CaptureRate = 10;
    TrackerStandIn standIn(StandInArguments({}));
    ASSERT_TRUE(standIn.WaitReady());
    EXPECT_EQ(StartCapture(document), 0);
    standIn.Finish();
    const std::vector<std::pair<float, float>> keys = ItemKeys("Bone1", kItemXOrient);
    ASSERT_EQ(keys.size(), 4u);
    for (std::size_t i = 1; i < keys.size(); ++i)
        EXPECT_GE(keys[i].first - keys[i - 1].first, 3) << i;
}

TEST_F(TrackerLoopback, WrongLengthsAndStrangersKeyNothingAndMalformedFramesAreSkipped) {
    {
        // The second datagram, the first to be keyed, is dropped: the third is keyed first.
        TrackerStandIn standIn(StandInArguments({"--wrong-length", "2"}));
        ASSERT_TRUE(standIn.WaitReady());
        EXPECT_EQ(StartCapture(document), 0);
        EXPECT_EQ(standIn.Finish(), "READY\n[RUN]\n[STOP]\n");
        ExpectStreamKeys({1, 2, 3}, false);
    }
    TearDown();
    SetUp();
    {
        TrackerStandIn standIn(StandInArguments({"--malformed", "3"}));
        ASSERT_TRUE(standIn.WaitReady());
        EXPECT_EQ(StartCapture(document), 0);
        standIn.Finish();
        ExpectStreamKeys({0, 2, 3}, false);
    }
    TearDown();
    SetUp();
    {
        TrackerStandIn standIn(StandInArguments({"--from", "127.0.0.3"}));
        ASSERT_TRUE(standIn.WaitReady());
        EXPECT_EQ(StartCapture(document), 0);
        EXPECT_EQ(standIn.Finish(), "READY\n[RUN]\n[STOP]\n");
        EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);
    }
}

TEST_F(TrackerLoopback, EscapeQueuedBeforeKeysOneFrameAndStops) {
    TrackerStandIn standIn(StandInArguments({}));
    ASSERT_TRUE(standIn.WaitReady());
    host->MessageQueue().PostKeyDown(kKeyEscape);
    EXPECT_EQ(StartCapture(document), 1);
    EXPECT_EQ(standIn.Finish(), "READY\n[RUN]\n[STOP]\n");
    ExpectStreamKeys({0}, true);
}

TEST_F(TrackerLoopback, ASingleFrameKeysTheSecondDatagram) {
    TrackerStandIn standIn(StandInArguments({}));
    ASSERT_TRUE(standIn.WaitReady());
    document.SetTime(6);
    EXPECT_EQ(CaptureSingleFrame(document), 1);
    EXPECT_EQ(standIn.Finish(), "READY\n[RUN]\n[STOP]\n");
    EXPECT_EQ(document.time, 6);
    for (const auto& [boneItem, values] : ReadStreamKeys()) {
        if (boneItem.second == kItemRoll)
            continue;
        SCOPED_TRACE(boneItem.first + " item " + std::to_string(boneItem.second));
        EXPECT_NEAR(KeyedValue(boneItem.first.c_str(), boneItem.second, 6), values[0], 1e-4);
    }
}

TEST_F(TrackerLoopback, OpensThatFailSendNothing) {
    // No script beside the model: 0, and the tracker never hears "[RUN]".
    {
        TrackerStandIn standIn(StandInArguments({"--limit", "1"}));
        ASSERT_TRUE(standIn.WaitReady());
        const String kept = model->GetName();
        model->SetName(String(TestDataPath("capture/Unscripted.mdl").string().c_str()));
        EXPECT_EQ(StartCapture(document), 0);
        model->SetName(kept);
        EXPECT_EQ(standIn.Finish(), "READY\n");
    }
    // A name is no dotted address.
    Profile().WriteText("Action Document Prefs", "UltraTrak Address", "tracker.local");
    EXPECT_EQ(StartCapture(document), 0);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "Invalid UltraTrak Address: tracker.local");
    // Headless, nothing opens, and that is said.
    host->ClearRecords();
    Profile().WriteText("Action Document Prefs", "UltraTrak Address", "127.0.0.2");
    InstallDatagramLinkMaker(nullptr);
    EXPECT_EQ(StartCapture(document), 0);
    EXPECT_EQ(CaptureSingleFrame(document), 0);
    const std::string cannotOpen = "Can Not Open UltraTrak Port " + std::to_string(port) + ".";
    ASSERT_EQ(host->Messages().size(), 2u);
    EXPECT_EQ(host->Messages()[0].text, cannotOpen);
    EXPECT_EQ(host->Messages()[1].text, cannotOpen);
    EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);
}

// A port another program holds, or one that Devices.ini gives outside 1 to 65535: the capture
// ends at once, says why, and the tracker hears nothing.
TEST_F(TrackerLoopback, APortThatCannotBeOpenedIsSaid) {
    struct Case {
        int port; // 0: the free port, held by a socket that does not share it
        std::string message;
    };
    const Case cases[] = {
        {0, "UltraTrak Port " + std::to_string(port) + " is in use by another program."},
        {65536, "Invalid UltraTrak Port in Devices.ini: 65536"},
        {-1, "Invalid UltraTrak Port in Devices.ini: -1"},
        {70000, "Invalid UltraTrak Port in Devices.ini: 70000"},
    };
    const int freePort = port;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        host->ClearRecords();
        devices.WriteInteger("Action Document Prefs", "UltraTrak Port", c.port ? c.port : freePort);
        const int holder = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(freePort));
        // An address of its own, so that the stand-in still binds the port at 127.0.0.2.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        TrackerStandIn standIn(StandInArguments({"--limit", "0.2"}));
        ASSERT_TRUE(standIn.WaitReady());
        EXPECT_EQ(StartCapture(document), 0);
        close(holder);
        EXPECT_EQ(standIn.Finish(), "READY\n");
        ASSERT_EQ(host->Messages().size(), 1u);
        EXPECT_EQ(host->Messages()[0].text, c.message);
        EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);
    }
}

// Devices.ini as a person edits it. A value that cannot be a port is said with the file and the
// line that hold it, and the capture does not start; with no value at all (no line, no section,
// an empty file, no file) the port is the default, which the silence then names.
TEST_F(TrackerLoopback, AnUnreadablePortIsSaidWithItsFileAndLine) {
    ScratchFolder folder;
    const std::filesystem::path file = folder / "Devices.ini";
    IniProfile ini(QString::fromStdString(file.string()));
    InstallInitialisationFile(&ini);
    const std::string head = "[Tip]\nStartUp=1\n\n[Action Document Prefs]\nGlove Baud Rate=9600\n";
    for (const char* value : {"2147483648", "0x10", "abc", "5100 udp", "65536", "0", "-1"}) {
        SCOPED_TRACE(value);
        host->ClearRecords();
        WriteWholeFile(file, head + "UltraTrak Port=" + value + "\n");
        EXPECT_EQ(StartCapture(document), 0);
        ASSERT_EQ(host->Messages().size(), 1u);
        EXPECT_EQ(host->Messages()[0].text,
                  "Invalid UltraTrak Port in " + file.string() + ", line 6: " + value);
    }
    // Spelt as the settings library writes it, the line is found the same.
    host->ClearRecords();
    WriteWholeFile(file, "[Action%20Document%20Prefs]\nUltraTrak%20Port=0x10\n");
    EXPECT_EQ(StartCapture(document), 0);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "Invalid UltraTrak Port in " + file.string() + ", line 2: 0x10");

    host->ClearRecords();
    for (const std::string& text :
         {head, std::string("[Other]\nUltraTrak Port=6000\n"), std::string(), std::string("-")}) {
        SCOPED_TRACE(text);
        if (text == "-")
            std::filesystem::remove(file);
        else
            WriteWholeFile(file, text);
        const DeviceNumberSetting setting = ReadUltraTrakPort();
        EXPECT_EQ(setting.value, 5100);
        EXPECT_TRUE(setting.isDefault);
    }
    EXPECT_TRUE(host->Messages().empty());
    EXPECT_EQ(BoneNamed("Bone1")->channel, nullptr);
}

// Datagrams that already wait when the capture reads, in the order they came.
struct WaitingDatagram {
    std::string bytes;
    std::string sender;
};
std::deque<WaitingDatagram> waitingDatagrams;

class WaitingDatagramLink : public DatagramLink {
public:
    Opened OpenReceiver(int) override { return Opened::Open; }
    bool OpenSender(const std::string&, int) override { return true; }
    bool Send(const char*, std::size_t) override { return true; }
    Received Receive(char* buffer, std::size_t capacity, std::size_t& size,
                     Sender& sender) override {
        if (waitingDatagrams.empty())
            return Received::Nothing;
        WaitingDatagram next = std::move(waitingDatagrams.front());
        waitingDatagrams.pop_front();
        if (next.bytes.size() > capacity)
            return Received::Dropped;
        size = next.bytes.size();
        std::copy(next.bytes.begin(), next.bytes.end(), buffer);
        sender = {next.sender, 5100};
        return Received::Datagram;
    }
    static std::unique_ptr<DatagramLink> Make() { return std::make_unique<WaitingDatagramLink>(); }
};

class TrackerWaitingDatagrams : public CaptureRig {
protected:
    void SetUp() override {
        CaptureRig::SetUp();
        InstallDatagramLinkMaker(&WaitingDatagramLink::Make);
        Profile().WriteText("Action Document Prefs", "UltraTrak Address", "127.0.0.2");
    }
    void TearDown() override {
        waitingDatagrams.clear();
        Profile().DeleteEntry("Action Document Prefs", "UltraTrak Address");
        InstallDatagramLinkMaker(nullptr);
        CaptureRig::TearDown();
    }
};

// Of 10,000 frames waiting, the newest from the tracker is read, whatever strangers or damaged
// datagrams came after it, and the others are gone. A read drains for one clock frame only, so a
// loaded machine may need a few reads for the burst, never one a frame.
TEST_F(TrackerWaitingDatagrams, AReadTakesTheNewestFrameAndDropsTheOlderOnes) {
    const std::string first = ReadWholeFile(TestDataPath("capture/datagrams/Frame1.txt"));
    const std::string second = ReadWholeFile(TestDataPath("capture/datagrams/Frame2.txt"));
    for (int i = 0; i < 9999; ++i)
        waitingDatagrams.push_back({first, "127.0.0.2"});
    waitingDatagrams.push_back({second, "127.0.0.2"});
    waitingDatagrams.push_back({first, "127.0.0.9"});
    waitingDatagrams.push_back({first.substr(0, first.size() - 1), "127.0.0.2"});
    ASSERT_EQ(UltraTrakOpen(GetCaptureModelName()), std::nullopt);
    EXPECT_EQ(UltraTrakReadFrame(), std::nullopt);
    int reads = 1;
    // A read cut short after the newest frame finds only the stranger and the damaged one, and
    // keys nothing; the frame read last is still the newest.
    for (; !waitingDatagrams.empty() && reads < 100; ++reads)
        UltraTrakReadFrame();
    EXPECT_TRUE(waitingDatagrams.empty());
    EXPECT_LT(reads, 100) << "the burst was read frame by frame";
    ApplyCaptureFrame();
    UltraTrakClose();
    // The second frame of the stream is its first keyed one.
    for (const auto& [boneItem, values] : ReadStreamKeys()) {
        SCOPED_TRACE(boneItem.first + " item " + std::to_string(boneItem.second));
        EXPECT_NEAR(KeyedValue(boneItem.first.c_str(), boneItem.second, 1), values[0], 1e-4);
    }
}

// Nothing comes: after two seconds the read ends the capture, which says where it waited, and
// that the port is the default since the devices' file gives none.
TEST_F(TrackerWaitingDatagrams, SilenceIsSaidWithTheAddressAndTheDefaultPort) {
    ASSERT_EQ(UltraTrakOpen(GetCaptureModelName()), std::nullopt);
    const std::optional<CaptureEnd> end = UltraTrakReadFrame();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Answer(), 0);
    UltraTrakClose();
    end->Tell();
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "The UltraTrak tracker went quiet: no frame came from 127.0.0.2 to port 5100 for 2 "
              "seconds. The port is the default: Devices.ini gives no UltraTrak Port.");
}

TEST(TrackerAddresses, OnlyDottedIPv4AddressesAreTaken) {
    struct Case {
        const char* text;
        bool taken;
        unsigned long address;
    };
    const Case cases[] = {
        {"127.0.0.2", true, 0x7f000002},
        {"255.255.255.255", true, 0xffffffff},
        {"010.1.1.1", true, 0x0a010101},
        {"256.0.0.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1.2.3.4 ", false, 0},
        {"tracker.local", false, 0},
        {"", false, 0},
        {"1..2.3", false, 0},
        {"0001.2.3.4", false, 0},
        {"-1.2.3.4", false, 0},
    };
    for (const Case& c : cases) {
        unsigned long address = 0;
        EXPECT_EQ(ParseDottedIPv4(c.text, address), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(address, c.address) << c.text;
        }
    }
}

} // namespace

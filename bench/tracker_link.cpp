// The network tracker over loopback with the display off and a rate of 0: datagrams of 16
// sensors received through the program's UDP link, read into the samples, calibrated by a
// 32-line script on a 16-bone figure and keyed, one frame per iteration. The benchmark plays
// the tracker on its own POSIX socket at 127.0.0.2: four datagrams sent before each read, as a
// tracker at 120 Hz leaves for a capture at 30; the read takes them and keys the newest.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "capture/CalibrationOperations.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureDocument.h"
#include "capture/CaptureKeying.h"
#include "capture/UltraTrak.h"
#include "choreography/Chor.h"
#include "framework/UdpDatagramLink.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "platform/HeadlessHost.h"
#include "platform/Profile.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kLinkBones = 16;
// Used both for the records in a datagram and for the sensor numbers in the script, so the script
// names no sensor that is not sent.
constexpr int kLinkSensors = 16;
constexpr int kDatagramsPerFrame = 4;

// The time stands still at 1 and the redraws do nothing, so neither playback nor drawing enters
// the measured time.
class LinkCaptureDocument : public CaptureDocument {
public:
    float GetTime() const override { return 1; }
    void SetTime(float) override {}
    Figure* GetFigure() const override { return figure; }
    void RedrawViews() override {}
    void DrawViewsNow() override {}

    // Borrowed, not owned; set before the document is handed to the capture code.
    Figure* figure = nullptr;
};

// The script and the model's segments both take their names from here; they have to match for a
// script line to find its bone.
std::string LinkBoneName(int bone) {
    return "Link" + std::to_string(bone);
}

sockaddr_in LoopbackAddress(const char* text, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, text, &address.sin_addr);
    return address;
}

// The datagram of one tracker frame: 16 records of position and quaternion padded to one
// width, the length field the datagram's size.
std::string TrackerFrame(int frame) {
    // Each record is 88 characters filled up with blanks plus the line end, 90 in all, the width
    // the header announces; 16 of them make 1440 bytes.
    std::string records;
    constexpr std::size_t kWidth = 90;
    char line[kWidth + 1];
    for (int sensor = 0; sensor < kLinkSensors; ++sensor) {
        const float t = 0.01f * static_cast<float>(frame) + 0.3f * static_cast<float>(sensor);
        // The sensor's number is split into its half and its remainder, as LinkScript does: sensor
        // 5 is written "0211" here and "2-1" there. The quaternion has length 1 because 0.6 and
        // 0.8 squared add up to 1, and t differs by sensor and frame, so the bones keep moving.
        std::snprintf(line, sizeof line, "0%d1%d %.4f %.4f %.4f %.6f %.6f %.6f 0", sensor / 2,
                      sensor % 2, 10 * std::cos(t), 10 * std::sin(t), static_cast<float>(sensor),
                      std::cos(0.5f * t), 0.6f * std::sin(0.5f * t), 0.8f * std::sin(0.5f * t));
        std::string padded = line;
        padded.resize(kWidth - 2, ' ');
        records += padded + "\r\n";
    }
    // The header contains the length of the datagram it is part of, so the length is tried until
    // it agrees with itself. The first pass, from 0, only yields a starting value. Frame 0 settles
    // on a header of 45 characters and a length of 45 + 1440 = 1485.
    std::size_t length = 0;
    for (;;) {
        const std::string header = "UltraTrak " + std::to_string(frame) + " Length " +
                                   std::to_string(length) + " Header " +
                                   std::to_string(length - records.size()) + " Record " +
                                   std::to_string(kWidth) + "\r\n";
        if (header.size() + records.size() == length)
            return header + records;
        length = header.size() + records.size();
    }
}

// The tracker on a socket of its own: told where to send by "[RUN]\n", it sends frames when
// asked. On loopback a datagram waits at the receiver once its send returns.
class LoopbackTracker {
public:
    explicit LoopbackTracker(int port) : port_(port) {
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int yes = 1;
        setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = LoopbackAddress("127.0.0.2", port);
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            std::abort();
        for (int frame = 0; frame < kFramesMade; ++frame)
            frames_.push_back(TrackerFrame(frame));
    }
    ~LoopbackTracker() { close(socket_); }

    // Whether "[RUN]\n" came within a second.
    bool WaitForRun() {
        // The buffer starts zeroed, so a datagram shorter than six bytes compares unequal instead
        // of matching by chance. Other datagrams are passed over, and each one received starts a
        // new wait of a second.
        char command[64] = {};
        socklen_t size = sizeof peer_;
        pollfd wait{socket_, POLLIN, 0};
        while (poll(&wait, 1, 1000) > 0) {
            recvfrom(socket_, command, sizeof command, 0, reinterpret_cast<sockaddr*>(&peer_),
                     &size);
            if (std::string_view(command, 6) == "[RUN]\n") {
                // Keeps the sender's address but replaces its port, so the frames go to the agreed
                // port whichever one the command was sent from.
                peer_.sin_port = htons(static_cast<std::uint16_t>(port_));
                return true;
            }
        }
        return false;
    }
    // Needs a successful WaitForRun, which fills in the peer. The frames go round: after the 64th
    // the first is sent again.
    void SendFrame() {
        const std::string& datagram = frames_[sent_++ % kFramesMade];
        sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&peer_),
               sizeof peer_);
    }

private:
    int port_;
    int socket_ = -1;
    sockaddr_in peer_{};
    int sent_ = 0;
    // Made before the timing, sent over and over.
    static constexpr int kFramesMade = 64;
    std::vector<std::string> frames_;
};

// Binding to port 0 makes the system choose a free port, which getsockname reads back. The probe
// is closed before returning so that the program's link can bind that port.
int FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = LoopbackAddress("127.0.0.1", 0);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

// Two limbs of eight bones, each bone aimed by a sensor's quaternion and moved or rolled by
// another's position.
std::string LinkScript() {
    // One line for the scale, then two for each bone: a quaternion line, and a translate line for
    // odd bones or a rolldata2 line for even ones.
    std::string script = "standardscale 20 Link0\r\n";
    for (int bone = 0; bone < kLinkBones; ++bone) {
        const std::string a = std::to_string(bone / 2) + "-" + std::to_string(bone % 2);
        // The second sensor is five further on, wrapping at 16, so it is never the bone's own.
        // Bone 3 uses "1-1" and, from sensor 8, "4-0"; bone 12 uses "6-0" and, from sensor 1,
        // "0-1".
        const int other = (bone + 5) % kLinkSensors;
        const std::string b = std::to_string(other / 2) + "-" + std::to_string(other % 2);
        script += "quaternion " + a + " n y 15 " + LinkBoneName(bone) + "\r\n";
        script += (bone % 2 ? "translate " + b + " " : "rolldata2 " + a + " " + b + " 5 ") +
                  LinkBoneName(bone) + "\r\n";
    }
    return script;
}

// Sets up a script, a model, an action and a port, opens the link against the tracker, and times
// only the loop of sending, reading and keying. The benchmark library may call this several times,
// so each call builds and removes its own project and folder.
void BM_TrackerLink(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_tracker_link";
    static char* argv[] = {name, nullptr};
    // Static because a process may have only one such object while this function can run again;
    // argc and argv are static too, since Qt requires them to outlive it.
    static QCoreApplication application(argc, argv);
    InstallDatagramLinkMaker(&UdpDatagramLink::Make);
    DisplayModelWhileCapturing = 0;

    char pattern[] = "/tmp/bench_tracker_link.XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    // The stream is a temporary, closed at the end of the statement, so the script is complete on
    // disk before the link is opened. Chain.mdl, the path given to UltraTrakOpen, is not written;
    // it shares the script's folder and base name.
    std::ofstream(folder / "Chain.ca2", std::ios::binary) << LinkScript();

    Project* project = CreateProject(String("Link"));
    Chor* scene = Chor::ChorWithFlag(true);
    project->AppendChild(scene);
    FigureCache* model = FigureCache::FigureCacheInParent("Chain", project->GetObjectsFolder());
    for (int limb = 0; limb < 2; ++limb) {
        // The first segment of a limb hangs on the model, each later one on the segment before it.
        BoneCache* parent = model;
        Vec3 pivot(0, 0, 0);
        for (int i = 0; i < kLinkBones / 2; ++i) {
            // Numbers run through both limbs: the third bone of the second limb is 1 * 8 + 2 = 10.
            const int bone = limb * (kLinkBones / 2) + i;
            // The limbs leave the origin in opposite x directions, each bone starting where the
            // last one ended; the first limb ends at (80, 8, 16).
            const Vec3 end(pivot.x + (limb ? -10.0f : 10.0f), pivot.y + 1, pivot.z + 2);
            SegmentCache* segment = SegmentCache::SegmentCacheWithName(LinkBoneName(bone).c_str());
            segment->owner = model;
            segment->pivot = pivot;
            segment->end = end;
            segment->rollHandle = Vec3(pivot.x, pivot.y, pivot.z + 4);
            // Comes after the pivot, end and roll handle are set, as the orientation follows from
            // them.
            Bone::ComputeBaseOrientation(*segment);
            parent->AppendChild(segment);
            parent = segment;
            pivot = end;
        }
    }
    LinkCaptureDocument document;
    document.figure = Figure::FigureFromCache(model, scene, true);
    ActionCache* cache = ActionCache::ActionCacheInParent("Captured", project->GetActionsFolder());
    cache->frameCount = 30;
    Action::ActionWithOwner(document.figure, cache);
    // The new action is made active, bound and timed at 1, the same time the document reports, so
    // there is an action ready to receive keys.
    document.figure->UpdateActiveActions(1);
    document.figure->RebindActions();
    document.figure->SetActionTimes(1);
    SetCaptureDocument(&document);
    BeginCapturing();

    const int port = FreeLoopbackPort();
    MemoryProfile devices;
    // The free port goes into the settings and so does the tracker's address below; both have to
    // be there before UltraTrakOpen.
    devices.WriteInteger("Action Document Prefs", "UltraTrak Port", port);
    InstallInitialisationFile(&devices);
    Profile().WriteText("Action Document Prefs", "UltraTrak Address", "127.0.0.2");
    {
        // Made before the link opens, so its socket is already bound when "[RUN]" arrives; a
        // datagram to an unbound port would be lost.
        LoopbackTracker tracker(port);
        // A value in the result means an error. The wait is skipped when the open has already
        // failed.
        if (UltraTrakOpen(String((folder / "Chain.mdl").string().c_str())).has_value() ||
            !tracker.WaitForRun()) {
            state.SkipWithError("the link did not open");
        } else {
            long keyed = 0;
            for (auto _ : state) {
                for (int i = 0; i < kDatagramsPerFrame; ++i)
                    tracker.SendFrame();
                // As above, a value is an error; leaving the loop after SkipWithError keeps the
                // frame from being applied.
                if (UltraTrakReadFrame().has_value()) {
                    state.SkipWithError("a frame was not read");
                    break;
                }
                ApplyCaptureFrame();
                ++keyed;
            }
            // Divides the frames keyed by the elapsed time, which UseRealTime below makes the wall
            // clock's rather than the processor's.
            state.counters["frames/s"] =
                benchmark::Counter(static_cast<double>(keyed), benchmark::Counter::kIsRate);
        }
        // Runs after a failed open too, and while the tracker's socket still exists.
        UltraTrakClose();
    }
    // Capturing ends and the document is withdrawn before the project with its scene is deleted.
    // The document and the settings are locals, so the pointers to them are cleared before they go
    // out of scope.
    EndCapturing();
    SetCaptureDocument(nullptr);
    InstallInitialisationFile(nullptr);
    InstallDatagramLinkMaker(nullptr);
    delete project;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TrackerLink)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

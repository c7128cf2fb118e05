#include "capture/UltraTrak.h"

#include "capture/CalibrationOperations.h"
#include "capture/CalibrationScript.h"
#include "capture/CaptureClock.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureEnd.h"
#include "capture/CaptureKeying.h"
#include "capture/DeviceSettings.h"
#include "capture/TrackerDatagram.h"
#include "capture/TrackerRecords.h"
#include "foundation/FileAccess.h"
#include "platform/DatagramLink.h"
#include "platform/Profile.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kDatagramSize = 1700;
constexpr std::int64_t kSilenceMilliseconds = 2000;
// One frame of the capture clock.
constexpr std::int64_t kDrainMilliseconds = 1000 / 30;

CalibrationOp* trackerOps = nullptr;
SensorSample trackerSamples[kSensorSampleCount];
float trackerOffsets[kTransmitterOffsetCount] = {};
std::unique_ptr<DatagramLink> trackerLink;
bool trackerSenderOpen = false;
unsigned long trackerAddress = 0;
// What the silence message names: where frames are awaited, and whether the port is the default.
String trackerAddressText;
DeviceNumberSetting trackerPort;
// The port of the first sender at the tracker's address in this capture, and of a second one
// once one came: the capture then says, once, that two programs sent.
int firstSenderPort = 0;
int secondSenderPort = 0;

// Whether a datagram is the tracker's frame: from its address, its length field its size.
bool IsTrackerDatagram(const char* buffer, std::size_t size, const DatagramLink::Sender& sender) {
    unsigned long from = 0;
    if (!ParseDottedIPv4(sender.address.c_str(), from) || from != trackerAddress)
        return false;
    std::int64_t length = 0;
    return ParseTrackerLengthField(std::string_view(buffer, size), length) &&
           length == static_cast<std::int64_t>(size);
}

void NoteSender(int port) {
    if (firstSenderPort == 0)
        firstSenderPort = port;
    else if (port != firstSenderPort && secondSenderPort == 0)
        secondSenderPort = port;
}

// When a wait for a frame ran out: where the frames were awaited, and why at that port.
CaptureEnd TrackerQuiet() {
    const String port(trackerPort.value);
    if (trackerPort.isDefault)
        return CaptureEnd::Failed(
            CaptureEndReason::TrackerQuietOnDefaultPort,
            {trackerAddressText, port, String(DeviceSettingsFileName().c_str())});
    return CaptureEnd::Failed(CaptureEndReason::TrackerQuiet, {trackerAddressText, port});
}

// Lets go of the link; the end, with the two senders when there were two.
CaptureEnd CloseTracker(CaptureEnd end) {
    UltraTrakClose();
    if (secondSenderPort != 0)
        end.Also(CaptureEndReason::TrackerTwoSenders,
                 {trackerAddressText, String(firstSenderPort), String(secondSenderPort)});
    firstSenderPort = secondSenderPort = 0;
    return end;
}

// A frame with a malformed record line is skipped; any other failure ends the capture.
std::optional<CaptureEnd> UnlessSkipped(std::optional<CaptureEnd> read) {
    if (read && read->Reason() == CaptureEndReason::MalformedFrame)
        return std::nullopt;
    return read;
}

} // namespace

String ReadUltraTrakAddress() {
    return String(Profile()
                      .ReadText("Action Document Prefs", "UltraTrak Address")
                      .value_or("127.0.0.1")
                      .c_str());
}

bool ParseDottedIPv4(const char* text, unsigned long& address) {
    address = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && *text++ != '.')
            return false;
        int digits = 0;
        unsigned long value = 0;
        for (; *text >= '0' && *text <= '9' && digits < 4; ++text, ++digits)
            value = value * 10 + static_cast<unsigned long>(*text - '0');
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        address = address << 8 | value;
    }
    return *text == '\0';
}

int UltraTrakSend(const char* text) {
    return trackerLink && trackerSenderOpen && trackerLink->Send(text, std::strlen(text)) ? 1 : 0;
}

std::optional<CaptureEnd> UltraTrakOpen(const String& modelName) {
    std::FILE* script = OpenStdioFile(CalibrationScriptPath(modelName), "rb");
    if (!script)
        return CaptureEnd::Failed(CaptureEndReason::ScriptUnread);
    const int read =
        ParseCalibrationScript(script, &trackerOps, trackerSamples, kSensorsPerTransmitter,
                               kSensorSampleCount, trackerOffsets);
    std::fclose(script);
    if (!read)
        return CaptureEnd::Failed(CaptureEndReason::ScriptUnread);
    firstSenderPort = secondSenderPort = 0;
    // A capture that cannot start says why, though the tracker's reader is otherwise silent.
    trackerPort = ReadUltraTrakPort();
    if (trackerPort.invalid)
        return trackerPort.invalid;
    const int port = trackerPort.value;
    trackerLink = MakeDatagramLink();
    switch (trackerLink->OpenReceiver(port)) {
    case DatagramLink::Opened::Open:
        break;
    case DatagramLink::Opened::PortInUse:
        return CaptureEnd::Failed(CaptureEndReason::TrackerPortInUse, {String(port)});
    case DatagramLink::Opened::Failed:
        return CaptureEnd::Failed(CaptureEndReason::TrackerPortNotOpened, {String(port)});
    }
    const String address = ReadUltraTrakAddress();
    trackerAddressText = address;
    // Any other text would send to nowhere, or wherever a name lookup led.
    if (!ParseDottedIPv4(address.CStr(), trackerAddress))
        return CaptureEnd::Failed(CaptureEndReason::TrackerAddressInvalid, {address});
    trackerSenderOpen = trackerLink->OpenSender(address.CStr(), port);
    if (!trackerSenderOpen)
        return CaptureEnd::Failed(CaptureEndReason::TrackerLinkNotOpen);
    UltraTrakSend("[RUN]\n");
    return std::nullopt;
}

void UltraTrakClose() {
    FreeCalibrationOps(&trackerOps);
    if (trackerSenderOpen)
        UltraTrakSend("[STOP]\n");
    trackerSenderOpen = false;
    trackerLink.reset();
}

int UltraTrakReceive(char* buffer, std::size_t size) {
    if (!trackerLink)
        return 0;
    // A clock, not a count of polls: a tracker's frame interval is longer than any count of
    // empty polls lasts. Dropped datagrams spend the time too, so a flood ends it as silence.
    const std::int64_t deadline = ProgramMilliseconds() + kSilenceMilliseconds;
    // The document's time follows the clock: of the frames waiting only the newest counts, the
    // older ones are dropped. A tracker that sends without pause is read for one clock frame.
    std::int64_t drainedBy = 0;
    std::vector<char> next(size + 1);
    bool taken = false;
    for (;;) {
        std::size_t received = 0;
        DatagramLink::Sender sender;
        switch (trackerLink->Receive(next.data(), size, received, sender)) {
        case DatagramLink::Received::Datagram:
            next[received] = '\0';
            if (IsTrackerDatagram(next.data(), received, sender)) {
                NoteSender(sender.port);
                std::memcpy(buffer, next.data(), received + 1);
                if (!taken)
                    drainedBy = ProgramMilliseconds() + kDrainMilliseconds;
                taken = true;
            }
            break;
        case DatagramLink::Received::Dropped:
            break;
        case DatagramLink::Received::Nothing:
            if (taken)
                return 1;
            // Nothing else runs meanwhile; a short pause only spares the processor.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            break;
        }
        const std::int64_t now = ProgramMilliseconds();
        if (taken && now >= drainedBy)
            return 1;
        if (!taken && now >= deadline)
            return 0;
    }
}

std::optional<CaptureEnd> UltraTrakReadFrame() {
    if (!trackerLink)
        return CaptureEnd::Failed(CaptureEndReason::TrackerLinkNotOpen);
    char buffer[kDatagramSize + 1];
    if (!UltraTrakReceive(buffer, kDatagramSize))
        return TrackerQuiet();
    switch (ReadTrackerDatagram(buffer, trackerSamples, trackerOffsets)) {
    case kDatagramRead:
        if (ApplyCalibration(trackerOps, trackerSamples))
            return std::nullopt;
        return CaptureEnd::Failed(CaptureEndReason::FrameNotApplied);
    case kDatagramMalformed:
        return CaptureEnd::Failed(CaptureEndReason::MalformedFrame);
    default:
        return CaptureEnd::Failed(CaptureEndReason::BadFrameHeader);
    }
}

CaptureEnd UltraTrakStart(const String& modelName) {
    const float rate = GetCaptureRate();
    const std::int64_t step = rate != 0 ? static_cast<std::int64_t>(30 / rate) : 0;
    std::optional<CaptureEnd> end = UltraTrakOpen(modelName);
    // The first frame's targets are overwritten by the next one's.
    if (!end)
        end = UnlessSkipped(UltraTrakReadFrame());
    BeginCapturing();
    auto clockFrame = [] { return static_cast<std::int64_t>(std::floor(GetCaptureClock())); };
    float time = std::floor(GetCaptureTime());
    std::int64_t last = clockFrame();
    while (IsCapturing() && !end) {
        const std::optional<CaptureEnd> read = UltraTrakReadFrame();
        // A frame that cannot be used is skipped, but Escape is read for it all the same: a
        // tracker may send nothing else, and for as long as it likes.
        if (!read) {
            ApplyCaptureFrame();
        } else if (read->Reason() == CaptureEndReason::MalformedFrame) {
            TestCaptureEscape();
        } else {
            end = read;
            break;
        }
        std::int64_t now = clockFrame();
        while (now < last + step)
            now = clockFrame();
        if (rate != 0) {
            time += static_cast<float>(now - last);
            SetCaptureTime(time);
        }
        last = now;
    }
    return CloseTracker(end.value_or(CaptureEnd::Ended(CaptureEndReason::Escape)));
}

CaptureEnd UltraTrakCaptureFrame(const String& modelName) {
    std::optional<CaptureEnd> end = UltraTrakOpen(modelName);
    if (!end)
        end = UnlessSkipped(UltraTrakReadFrame());
    // The second frame is keyed; one that cannot be, malformed too, fails.
    if (!end)
        end = UltraTrakReadFrame();
    if (!end)
        ApplyCaptureFrame();
    return CloseTracker(end.value_or(CaptureEnd::Ended(CaptureEndReason::Finished)));
}

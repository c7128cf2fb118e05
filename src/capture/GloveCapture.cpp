#include "capture/GloveCapture.h"

#include "animation/SkeletalChannel.h"
#include "capture/CaptureClock.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureEnd.h"
#include "capture/DeviceSettings.h"
#include "capture/GloveCalibration.h"
#include "capture/GloveRecordLines.h"
#include "capture/GloveScan.h"
#include "foundation/Matrix.h"
#include "model/Bone.h"
#include "platform/HostServices.h"
#include "platform/Profile.h"
#include "platform/SerialLink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int kGloveTimeoutMilliseconds = 1000;
constexpr int kGloveEmptyReadLimit = 10;
// The serial port's queue.
constexpr int kGloveQueueBytes = 4096;
constexpr int kGloveSingleFrameExchanges = 10;
// What the single frame waits for the glove in all: a glove that answers, answers its ten
// requests in a fraction of it.
constexpr std::int64_t kGloveSingleFrameMilliseconds = 3000;
constexpr float kGloveDirectionLength = 100;
constexpr char kGloveRequest = 'g';

// Open from a successful OpenGlovePort to CloseGlovePort; one glove capture runs at a time.
std::unique_ptr<SerialLink> glovePort;
// What the port brought that made no record yet.
GloveRecordLines gloveReceived;

int WriteGloveRequest() {
    return glovePort ? glovePort->Write(&kGloveRequest, 1, kGloveTimeoutMilliseconds) : 0;
}

// A request that did not leave: the glove holds the line (it sent XOFF and no XON since), or the
// port went away. The glove cannot answer what it was never asked.
std::optional<CaptureEnd> AskGlove() {
    if (WriteGloveRequest() > 0)
        return std::nullopt;
    return CaptureEnd::Failed(CaptureEndReason::GloveRequestNotSent);
}

CaptureEnd FailGloveOpen(CaptureEndReason reason) {
    CloseGlovePort();
    return CaptureEnd::Failed(reason);
}

// Reads what the port has, waiting up to `timeoutMilliseconds` for a first byte, into what was
// received; the count read.
int ReadGloveBytes(int timeoutMilliseconds) {
    char bytes[kGloveRecordBufferSize];
    const int room = gloveReceived.MakeRoom();
    const int read = glovePort ? glovePort->Read(bytes, room, timeoutMilliseconds) : 0;
    if (read > 0)
        gloveReceived.Append(bytes, read);
    return read;
}

// A glove faster than asked leaves records waiting: the newest of them is the motion of now. At
// most the port's queue is read this way.
void TakeWaitingGloveRecords(GloveSample& sample) {
    for (int taken = 0; taken < kGloveQueueBytes;) {
        const int read = ReadGloveBytes(0);
        if (read <= 0)
            return;
        taken += read;
        gloveReceived.TakeNewest(sample);
    }
}

std::string GlovePortName() {
    return Profile().ReadText("Action Document Prefs", "Glove COM Port").value_or("COM2");
}

float SensorAngle(const GloveSample& sample, int sensor, std::int32_t zeroOffset, float scale) {
    // The difference of two 32-bit values needs 33 bits.
    const std::int64_t units = std::int64_t{sample.values[sensor]} - zeroOffset;
    return static_cast<float>(units) * scale;
}

float RotationAngle(const GloveSample& sample, const GloveRotation& rotation) {
    if (rotation.useConstant)
        return rotation.constantAngle;
    return SensorAngle(sample, rotation.sensor, rotation.zeroOffset, rotation.scale);
}

// The spreads of the four fingers from sensors 8, 11 and 14, as the constant angles of their
// base joints' first rotations.
void SetFingerSpreads(const GloveSample& sample) {
    const GloveSensorCalibration(&c)[kGloveCalibrationRows][kGloveCalibrationCells] =
        GloveCalibrationTable;
    const float a = SensorAngle(sample, 8, c[2][3].zeroOffset, c[1][3].scale);
    const float b = SensorAngle(sample, 11, c[3][3].zeroOffset, c[3][3].scale);
    const float c14 = SensorAngle(sample, 14, c[4][3].zeroOffset, c[4][3].scale);
    const float t = (a - b) * c[2][3].scale;
    GloveJointTable[1][0].rotations[0].constantAngle = a - t;
    GloveJointTable[2][0].rotations[0].constantAngle = t;
    GloveJointTable[3][0].rotations[0].constantAngle = t + b;
    GloveJointTable[4][0].rotations[0].constantAngle = t + b + c14;
}

void KeyGloveJoint(const GloveJoint& joint, const GloveSample& sample, float keyFrameTime,
                   float captureTime) {
    Vec3 v = joint.restDirection;
    for (int i = 0; i < joint.rotationCount && i < 2; ++i) {
        const GloveRotation& rotation = joint.rotations[i];
        v = RotationMatrix(RotationAngle(sample, rotation), rotation.axis).TransformPoint(v);
    }
    const float length = v.Length();
    if (length != 0)
        v.Scale(kGloveDirectionLength / length);
    // Vast or minute finite numbers in the calibration can still overflow on the way; "nan"
    // and infinities are no keys.
    if (!std::isfinite(length) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return;
    SkeletalChannel* channel = joint.bone->GetOrCreateChannel(keyFrameTime, false, false);
    if (!channel)
        return;
    channel->SetItemKey(kItemXOrient, captureTime, v.x);
    channel->SetItemKey(kItemYOrient, captureTime, v.y);
    channel->SetItemKey(kItemZOrient, captureTime, v.z);
}

} // namespace

bool ParseGloveSample(std::string_view text, GloveSample& sample, std::size_t* end) {
    GloveScan scan(text);
    if (!scan.SkipWord())
        return false;
    for (std::int32_t& value : sample.values) {
        if (!scan.Integer(value))
            return false;
    }
    if (end)
        *end = scan.Position();
    return true;
}

void ApplyGloveSample(const GloveSample& sample) {
    SetFingerSpreads(sample);
    const float keyFrameTime = Host().Workspace().GetCurrentFrameTime();
    const float captureTime = GetCaptureTime();
    for (auto& row : GloveJointTable) {
        for (const GloveJoint& joint : row) {
            if (joint.bone && joint.rotationCount > 0)
                KeyGloveJoint(joint, sample, keyFrameTime, captureTime);
        }
    }
    const GloveJoint& thumb = GloveJointTable[0][0];
    if (thumb.bone && thumb.bone->channel) {
        const GloveRotation& turn = thumb.rotations[1];
        const float roll =
            60 - 0.5f * SensorAngle(sample, turn.sensor, turn.zeroOffset, turn.scale);
        if (std::isfinite(roll))
            thumb.bone->channel->SetItemKey(kItemRoll, captureTime, roll);
    }
}

std::optional<CaptureEnd> OpenGlovePort(const String& modelName) {
    if (!ReadGloveCalibration(modelName))
        return CaptureEnd::Failed(CaptureEndReason::HandCalibrationUnread);
    gloveReceived.Clear();
    glovePort = CreateSerialLink();
    if (!glovePort->Open(SerialDevicePath(GlovePortName())))
        return FailGloveOpen(CaptureEndReason::GlovePortNotOpened);
    glovePort->Purge();
    const DeviceNumberSetting baudRate = ReadGloveBaudRate();
    if (baudRate.invalid) {
        CloseGlovePort();
        return baudRate.invalid;
    }
    if (!glovePort->Configure(baudRate.value))
        return FailGloveOpen(CaptureEndReason::GlovePortNotConfigured);
    if (WriteGloveRequest() <= 0)
        return FailGloveOpen(CaptureEndReason::GloveRequestNotSent);
    return std::nullopt;
}

void CloseGlovePort() {
    if (glovePort)
        glovePort->Close();
    glovePort.reset();
    gloveReceived.Clear();
}

std::optional<CaptureEnd> ReadGloveRecord(GloveSample& sample) {
    // Bytes that never make a record (noise on the line) end the wait as silence does.
    return ReadGloveRecordBy(sample,
                             ProgramMilliseconds() +
                                 std::int64_t{kGloveEmptyReadLimit} * kGloveTimeoutMilliseconds,
                             false);
}

std::optional<CaptureEnd> ReadGloveRecordBy(GloveSample& sample, std::int64_t giveUpAt,
                                            bool escapeEnds) {
    int emptyReads = 0;
    for (;;) {
        const std::int64_t left = giveUpAt - ProgramMilliseconds();
        const int wait =
            static_cast<int>(std::clamp<std::int64_t>(left, 0, kGloveTimeoutMilliseconds));
        const int read = ReadGloveBytes(wait);
        if (read > 0 && gloveReceived.TakeNewest(sample)) {
            TakeWaitingGloveRecords(sample);
            return std::nullopt;
        }
        if (escapeEnds) {
            TestCaptureEscape();
            if (!IsCapturing())
                return CaptureEnd::Ended(CaptureEndReason::Escape);
        }
        emptyReads = read > 0 ? 0 : emptyReads + 1;
        if (emptyReads == kGloveEmptyReadLimit || ProgramMilliseconds() >= giveUpAt)
            return CaptureEnd::Failed(CaptureEndReason::GloveSilent);
    }
}

std::optional<CaptureEnd> ReadGloveFrame() {
    GloveSample sample;
    if (std::optional<CaptureEnd> unread = ReadGloveRecord(sample))
        return unread;
    // The glove prepares its next record while this one is keyed and drawn. The record read is
    // keyed even when the request did not go: the capture ends after it.
    std::optional<CaptureEnd> unasked = AskGlove();
    ApplyGloveSample(sample);
    return unasked;
}

CaptureEnd CaptureGloveSequence(const String& modelName) {
    const float rate = GetCaptureRate();
    const float interval = rate != 0 ? GetCaptureClockRate() / rate : 0;
    if (std::optional<CaptureEnd> unopened = OpenGlovePort(modelName))
        return *unopened;
    float time = GetCaptureTime();
    float last = std::floor(GetCaptureClock());
    do {
        if (std::optional<CaptureEnd> failed = ReadGloveFrame()) {
            CloseGlovePort();
            return *failed;
        }
        ShowCaptureFrame();
        // Paced by the capture clock's whole frames, read without a pause: a record lands on
        // the frame at which the glove was read.
        float now = std::floor(GetCaptureClock());
        while (now < last + interval)
            now = std::floor(GetCaptureClock());
        if (rate != 0) {
            time += now - last;
            SetCaptureTime(time);
        }
        last = now;
    } while (IsCapturing());
    CloseGlovePort();
    return CaptureEnd::Ended(CaptureEndReason::Escape);
}

CaptureEnd CaptureGloveSingleFrame(const String& modelName) {
    if (std::optional<CaptureEnd> unopened = OpenGlovePort(modelName))
        return *unopened;
    // A slow glove or one that fell silent ends the command in a few seconds, and Escape at once.
    const std::int64_t giveUpAt = ProgramMilliseconds() + kGloveSingleFrameMilliseconds;
    GloveSample sample;
    std::optional<CaptureEnd> stopped;
    for (int i = 0; i < kGloveSingleFrameExchanges && IsCapturing() && !stopped; ++i) {
        stopped = AskGlove();
        if (!stopped)
            stopped = ReadGloveRecordBy(sample, giveUpAt, true);
        if (!stopped)
            TestCaptureEscape();
    }
    CloseGlovePort();
    // The port could be opened: whatever stopped the exchanges, the single frame did its part.
    const CaptureEndReason ended =
        IsCapturing() ? CaptureEndReason::Finished : CaptureEndReason::Escape;
    return stopped.value_or(CaptureEnd::Ended(ended)).WithAnswer(1);
}

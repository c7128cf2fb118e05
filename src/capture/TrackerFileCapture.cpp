#include "capture/TrackerFileCapture.h"

#include "animation/SkeletalChannel.h"
#include "capture/CalibrationOperations.h"
#include "capture/CalibrationScript.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureEnd.h"
#include "capture/CaptureKeying.h"
#include "capture/Sensor.h"
#include "capture/TrackerRecords.h"
#include "foundation/FileAccess.h"
#include "foundation/FileDialogs.h"
#include "model/Bone.h"
#include "platform/HostServices.h"
#include "platform/ids/CaptureStringIds.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int kRecordLineSize = 256;
// The shortest record line: five characters and three one-digit numbers between blanks.
constexpr std::int64_t kLeastRecordBytes = 10;
constexpr float kConstraintsPositionScale = 8.333333f;

CalibrationOp* polhemusOps = nullptr;
SensorSample polhemusSamples[kSensorSampleCount];
float polhemusOffsets[kTransmitterOffsetCount] = {};

// The number the next line read would have.
long NextLine(const TrackerDataFile& data) {
    return data.lineFeeds + 1;
}

// A header line: at most 255 bytes up to and with its line feed; false when the file ended
// before any byte or reading failed.
bool ReadHeaderLine(TrackerDataFile& data, std::string_view& line,
                    char (&buffer)[kRecordLineSize]) {
    int stored = 0;
    while (stored < kRecordLineSize - 1) {
        const int c = std::fgetc(data.file);
        if (c == EOF)
            break;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') {
            ++data.lineFeeds;
            break;
        }
    }
    buffer[stored] = '\0';
    line = std::string_view(buffer, static_cast<std::size_t>(stored));
    return stored > 0;
}

// The record count of the next header. At the first block of a frame the end of the file is
// the normal end; anywhere else a missing or damaged header is damage.
bool ReadBlockHeader(TrackerDataFile& data, bool frameStart, std::int64_t& count) {
    const long line = NextLine(data);
    char buffer[kRecordLineSize];
    std::string_view text;
    TrackerHeader header;
    if (!ReadHeaderLine(data, text, buffer)) {
        data.faultLine = frameStart && std::feof(data.file) ? 0 : line;
        return false;
    }
    if (!ParseTrackerHeader(text, header) || header.recordLength == 0) {
        data.faultLine = line;
        return false;
    }
    count = TrackerRecordCount(header);
    return true;
}

// The next record line, parsed; false (with the line noted) when it is missing or malformed.
bool ReadRecord(TrackerDataFile& data, TrackerRecord& record) {
    const long line = NextLine(data);
    char buffer[kRecordLineSize];
    if (!ReadRecordLine(buffer, kRecordLineSize, data) || !ParseTrackerRecord(buffer, record)) {
        data.faultLine = line;
        return false;
    }
    return true;
}

// Why the data stopped a replay: a file still being written has no end yet, whatever its last
// line looks like; an empty one has nothing; else the line of the damage, if any; `otherwise`
// when there is nothing to say.
CaptureEnd WhyTheDataEnded(const TrackerDataFile& data, CaptureEndReason otherwise) {
    if (IsFileBeingWritten(data.file))
        return CaptureEnd::Ended(CaptureEndReason::DataStillBeingWritten, {data.name});
    if (std::fseek(data.file, 0, SEEK_END) == 0 && std::ftell(data.file) == 0)
        return CaptureEnd::Ended(CaptureEndReason::DataEmpty, {data.name});
    if (data.faultLine != 0)
        return CaptureEnd::Ended(CaptureEndReason::DataDamaged,
                                 {String(static_cast<int>(data.faultLine))});
    return CaptureEnd::Ended(otherwise);
}

// How a replay's loop ended, `read` the result of its last frame: the capture was stopped, or
// the data stopped it; short of the file's end and of damage, a frame failed to be stored.
CaptureEnd ReplayEnd(const TrackerDataFile& data, int read) {
    const bool atEnd = std::feof(data.file);
    if (read && !atEnd)
        return CaptureEnd::Ended(CaptureEndReason::Escape);
    return WhyTheDataEnded(data,
                           atEnd ? CaptureEndReason::Finished : CaptureEndReason::FrameNotApplied);
}

// Asks for the data file and opens it; the end when the dialog was cancelled or the file cannot
// be read.
std::optional<CaptureEnd> OpenDataFile(TrackerDataFile& data) {
    String path;
    String extension("dat");
    if (!RunFileDialogById(kStringOpenPolhemusData, kStringPolhemusFilter, path, extension,
                           String("DAT")))
        return CaptureEnd::Ended(CaptureEndReason::Cancelled);
    data.name = path;
    data.file = OpenStdioFile(path, "rb");
    if (!data.file)
        return CaptureEnd::Failed(CaptureEndReason::DataUnreadable);
    return std::nullopt;
}

bool KeyPosition(SkeletalChannel* channel, int firstItem, float time, const Vec3& value) {
    return channel->SetItemKey(firstItem, time, value.x) &&
           channel->SetItemKey(firstItem + 1, time, value.y) &&
           channel->SetItemKey(firstItem + 2, time, value.z);
}

// What one used record of a frame keys on its sensor bone; the position and the axis only
// from a record of 7 numbers.
struct SensorKeys {
    Bone* bone = nullptr;
    bool keyed = false;
    Vec3 position{0, 0, 0};
    Vec3 axis{1, 0, 0};

    bool Finite() const { return IsFinite(position) && IsFinite(axis); }
};

SensorKeys SensorKeysOf(const TrackerRecord& record, Bone* bone) {
    SensorKeys keys;
    keys.bone = bone;
    if (record.numberCount != 7)
        return keys;
    const float* n = record.numbers;
    keys.keyed = true;
    keys.position = Vec3(n[0] * kConstraintsPositionScale, n[1] * kConstraintsPositionScale,
                         n[2] * kConstraintsPositionScale);
    QuaternionToMatrix34(n[3], n[4], n[5], n[6]).RotateVector(keys.axis);
    return keys;
}

bool KeySensorRecords(const std::vector<SensorKeys>& frame, float time) {
    for (const SensorKeys& keys : frame) {
        SkeletalChannel* channel =
            keys.bone->GetOrCreateChannel(Host().Workspace().GetCurrentFrameTime(), false, false);
        if (!channel)
            return false;
        if (keys.keyed && !(KeyPosition(channel, kItemXTranslate, time, keys.position) &&
                            KeyPosition(channel, kItemXOrient, time, keys.axis)))
            return false;
    }
    return true;
}

bool AllFinite(const std::vector<SensorKeys>& frame) {
    return std::all_of(frame.begin(), frame.end(),
                       [](const SensorKeys& keys) { return keys.Finite(); });
}

// Keys the frame, or skips it whole when a value is not finite. Every used record of the frame
// gets its bone's channel, even one that keys nothing; false when a key failed.
bool KeySensorFrame(const std::vector<SensorKeys>& frame, float time) {
    if (!AllFinite(frame)) {
        RefuseCaptureFrame();
        return true;
    }
    return KeySensorRecords(frame, time);
}

// Bytes left in the file from where it is read now.
std::int64_t BytesLeft(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end > here ? end - here : 0;
}

void ClosePolhemusScript() {
    FreeCalibrationOps(&polhemusOps);
}

// Reads the model's calibration script into the driver's list; 0 (the list empty) when it
// cannot be read.
int OpenPolhemusScript(const String& modelName) {
    std::FILE* script = OpenStdioFile(CalibrationScriptPath(modelName), "rb");
    if (!script)
        return 0;
    const int read =
        ParseCalibrationScript(script, &polhemusOps, polhemusSamples, kSensorsPerTransmitter,
                               kSensorSampleCount, polhemusOffsets);
    std::fclose(script);
    if (!read)
        ClosePolhemusScript();
    return read;
}

} // namespace

char* ReadRecordLine(char* buffer, int size, TrackerDataFile& data) {
    int stored = 0;
    while (stored < size - 1) {
        const int c = std::fgetc(data.file);
        // The end of the file, cut to a byte, reads as 255 too.
        if (c == EOF || c == 255) {
            if (std::feof(data.file))
                break;
            if (std::ferror(data.file))
                return nullptr;
            continue;
        }
        buffer[stored++] = c == 0 ? ' ' : static_cast<char>(c);
        if (c == '\n') {
            ++data.lineFeeds;
            break;
        }
    }
    if (size > 0)
        buffer[stored] = '\0';
    return buffer;
}

std::int64_t ReadRecordCount(TrackerDataFile& data) {
    std::int64_t count = 0;
    return ReadBlockHeader(data, false, count) ? count : 0;
}

int ReadPolhemusFrame(TrackerDataFile& data) {
    for (int block = 0; block < 2; ++block) {
        std::int64_t count = 0;
        if (!ReadBlockHeader(data, block == 0, count))
            return 0;
        for (std::int64_t i = 0; i < count; ++i) {
            TrackerRecord record;
            if (!ReadRecord(data, record))
                return 0;
            if (record.IsUsed())
                StoreTrackerRecord(record, polhemusSamples[record.SampleIndex()], polhemusOffsets);
        }
    }
    return ApplyCalibration(polhemusOps, polhemusSamples);
}

int ReadConstraintsFrame(TrackerDataFile& data, float time, Bone** bones, std::int64_t boneCount) {
    // Vast numbers overflow on the way to keys: such a frame is skipped whole, so its records
    // are all read before any is keyed.
    std::vector<SensorKeys> frame;
    for (int block = 0; block < 2; ++block) {
        std::int64_t count = 0;
        bool read = ReadBlockHeader(data, block == 0, count);
        for (std::int64_t i = 0; read && i < count; ++i) {
            TrackerRecord record;
            read = ReadRecord(data, record);
            // A sensor beyond the bones made from the first header has no bone to key.
            if (read && record.IsUsed() && record.SampleIndex() < boneCount)
                frame.push_back(SensorKeysOf(record, bones[record.SampleIndex()]));
        }
        // A damaged frame keys the records read before the damage, and ends the replay.
        if (!read) {
            KeySensorFrame(frame, time);
            return 0;
        }
    }
    return KeySensorFrame(frame, time) ? 1 : 0;
}

CaptureEnd PolhemusFileCapture(const String& modelName) {
    const float rate = GetCaptureRate();
    const float step = rate != 0 ? 30 / rate : 1;
    float lastShown = -step;
    if (!OpenPolhemusScript(modelName))
        return CaptureEnd::Failed(CaptureEndReason::ScriptUnread);
    TrackerDataFile data;
    if (std::optional<CaptureEnd> unopened = OpenDataFile(data)) {
        ClosePolhemusScript();
        return *unopened;
    }
    float t = GetCaptureTime();
    int read = 0;
    do {
        read = ReadPolhemusFrame(data);
        if (read && t - lastShown >= step) {
            ApplyCaptureFrame();
            lastShown = t;
        }
        t += 1;
        SetCaptureTime(t);
    } while (IsCapturing() && !std::feof(data.file) && read);
    const CaptureEnd end = ReplayEnd(data, read);
    std::fclose(data.file);
    ClosePolhemusScript();
    return end;
}

CaptureEnd PolhemusFileCaptureFrame(const String& modelName) {
    if (!OpenPolhemusScript(modelName))
        return CaptureEnd::Failed(CaptureEndReason::ScriptUnread);
    TrackerDataFile data;
    if (std::optional<CaptureEnd> unopened = OpenDataFile(data)) {
        ClosePolhemusScript();
        return *unopened;
    }
    const int read = ReadPolhemusFrame(data);
    if (read)
        ApplyCaptureFrame();
    const CaptureEnd end =
        read ? CaptureEnd::Ended(CaptureEndReason::Finished) : ReplayEnd(data, read);
    std::fclose(data.file);
    ClosePolhemusScript();
    return end;
}

CaptureEnd PolhemusConstraintsCapture(Figure* figure) {
    const float rate = GetCaptureRate();
    // A rate of 0 shows the first frame only.
    const float step = rate != 0 ? 30 / rate : std::numeric_limits<float>::infinity();
    float lastShown = -step;
    TrackerDataFile data;
    if (std::optional<CaptureEnd> unopened = OpenDataFile(data))
        return *unopened;
    const std::int64_t count = ReadRecordCount(data);
    // A count the rest of the file cannot hold would only make bones nothing keys.
    if (count <= 0 || count > BytesLeft(data.file) / kLeastRecordBytes ||
        count > std::numeric_limits<int>::max()) {
        if (data.faultLine == 0)
            data.faultLine = 1;
        const CaptureEnd end = WhyTheDataEnded(data, CaptureEndReason::Finished).WithAnswer(0);
        std::fclose(data.file);
        return end;
    }
    std::rewind(data.file);
    data.lineFeeds = 0;
    Bone** bones = CreateSensorBones(figure, static_cast<int>(count));
    if (!bones) {
        std::fclose(data.file);
        return CaptureEnd::Failed(CaptureEndReason::SensorBonesNotMade);
    }
    float t = GetCaptureTime();
    int read = 0;
    do {
        read = ReadConstraintsFrame(data, t, bones, count);
        if (t - lastShown >= step) {
            ShowCaptureFrame();
            lastShown = t;
        }
        t += 1;
        SetCaptureTime(t);
    } while (IsCapturing() && !std::feof(data.file) && read);
    const CaptureEnd end = ReplayEnd(data, read);
    std::fclose(data.file);
    FreeSensorBoneArray(figure, bones);
    return end;
}

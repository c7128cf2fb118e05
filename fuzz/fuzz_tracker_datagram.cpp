// libFuzzer target: the network tracker's datagrams read into a sample table with guards on
// both sides, then, when read whole, calibrated and keyed on a small arm (Bone1 to Bone3) with
// its script. The text is read in place as the driver reads its receive buffer; nothing is
// written outside the table, the answer is one of the three results, and no key is ever NaN
// or infinite.
#include "CaptureFuzzScene.h"
#include "app/Project.h"
#include "capture/CalibrationOperations.h"
#include "capture/CalibrationScript.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureKeying.h"
#include "capture/TrackerDatagram.h"
#include "platform/HeadlessHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kArmScript =
    "standardscale 20 Bone1\npivotposition 0-0 Bone1\nendposition 0-1 Bone1\n"
    "quaternion 1-0 n y -90 Bone2\nrolldata2 2-0 2-1 30 Bone3\neulerdata 1-1 y n Bone3\n"
    "translate2 3-0 3-1 Bone3\ntransmitoffset 3 -5.5\n";

// The arm's operations, read while the capture of `document` runs; null when they cannot be.
CalibrationOp* ReadArmScript(SensorSample* samples, float* offsets) {
    std::FILE* file = std::tmpfile();
    if (!file)
        return nullptr;
    std::fputs(kArmScript, file);
    std::rewind(file);
    CalibrationOp* ops = nullptr;
    const int read = ParseCalibrationScript(file, &ops, samples, kSensorsPerTransmitter,
                                            kSensorSampleCount, offsets);
    std::fclose(file);
    if (!read)
        FreeCalibrationOps(&ops);
    return ops;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DefaultHeadlessHost().ClearRecords();
    FuzzCaptureDocument document;
    Project* project = MakeCaptureFuzzProject(document, &MakeFuzzArm);
    if (!project)
        return 0;
    SetCaptureDocument(&document);
    BeginCapturing();
    SetCaptureScale(1);

    std::vector<char> text(data, data + size);
    text.push_back('\0');
    SensorSample guarded[kSensorSampleCount + 2];
    guarded[0].used = 0x5a5a;
    guarded[kSensorSampleCount + 1].used = 0x5a5a;
    float offsets[kTransmitterOffsetCount] = {};
    CalibrationOp* ops = ReadArmScript(guarded + 1, offsets);
    if (!ops)
        std::abort();
    const int result = ReadTrackerDatagram(text.data(), guarded + 1, offsets);
    if (result != kDatagramBadHeader && result != kDatagramRead && result != kDatagramMalformed)
        std::abort();
    if (guarded[0].used != 0x5a5a || guarded[kSensorSampleCount + 1].used != 0x5a5a ||
        guarded[0].position[0] != 0 || guarded[kSensorSampleCount + 1].position[0] != 0)
        std::abort();
    // The splitter gives back every character it wrote over but the last token's end.
    if (text.back() != '\0')
        std::abort();
    if (result == kDatagramRead && ApplyCalibration(ops, guarded + 1)) {
        ApplyCaptureFrame();
        if (!AllKeysFinite(document.figure))
            std::abort();
    }
    FreeCalibrationOps(&ops);
    EndCapturing();
    SetCaptureDocument(nullptr);
    delete project;
    return 0;
}

// libFuzzer target: calibration scripts, read for a small figure (Bone1 to Bone3 in a chain)
// while a capture runs, then applied and keyed for one frame when they were read whole. A
// script never names a sample outside the table, an offset outside transmitters 1 to 9 or a bone
// outside the figure, never leaves a capture scale that is 0 or not finite, a failed one keys
// nothing, and no key is ever NaN or infinite.
#include "CaptureFuzzScene.h"
#include "app/Project.h"
#include "capture/CalibrationOperations.h"
#include "capture/CalibrationScript.h"
#include "capture/CaptureControl.h"
#include "capture/CaptureKeying.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/HeadlessHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Any key in the action's channels.
bool AnyBoneHasAChannel(Figure* figure) {
    bool any = false;
    ForEachBoneInTree(figure->FirstChildBone(),
                      [&](Bone* bone) { any |= bone->channel != nullptr; });
    return any;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DefaultHeadlessHost().ClearRecords();
    FuzzCaptureDocument document;
    document.time = 2;
    Project* project = MakeCaptureFuzzProject(document, &MakeFuzzArm);
    if (!project)
        return 0;

    std::FILE* file = std::tmpfile();
    if (!file) {
        delete project;
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::rewind(file);

    SetCaptureDocument(&document);
    BeginCapturing();
    SetCaptureScale(1);
    SensorSample samples[kSensorSampleCount];
    for (int i = 0; i < kSensorSampleCount; ++i) {
        samples[i].position[0] = static_cast<float>(i);
        samples[i].position[1] = 1.5f * static_cast<float>(i % 5) - 3;
        samples[i].position[2] = 10;
        samples[i].angles[0] = 30.0f * static_cast<float>(i);
        samples[i].angles[1] = -20;
        samples[i].angles[2] = 5.0f * static_cast<float>(i % 7);
        samples[i].quaternion[0] = 0.5f;
        samples[i].quaternion[1] = 0.5f;
        samples[i].quaternion[2] = static_cast<float>(i % 3) * 0.5f - 0.5f;
        samples[i].quaternion[3] = 0.5f;
    }
    float offsets[kTransmitterOffsetCount + 1] = {};
    const float guard = 12345.0f;
    offsets[0] = guard;
    offsets[kTransmitterOffsetCount] = guard;
    CalibrationOp* ops = nullptr;
    const int result = ParseCalibrationScript(file, &ops, samples, kSensorsPerTransmitter,
                                              kSensorSampleCount, offsets);
    std::fclose(file);

    if (offsets[0] != guard || offsets[kTransmitterOffsetCount] != guard)
        std::abort();
    const float scale = GetCaptureScale();
    if (scale == 0 || !std::isfinite(scale))
        std::abort();
    for (CalibrationOp* op = ops; op; op = op->next) {
        if (op->sampleA < 0 || op->sampleA >= kSensorSampleCount || op->sampleB < 0 ||
            op->sampleB >= kSensorSampleCount)
            std::abort();
        if (result && (!op->target || op->target->owner != document.figure))
            std::abort();
    }
    if (result) {
        ApplyCalibration(ops, samples);
        ApplyCaptureFrame();
        if (!AllKeysFinite(document.figure))
            std::abort();
    } else if (AnyBoneHasAChannel(document.figure)) {
        std::abort();
    }
    FreeCalibrationOps(&ops);
    EndCapturing();
    SetCaptureDocument(nullptr);
    delete project;
    return 0;
}

// Calibration scripts: the line-oriented text that maps a tracker's samples onto the bones of
// the captured model. Reading one turns its operation lines into a list that ApplyCalibration
// evaluates every frame; the scale, the transmitter offsets and the bone scale act at once.
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <cstdio>

class Bone;

// Bits of SensorSample::used: what the operations of the script read of the sample.
constexpr std::uint16_t kSampleUsesPosition = 0x1;
constexpr std::uint16_t kSampleUsesAngles = 0x2;
constexpr std::uint16_t kSampleUsesQuaternion = 0x4;

// One sample of one tracker sensor. Values stay from frame to frame until a record overwrites
// them.
struct SensorSample {
    std::uint16_t used = 0;
    float position[3] = {0, 0, 0};
    float angles[3] = {0, 0, 0};        // degrees
    float quaternion[4] = {0, 0, 0, 0}; // q0 the scalar part
};

// Each reader's table of samples: sensor S of transmitter T is entry T x 2 + S.
constexpr int kSensorSampleCount = 32;
constexpr int kSensorsPerTransmitter = 2;
// Transmitter offsets are kept by transmitter number, 1 to 9; entry 0 is unused.
constexpr int kTransmitterOffsetCount = 10;

enum CalibrationOpKind : std::uint16_t {
    kOpEndPosition = 1,
    kOpPivotPosition = 2,
    kOpRollData2 = 3,
    kOpTranslate = 4,
    kOpEulerData = 11,
    kOpQuaternion = 12,
    kOpEndPosition2 = 13,
    kOpPivotPosition2 = 14,
    kOpTranslate2 = 15,
    kOpQuaternion2 = 17,
};

struct CalibrationOp {
    std::uint16_t kind = 0;
    std::int16_t sampleA = 0;
    std::int16_t sampleB = 0;
    float value = 0;      // roll offset in degrees
    float scaleValue = 0; // the number of "standardscale" and "scalebone"
    int rollFlag = 0;
    int flipFlag = 0;
    Bone* target = nullptr;
    CalibrationOp* next = nullptr;
};

// Reads the script to its end, putting each operation at the head of `head` (so the list runs
// from the last line to the first), and clears then sets the used flags of `samples`.
// `transmitterOffsets` (kTransmitterOffsetCount entries) may be null. Bones are looked up in
// the capture figure, so a capture document must be set. Answers 1 at the end of the file, 0 on
// the first failure; the operations read until then stay in the list for the caller to free.
int ParseCalibrationScript(std::FILE* file, CalibrationOp** head, SensorSample* samples,
                           int sensorsPerTransmitter, int sampleCount, float* transmitterOffsets);

// Frees every operation of the list and empties it.
void FreeCalibrationOps(CalibrationOp** head);

// The capture scale becomes `length` over the length of the bone's model definition; answers
// 1, or 0 (the scale unchanged) when that gives no finite scale other than 0.
int SetStandardScale(Bone* bone, float length);
// Bone scaling has no meaning in a script: always 0.
int ScaleBone(Bone* bone, float value);

// The script beside the model: the model name with its extension replaced by ".ca2".
String CalibrationScriptPath(const String& modelName);

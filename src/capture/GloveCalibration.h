// The data glove's hand calibration, "default.vhc" beside the captured model: per-sensor zero
// offsets and scales, and the rest geometry of the hand, from which the joint table says which
// bone each joint drives and about which axes its sensors turn it.
#pragma once

#include "foundation/String.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <cstdio>

class Bone;

// One line of the calibration section: angle = (sensor value - zeroOffset) x scale, degrees.
struct GloveSensorCalibration {
    std::int32_t zeroOffset = 0;
    float scale = 0;
};

// One turn of a joint, about `axis` (any length), by a sensor's angle or, with useConstant, by
// constantAngle, which the record reader writes before each record is applied.
struct GloveRotation {
    std::int32_t useConstant = 0;
    Vec3 axis{0, 0, 0};
    std::int32_t sensor = 0;
    std::int32_t zeroOffset = 0;
    float scale = 0;
    float constantAngle = 0;
};

struct GloveJoint {
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    Vec3 restDirection{0, 0, 0}; // end - start
    Bone* bone = nullptr;        // not owned; null when the figure has no bone of the name
    std::int32_t rotationCount = 0;
    GloveRotation rotations[2];
};

constexpr int kGloveCalibrationRows = 6;
constexpr int kGloveCalibrationCells = 5;
// Rows 0-4 thumb, index, middle, ring, pinky; row 5 the hand, whose joints 1 and 2 stay empty.
constexpr int kGloveJointRows = 6;
constexpr int kGloveJointsPerRow = 3;

// Filled by the last read that succeeded; zero at start.
extern GloveSensorCalibration GloveCalibrationTable[kGloveCalibrationRows][kGloveCalibrationCells];
extern GloveJoint GloveJointTable[kGloveJointRows][kGloveJointsPerRow];

// Reads "default.vhc" from the folder of `name` (the captured model's file name; either
// separator), looking up the joints' bones in the capture figure. When the whole file was read,
// the tables take what it holds, each finger bone's channel in the figure's action is made
// when missing and given its joint's rest direction, the figure's transforms are recomputed,
// and the answer is true. Otherwise, after "Can Not Open Glove Config File default.vhc" or
// "Invalid Glove Config File.", false with the tables and channels as they were.
bool ReadGloveCalibration(const String& name);

// The next line of `file` that is no comment ("!" first), without its line end; false at the
// end of the file.
bool ReadGloveConfigLine(std::FILE* file, String& line);

// Reads the next line as the joint's end point (three numbers; more are ignored) and sets the
// rest direction from it; false when the line is missing or does not hold three finite numbers.
bool ReadGloveJointEnd(std::FILE* file, GloveJoint& joint);

/*
 * Reads the glove's calibration file into local tables and publishes them to the two global tables
 * once the whole file has parsed. The sensor cells come first, then the finger joints' points;
 * from both, the axes and sensors that turn the joints are worked out. Publishing is followed by
 * giving the finger bones' channels their rest directions and updating the figure. The capture
 * code later turns those rest directions by the rotations stored here, so the order of a joint's
 * rotations matters.
 */
#include "capture/GloveCalibration.h"

#include "animation/SkeletalChannel.h"
#include "capture/CaptureControl.h"
#include "capture/GloveScan.h"
#include "choreography/ScriptObject.h"
#include "foundation/FileAccess.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "platform/ids/StringIds.h"

#include <cstring>
#include <string_view>

GloveSensorCalibration GloveCalibrationTable[kGloveCalibrationRows][kGloveCalibrationCells];
GloveJoint GloveJointTable[kGloveJointRows][kGloveJointsPerRow];

namespace {

constexpr const char* kGloveConfigName = "default.vhc";
constexpr int kFingerCount = 5;
constexpr int kHandRow = 5;
constexpr const char* kFingerWords[kFingerCount] = {"THUMB", "INDEX", "MIDDLE", "RING", "PINKY"};
constexpr const char* kFingerBoneNames[kFingerCount][kGloveJointsPerRow] = {
    {"BaseR1", "MiddleR1", "TipR1"},
    {"BaseR2", "MiddleR2", "TipR2"},
    {"BaseR3", "MiddleR3", "TipR3"},
    {"BaseR4", "MiddleR4", "TipR4"},
    {"BaseR5", "MiddleR5", "TipR5"}};
constexpr const char* kHandBoneName = "HandR";

// What one read gathers; the program's tables take it only when the whole file was read.
struct GloveTables {
    GloveSensorCalibration cells[kGloveCalibrationRows][kGloveCalibrationCells];
    GloveJoint joints[kGloveJointRows][kGloveJointsPerRow];
};

// The view points into `line`, which must outlive any scan made from it.
std::string_view LineText(const String& line) {
    return std::string_view(line.CStr());
}

bool ReadKeywordLine(std::FILE* file, const char* keyword) {
    String line;
    return ReadGloveConfigLine(file, line) && line.Equals(String(keyword));
}

// A line whose first characters are `word`, compared on the word's length without regard to
// case; the rest of the line is free.
bool ReadWordLine(std::FILE* file, const char* word) {
    String line;
    return ReadGloveConfigLine(file, line) &&
           line.Left(static_cast<int>(std::strlen(word))).Equals(String(word));
}

// Comment lines are not counted, as ReadGloveConfigLine passes over them; an empty line does
// count.
bool SkipLines(std::FILE* file, int count) {
    String line;
    for (int i = 0; i < count; ++i) {
        if (!ReadGloveConfigLine(file, line))
            return false;
    }
    return true;
}

// "%*d %d %f": an integer that is not used, the zero offset, the scale.
bool ReadCalibrationCell(std::FILE* file, GloveSensorCalibration& cell) {
    String line;
    if (!ReadGloveConfigLine(file, line))
        return false;
    GloveScan scan(LineText(line));
    std::int32_t unused = 0;
    // With "3 120 0.5" the offset is 120 and the scale 0.5, so a sensor value of 200 later means
    // (200 - 120) x 0.5 = 40 degrees. A cell left half filled by a failure does no harm, as the
    // local tables are then dropped.
    return scan.Integer(unused) && scan.Integer(cell.zeroOffset) && scan.Number(cell.scale);
}

// "%f %f %f"; text after the three numbers is ignored.
bool ReadGlovePoint(std::FILE* file, Vec3& point) {
    String line;
    if (!ReadGloveConfigLine(file, line))
        return false;
    GloveScan scan(LineText(line));
    return scan.Number(point.x) && scan.Number(point.y) && scan.Number(point.z);
}

bool ReadCalibrationSection(std::FILE* file, GloveTables& tables) {
    if (!SkipLines(file, 1) || !ReadKeywordLine(file, "HAND CALIBRATION follows:") ||
        !SkipLines(file, 1))
        return false;
    // The headers must run from "FINGER 0:" to "FINGER 5:" in order, each followed by five cell
    // lines; row 5 holds the hand's sensors.
    for (int n = 0; n < kGloveCalibrationRows; ++n) {
        const std::string header = "FINGER " + std::to_string(n) + ":";
        if (!ReadKeywordLine(file, header.c_str()))
            return false;
        for (GloveSensorCalibration& cell : tables.cells[n]) {
            if (!ReadCalibrationCell(file, cell))
                return false;
        }
    }
    return true;
}

// The five fingers' joints, each finger's block after its word line.
bool ReadGeometrySection(std::FILE* file, GloveTables& tables) {
    if (!ReadKeywordLine(file, "3D HAND GEOMETRY description:") || !SkipLines(file, 3) ||
        !ReadWordLine(file, kFingerWords[0]))
        return false;
    // A finger's block is four points: the root, then the ends of its three joints. The word line
    // of the next finger is read at the bottom of the loop, so none is expected after the last.
    for (int row = 0; row < kFingerCount; ++row) {
        GloveJoint* joints = tables.joints[row];
        joints[0].bone = FindCaptureBone(String(kFingerBoneNames[row][0]));
        if (!ReadGlovePoint(file, joints[0].start))
            return false;
        // The glove measures the thumb's root from the other side of the palm.
        if (row == 0)
            joints[0].start.z = -joints[0].start.z;
        // The thumb's sign change has to come before this call, which subtracts the start from the
        // end. A thumb root with z 2 becomes -2, and with an end z of 5 the rest direction's z is
        // 7, not 3.
        if (!ReadGloveJointEnd(file, joints[0]))
            return false;
        for (int joint = 1; joint < kGloveJointsPerRow; ++joint) {
            joints[joint].bone = FindCaptureBone(String(kFingerBoneNames[row][joint]));
            // Joints form a chain: this one starts where the one before ended, so the file gives
            // no start for it.
            joints[joint].start = joints[joint - 1].end;
            if (!ReadGloveJointEnd(file, joints[joint]))
                return false;
        }
        if (row + 1 < kFingerCount && !ReadWordLine(file, kFingerWords[row + 1]))
            return false;
    }
    return true;
}

// Half of the unit vector square to d in the xy plane plus (0, 0, -1): the axis between the
// palm's normal and the finger's side.
Vec3 HalfTurnAxis(const Vec3& d) {
    // For d = (3, 4, 0), u is (4, -3, 0), or (0.8, -0.6, 0) at unit length, and the result is
    // (0.4, -0.3, -0.5). When d has no x or y part, u stays zero and the result is (0, 0, -0.5).
    Vec3 u(d.y, -d.x, 0);
    const float length = u.Length();
    if (length != 0)
        u.Scale(1 / length);
    return (u + Vec3(0, 0, -1)) * 0.5f;
}

void SetSensorRotation(GloveRotation& rotation, const Vec3& axis, int sensor,
                       const GloveSensorCalibration& cell) {
    rotation.useConstant = 0;
    rotation.axis = axis;
    rotation.sensor = sensor;
    rotation.zeroOffset = cell.zeroOffset;
    rotation.scale = cell.scale;
}

// The angle stays 0 until the capture code writes constantAngle for a sample.
void SetConstantRotation(GloveRotation& rotation, const Vec3& axis) {
    rotation.useConstant = 1;
    rotation.axis = axis;
}

void SetUpFingerRotations(GloveTables& tables) {
    GloveJoint(&j)[kGloveJointRows][kGloveJointsPerRow] = tables.joints;
    const GloveSensorCalibration(&c)[kGloveCalibrationRows][kGloveCalibrationCells] = tables.cells;
    // The knuckle positions of all fingers must be known by now, since the axes run between
    // different fingers' roots. The thumb's already has its z turned round.
    const Vec3 thumbStart = j[0][0].start, indexStart = j[1][0].start, middleStart = j[2][0].start,
               ringStart = j[3][0].start, pinkyStart = j[4][0].start;

    j[0][0].rotationCount = 2;
    SetSensorRotation(j[0][0].rotations[0], j[0][0].restDirection.Cross(indexStart - thumbStart), 3,
                      c[0][3]);
    // The thumb's roll is also taken from this second rotation's sensor, offset and scale, so its
    // place in the array must not change.
    SetSensorRotation(j[0][0].rotations[1], thumbStart - indexStart, 0, c[0][0]);
    j[0][1].rotationCount = 1;
    SetSensorRotation(j[0][1].rotations[0], HalfTurnAxis(j[0][1].restDirection), 1, c[0][1]);
    j[0][2].rotationCount = 1;
    SetSensorRotation(j[0][2].rotations[0], HalfTurnAxis(j[0][2].restDirection), 2, c[0][2]);

    // Each finger bends about the line across the knuckles around it; its base first spreads
    // about the palm's normal by the angle the record reader works out.
    struct FingerAxes {
        int row;
        Vec3 spreadAxis;
        Vec3 bendAxis;
        int baseSensor;
        int bendSensor;
    };
    // A middle or ring finger's axis joins its two neighbours' roots; the index and the pinky have
    // a neighbour on one side only, so their own root serves as one end. Sensors 8, 11 and 14 are
    // absent because the spreads are computed from them. The index spreads about the opposite
    // axis, so a positive angle turns it the other way from the rest.
    const FingerAxes fingers[] = {
        {1, {0, 0, -1}, indexStart - middleStart, 4, 5},
        {2, {0, 0, 1}, indexStart - ringStart, 6, 7},
        {3, {0, 0, 1}, middleStart - pinkyStart, 9, 10},
        {4, {0, 0, 1}, ringStart - pinkyStart, 12, 13},
    };
    for (const FingerAxes& finger : fingers) {
        GloveJoint* row = j[finger.row];
        row[0].rotationCount = 2;
        // The spread must stay rotation 0 of the base joint: the capture code writes its angle
        // there by index, and it is applied before the bend.
        SetConstantRotation(row[0].rotations[0], finger.spreadAxis);
        SetSensorRotation(row[0].rotations[1], finger.bendAxis, finger.baseSensor,
                          c[finger.row][0]);
        // One sensor and one cell serve both outer joints, so they turn by the same angle.
        for (int joint = 1; joint < kGloveJointsPerRow; ++joint) {
            row[joint].rotationCount = 1;
            SetSensorRotation(row[joint].rotations[0], finger.bendAxis, finger.bendSensor,
                              c[finger.row][1]);
        }
    }
}

void SetUpHandRotations(GloveTables& tables) {
    GloveJoint& hand = tables.joints[kHandRow][0];
    hand.rotationCount = 2;
    SetSensorRotation(hand.rotations[0], Vec3(0, 0, -1), 17, tables.cells[kHandRow][2]);
    SetSensorRotation(hand.rotations[1], Vec3(0, 1, 0), 16, tables.cells[kHandRow][1]);
}

bool ReadGloveFile(std::FILE* file, GloveTables& tables) {
    if (!ReadCalibrationSection(file, tables) || !ReadGeometrySection(file, tables))
        return false;
    GloveJoint& hand = tables.joints[kHandRow][0];
    hand.bone = FindCaptureBone(String(kHandBoneName));
    // The hand reaches from the origin, its untouched default start, to the middle finger's root,
    // so its rest direction equals its end. The geometry section must have been read first.
    hand.end = tables.joints[2][0].start;
    hand.restDirection = hand.end;
    SetUpFingerRotations(tables);
    hand.bone = FindCaptureBone(String(kHandBoneName));
    SetUpHandRotations(tables);
    return true;
}

// Each finger bone's channel carries its joint's rest direction, which also turns its rest
// frame; the hand gets none.
void PrepareFingerChannels() {
    for (int row = 0; row < kFingerCount; ++row) {
        for (GloveJoint& joint : GloveJointTable[row]) {
            // The figure may lack a bone of that name; the joint keeps its geometry but drives
            // nothing.
            if (!joint.bone)
                continue;
            // Not selected: selecting each new channel would deselect the one before, and an
            // unkeyed channel deletes itself when deselected, taking its direction with it.
            SkeletalChannel* channel = joint.bone->GetOrCreateChannel(1, false, false);
            if (!channel)
                continue;
            channel->boneDirection = joint.restDirection;
            channel->ComputeBaseMatrix();
            channel->SetModified();
        }
    }
}

} // namespace

bool ReadGloveConfigLine(std::FILE* file, String& line) {
    while (ReadTextLine(line, file)) {
        if (line.CStr()[0] != '!')
            return true;
    }
    return false;
}

bool ReadGloveJointEnd(std::FILE* file, GloveJoint& joint) {
    if (!ReadGlovePoint(file, joint.end))
        return false;
    joint.restDirection = joint.end - joint.start;
    return true;
}

bool ReadGloveCalibration(const String& name) {
    String path = name.GetDirectory();
    path.AppendPathComponent(String(kGloveConfigName));
    std::FILE* file = OpenStdioFile(path, "r");
    if (!file) {
        ShowMessage("Can Not Open Glove Config File default.vhc", kMessageInformation,
                    kStringFrameworkAppTitle);
        return false;
    }
    // Parsing fills this local copy, so a file that breaks off halfway leaves the calibration in
    // use as it was.
    GloveTables tables;
    const bool read = ReadGloveFile(file, tables);
    std::fclose(file);
    if (!read) {
        ShowMessage("Invalid Glove Config File.", kMessageInformation, kStringFrameworkAppTitle);
        return false;
    }
    std::memcpy(GloveCalibrationTable, tables.cells, sizeof tables.cells);
    for (int row = 0; row < kGloveJointRows; ++row) {
        for (int joint = 0; joint < kGloveJointsPerRow; ++joint)
            GloveJointTable[row][joint] = tables.joints[row][joint];
    }
    // Works from the global joint table, so it has to follow the copy above. The transforms are
    // updated last, once the channels have their new directions.
    PrepareFingerChannels();
    if (Figure* figure = GetCaptureFigure())
        figure->UpdateTransforms();
    return true;
}

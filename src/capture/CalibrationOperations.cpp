/*
 * Runs a list of calibration operations over one frame of sensor samples and leaves the results on
 * the bones. ApplyCalibration picks one or two samples for each operation and hands them to a
 * setter, which stores its value in the bone's capture record, or in the calibration that record
 * holds, and raises a flag for it. The setters make those records on first use. Positions are
 * divided by a scale shared by the whole program, while orientations become a matrix from which
 * axes are taken. Order matters, since a roll reference can build on the axis stored before it.
 */
#include "capture/CalibrationOperations.h"

#include "capture/CalibrationScript.h"
#include "model/Bone.h"
#include "model/BoneCapture.h"

#include <cmath>
#include <new>

namespace {

// A divisor, so it must never be 0. SetCaptureScale stores what it gets; SetStandardScale rejects
// 0 and values that are not finite before calling it.
float captureScale = 1;

// Made on first use and then owned by the bone. When memory runs out the answer is null, which the
// setters turn into 0.
BoneCaptureRecord* CaptureRecordOf(Bone* bone) {
    if (!bone->captureRecord)
        bone->captureRecord.reset(new (std::nothrow) BoneCaptureRecord);
    return bone->captureRecord.get();
}

// Needs the capture record first, because that record owns the calibration; null when either
// cannot be made.
CaptureCalibration* CalibrationOf(Bone* bone) {
    BoneCaptureRecord* record = CaptureRecordOf(bone);
    if (!record)
        return nullptr;
    if (!record->calibration)
        record->calibration.reset(new (std::nothrow) CaptureCalibration);
    return record->calibration.get();
}

// With a bone 10 long in the model and a "standardscale" length of 50 the scale is 5, so a tracker
// x of 25 becomes 5.
Vec3 ModelPosition(const Vec3& trackerPosition) {
    return {trackerPosition.x / captureScale, trackerPosition.y / captureScale,
            trackerPosition.z / captureScale};
}

Vec3 SamplePosition(const SensorSample& sample) {
    return {sample.position[0], sample.position[1], sample.position[2]};
}

Vec3 Midpoint(const Vec3& a, const Vec3& b) {
    return (a + b) * 0.5f;
}

// The matrices passed in have no translation, so the transformed point is a pure direction and
// flip simply reverses it.
Vec3 SensorXAxis(const Matrix34& m, int flip) {
    return m.TransformPoint({flip ? -1.0f : 1.0f, 0, 0});
}

Vec3 SensorZAxis(const Matrix34& m) {
    return m.TransformPoint({0, 0, 1});
}

Matrix34 RotationOf(const float q[4]) {
    return QuaternionToMatrix34(q[0], q[1], q[2], q[3]);
}

} // namespace

float GetCaptureScale() {
    return captureScale;
}

void SetCaptureScale(float scale) {
    captureScale = scale;
}

// An empty list succeeds. ParseCalibrationScript puts each new operation at the head, so a list it
// built runs from the last script line to the first. Sample indices are not checked here: the
// table must be as long as the sampleCount the script was parsed with.
int ApplyCalibration(CalibrationOp* first, const SensorSample* samples) {
    for (CalibrationOp* op = first; op; op = op->next) {
        const SensorSample& a = samples[op->sampleA];
        // Bound for every kind, but its values are read only by the kinds that take two samples.
        const SensorSample& b = samples[op->sampleB];
        // Starts as a failure, so a kind without a case ends the walk with 0.
        int ok = 0;
        switch (op->kind) {
        case kOpEndPosition:
            ok = SetCapturedEndPosition(op->target, SamplePosition(a));
            break;
        case kOpPivotPosition:
            ok = SetCapturedPivotPosition(op->target, SamplePosition(a));
            break;
        case kOpRollData2:
            ok = SetCapturedRollReference(op->target, SamplePosition(a), SamplePosition(b),
                                          op->value);
            break;
        case kOpTranslate:
            ok = SetCapturedTranslation(op->target, SamplePosition(a));
            break;
        case kOpEulerData:
            ok = SetCapturedAimFromEuler(op->target, a.angles[0], a.angles[1], a.angles[2],
                                         op->value, op->rollFlag, op->flipFlag);
            break;
        case kOpQuaternion:
            ok = SetCapturedAimFromQuaternion(op->target, a.quaternion, op->value, op->rollFlag,
                                              op->flipFlag);
            break;
        case kOpEndPosition2:
            ok = SetCapturedEndPosition(op->target, Midpoint(SamplePosition(a), SamplePosition(b)));
            break;
        case kOpPivotPosition2:
            ok = SetCapturedPivotPosition(op->target,
                                          Midpoint(SamplePosition(a), SamplePosition(b)));
            break;
        case kOpTranslate2:
            ok = SetCapturedTranslation(op->target, Midpoint(SamplePosition(a), SamplePosition(b)));
            break;
        case kOpQuaternion2:
            ok = SetCapturedAimFromQuaternionPair(op->target, a.quaternion, b.quaternion,
                                                  op->flipFlag);
            break;
        default:
            break;
        }
        if (!ok)
            return 0;
    }
    return 1;
}

int SetCapturedEndPosition(Bone* bone, const Vec3& position) {
    BoneCaptureRecord* record = CaptureRecordOf(bone);
    if (!record)
        return 0;
    record->endJoint = ModelPosition(position);
    // SetCapturedPivotPosition raises the same flag, so the flag alone does not tell which of the
    // two joints was written.
    record->flags |= kCaptureJointsSet;
    return 1;
}

int SetCapturedPivotPosition(Bone* bone, const Vec3& position) {
    BoneCaptureRecord* record = CaptureRecordOf(bone);
    if (!record)
        return 0;
    record->pivotJoint = ModelPosition(position);
    record->flags |= kCaptureJointsSet;
    return 1;
}

// Unlike the joint positions, the translation lives in the calibration and has a flag of its own.
int SetCapturedTranslation(Bone* bone, const Vec3& position) {
    CaptureCalibration* calibration = CalibrationOf(bone);
    if (!calibration)
        return 0;
    calibration->flags |= kCaptureTranslationSet;
    calibration->translation = ModelPosition(position);
    return 1;
}

// The reference is a point reached from the axis along the line from a to b. With axis (1, 0, 0),
// a = (2, 0, 0) and b = (2, 3, 0) it is (1, 3, 0). An operation that sets this bone's axis must
// run earlier in the list for its axis to count here.
int SetCapturedRollReference(Bone* bone, const Vec3& a, const Vec3& b, float offset) {
    CaptureCalibration* calibration = CalibrationOf(bone);
    if (!calibration)
        return 0;
    calibration->flags |= kCaptureRollReferenceSet;
    // The direction is taken unscaled, from whatever axis the frame holds so far.
    calibration->rollReference = calibration->axis + (b - a);
    calibration->rollOffset = offset;
    return 1;
}

// Angles of 0 without flip give the axis (-1, 0, 0), because x is negated after the
// transformation; with flip they give (1, 0, 0). The roll reference is then (0, 0, 1), the
// sensor's z axis alone. Without roll the offset is ignored and an earlier roll reference stays.
int SetCapturedAimFromEuler(Bone* bone, float a1, float a2, float a3, float offset, int roll,
                            int flip) {
    CaptureCalibration* calibration = CalibrationOf(bone);
    if (!calibration)
        return 0;
    Matrix34 m = EulerToMatrix34(a1, a2, a3);
    calibration->flags |= kCaptureAxisSet;
    calibration->axis = SensorXAxis(m, flip);
    calibration->axis.x = -calibration->axis.x;
    if (roll) {
        calibration->flags |= kCaptureRollReferenceSet;
        calibration->rollReference = SensorZAxis(m);
        calibration->rollOffset = offset;
    }
    return 1;
}

// Here the roll reference is the axis plus the sensor's z axis: q = (1, 0, 0, 0) without flip
// gives axis (1, 0, 0) and reference (1, 0, 1). The axis must therefore be stored before the
// reference is built.
int SetCapturedAimFromQuaternion(Bone* bone, const float q[4], float offset, int roll, int flip) {
    CaptureCalibration* calibration = CalibrationOf(bone);
    if (!calibration)
        return 0;
    Matrix34 m = RotationOf(q);
    calibration->flags |= kCaptureAxisSet;
    calibration->axis = SensorXAxis(m, flip);
    if (roll) {
        calibration->flags |= kCaptureRollReferenceSet;
        calibration->rollReference = calibration->axis + SensorZAxis(m);
        calibration->rollOffset = offset;
    }
    return 1;
}

// Averages the two sensors' x axes without normalising: (1, 0, 0) and (0, 1, 0) give (0.5, 0.5,
// 0), and opposite axes cancel to 0. The roll reference is left alone.
int SetCapturedAimFromQuaternionPair(Bone* bone, const float qa[4], const float qb[4], int flip) {
    CaptureCalibration* calibration = CalibrationOf(bone);
    if (!calibration)
        return 0;
    calibration->axis =
        (SensorXAxis(RotationOf(qa), flip) + SensorXAxis(RotationOf(qb), flip)) * 0.5f;
    calibration->flags |= kCaptureAxisSet;
    return 1;
}

// The standard functions need radians, hence the divisions first. For a = 90 and b = c = 0 the
// rows are (0, 1, 0), (-1, 0, 0) and (0, 0, 1), apart from rounding.
Matrix34 EulerToMatrix34(float a, float b, float c) {
    a /= kDegreesPerRadian;
    b /= kDegreesPerRadian;
    c /= kDegreesPerRadian;
    const float ca = std::cos(a), sa = std::sin(a);
    const float cb = std::cos(b), sb = std::sin(b);
    const float cc = std::cos(c), sc = std::sin(c);
    return Matrix34({ca * cb, ca * sb * sc + sa * cc, sa * sc - ca * sb * cc, 0},
                    {-sa * cb, ca * cc - sa * sb * sc, ca * sc + sa * sb * cc, 0},
                    {sb, -cb * sc, cb * cc, 0});
}

// A quaternion that is not of unit length also scales, by its squared length: (2, 0, 0, 0) gives 4
// on the diagonal where (1, 0, 0, 0) gives 1. Axes taken from such a matrix grow by the same
// factor.
Matrix34 QuaternionToMatrix34(float q0, float q1, float q2, float q3) {
    return Matrix34({q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 - q0 * q3),
                     2 * (q1 * q3 + q0 * q2), 0},
                    {2 * (q1 * q2 + q0 * q3), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3,
                     2 * (q2 * q3 - q0 * q1), 0},
                    {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1),
                     q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3, 0});
}

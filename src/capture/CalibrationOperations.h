// Calibration operations: every captured frame, the operations of a script turn the reader's
// samples into targets on their bones (joint positions, an axis, a roll reference, a
// translation) that the key step then keys and clears. Also the two rotation builders they use.
#pragma once

#include "foundation/Matrix.h"

class Bone;
struct CalibrationOp;
struct SensorSample;

// Tracker positions are divided by it before they become model positions; 1 until a script's
// "standardscale" sets it, for the rest of the run.
float GetCaptureScale();
void SetCaptureScale(float scale);

// Walks the list from its head; 1 when every operation succeeded, 0 at the first that failed or
// whose kind is unknown (the targets written before it stay).
int ApplyCalibration(CalibrationOp* first, const SensorSample* samples);

// Each answers 1, or 0 when the bone's records cannot be made.
int SetCapturedEndPosition(Bone* bone, const Vec3& position);
int SetCapturedPivotPosition(Bone* bone, const Vec3& position);
int SetCapturedTranslation(Bone* bone, const Vec3& position);
int SetCapturedRollReference(Bone* bone, const Vec3& a, const Vec3& b, float offset);
int SetCapturedAimFromEuler(Bone* bone, float a1, float a2, float a3, float offset, int roll,
                            int flip);
int SetCapturedAimFromQuaternion(Bone* bone, const float q[4], float offset, int roll, int flip);
int SetCapturedAimFromQuaternionPair(Bone* bone, const float qa[4], const float qb[4], int flip);

// The transpose of Rx(c) Ry(b) Rz(a), angles in degrees; translation 0.
Matrix34 EulerToMatrix34(float a, float b, float c);
// The rotation of q0 + q1 i + q2 j + q3 k, taken as it is (not normalised); translation 0.
Matrix34 QuaternionToMatrix34(float q0, float q1, float q2, float q3);

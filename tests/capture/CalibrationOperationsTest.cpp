// Calibration operations turning samples into targets on the arm's bones: the midpoints, the
// capture scale, the roll reference before and after the axis, the flips, the rotation
// builders.
#include "CaptureFixture.h"

#include "capture/CalibrationScript.h"
#include "model/BoneCapture.h"

namespace {

std::string ShowVec(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

// Each component may differ by 1e-5, and a failure prints both whole vectors. The checks are
// EXPECT, so one wrong component still lets the others be reported.
void ExpectVec(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << ShowVec(actual) << " vs " << ShowVec(expected);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << ShowVec(actual) << " vs " << ShowVec(expected);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << ShowVec(actual) << " vs " << ShowVec(expected);
}

class CalibrationOperations : public CaptureRig {
protected:
    // The operations point at the arm's bones, so the list goes before the rig is torn down.
    void TearDown() override {
        FreeCalibrationOps(&ops);
        CaptureRig::TearDown();
    }

    // Reads the script and applies it once to the samples.
    int Apply(const std::string& script) {
        // A test may call Apply several times, so the list of the previous script is released
        // before the next one is read into the same pointer.
        FreeCalibrationOps(&ops);
        ScriptFile file(script);
        // A fatal ASSERT can't stand in a function that returns a value, so a failed parse is only
        // recorded and the walk still runs. The null argument means there is no table for
        // transmitter offsets.
        EXPECT_EQ(ParseCalibrationScript(file.get(), &ops, samples, kSensorsPerTransmitter,
                                         kSensorSampleCount, nullptr),
                  1);
        return ApplyCalibration(ops, samples);
    }
    void SetPosition(int index, Vec3 p) {
        samples[index].position[0] = p.x;
        samples[index].position[1] = p.y;
        samples[index].position[2] = p.z;
    }
    // The scalar part comes first: (1, 0, 0, 0) is no turn, and (h, 0, 0, h) with h = sqrt(0.5) is
    // a quarter turn about z.
    void SetQuaternion(int index, float q0, float q1, float q2, float q3) {
        float* q = samples[index].quaternion;
        q[0] = q0, q[1] = q1, q[2] = q2, q[3] = q3;
    }
    // Angles are in degrees, and the first one turns about z.
    void SetAngles(int index, float a1, float a2, float a3) {
        float* a = samples[index].angles;
        a[0] = a1, a[1] = a2, a[2] = a3;
    }
    // Null until some operation has written to the bone, which is how the tests see that a bone
    // was left alone.
    BoneCaptureRecord* Record(const char* bone) { return BoneNamed(bone)->captureRecord.get(); }
    // Null both for a bone without a record and for one whose record holds only joints, since
    // pivot and end positions don't create a calibration.
    CaptureCalibration* Calibration(const char* bone) {
        BoneCaptureRecord* record = Record(bone);
        return record ? record->calibration.get() : nullptr;
    }

    CalibrationOp* ops = nullptr;
    SensorSample samples[kSensorSampleCount];
};

TEST_F(CalibrationOperations, AnEmptyListSucceedsAndWritesNothing) {
    EXPECT_EQ(ApplyCalibration(nullptr, samples), 1);
    // A script of comments alone parses to an empty list, so it takes the same path as the null
    // list above.
    EXPECT_EQ(Apply("// nothing\n"), 1);
    for (const char* bone : {"Bone1", "Bone2", "Bone3"})
        EXPECT_EQ(Record(bone), nullptr);
}

TEST_F(CalibrationOperations, PositionsMidpointsAndTheCaptureScale) {
    SetPosition(0, {2, 4, 6});
    SetPosition(1, {4, 8, 10});
    // Positions are divided by the scale: at 2, sample 0 at (2, 4, 6) puts the pivot at (1, 2, 3).
    // The second pass writes over the records of the first, so the flags checked below must also
    // survive being set twice.
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        SetCaptureScale(scale);
        ASSERT_EQ(Apply("pivotposition 0-0 Bone1\nendposition 0-1 Bone1\ntranslate 0-1 Bone2\n"
                        "pivotposition2 0-0 0-1 Bone3\nendposition2 0-0 0-1 Bone3\n"
                        "translate2 0-0 0-1 Bone3\n"),
                  1);
        ExpectVec(Record("Bone1")->pivotJoint, Vec3(2, 4, 6) * (1 / scale));
        ExpectVec(Record("Bone1")->endJoint, Vec3(4, 8, 10) * (1 / scale));
        EXPECT_EQ(Record("Bone1")->flags, kCaptureJointsSet);
        // Joints live in the record itself, so a bone given only joints has no calibration.
        EXPECT_EQ(Calibration("Bone1"), nullptr);
        ExpectVec(Calibration("Bone2")->translation, Vec3(4, 8, 10) * (1 / scale));
        EXPECT_EQ(Calibration("Bone2")->flags, kCaptureTranslationSet);
        // The two-sample forms use the midpoint: (2, 4, 6) and (4, 8, 10) average to (3, 6, 8),
        // which becomes (1.5, 3, 4) at scale 2.
        ExpectVec(Record("Bone3")->pivotJoint, Vec3(3, 6, 8) * (1 / scale));
        ExpectVec(Record("Bone3")->endJoint, Vec3(3, 6, 8) * (1 / scale));
        ExpectVec(Calibration("Bone3")->translation, Vec3(3, 6, 8) * (1 / scale));
    }
}

TEST_F(CalibrationOperations, ARollReferenceTakesTheAxisTheFrameHoldsWhenItIsWritten) {
    // Sensor 1-0 is sample 2, at two sensors per transmitter. Its identity quaternion gives the
    // axis (1, 0, 0).
    SetQuaternion(2, 1, 0, 0, 0);
    SetPosition(0, {1, 1, 1});
    SetPosition(1, {1, 3, 2});
    SetCaptureScale(2); // the roll direction is never scaled
    // The roll line after the axis line is evaluated first: the axis is still zero.
    ASSERT_EQ(Apply("quaternion 1-0 n n Bone1\nrolldata2 0-0 0-1 12 Bone1\n"), 1);
    // Only the difference of the two positions is left: (1, 3, 2) minus (1, 1, 1) is (0, 2, 1),
    // unhalved although the scale is 2.
    ExpectVec(Calibration("Bone1")->rollReference, {0, 2, 1});
    EXPECT_EQ(Calibration("Bone1")->rollOffset, 12.0f);
    EXPECT_EQ(Calibration("Bone1")->flags, kCaptureAxisSet | kCaptureRollReferenceSet);
    // Before the axis line it is evaluated last and adds the axis.
    ASSERT_EQ(Apply("rolldata2 0-0 0-1 12 Bone2\nquaternion 1-0 n n Bone2\n"), 1);
    // The same difference plus the axis (1, 0, 0), which is already in place because the later
    // script line heads the list.
    ExpectVec(Calibration("Bone2")->rollReference, {1, 2, 1});
}

TEST_F(CalibrationOperations, IdentityRotationsAndTheFlip) {
    struct Case {
        const char* script;
        Vec3 axis;
        Vec3 rollReference;
    };
    // With a roll, the quaternion's reference is its z direction plus the axis, flipped or not:
    // (0, 0, 1) + (-1, 0, 0) = (-1, 0, 1). The angles' reference is z alone, and their unflipped
    // axis already points to -x. The two-sample form takes no roll, so its reference stays zero;
    // naming sample 0 twice makes the mean equal to that sample.
    const Case cases[] = {
        {"quaternion 0-0 n y 5 Bone1\n", {1, 0, 0}, {1, 0, 1}},
        {"quaternion 0-0 y y 5 Bone1\n", {-1, 0, 0}, {-1, 0, 1}},
        {"eulerdata 0-0 n y 5 Bone1\n", {-1, 0, 0}, {0, 0, 1}},
        {"eulerdata 0-0 y y 5 Bone1\n", {1, 0, 0}, {0, 0, 1}},
        {"quaternion2 0-0 0-0 n Bone1\n", {1, 0, 0}, {0, 0, 0}},
        {"quaternion2 0-0 0-0 y Bone1\n", {-1, 0, 0}, {0, 0, 0}},
    };
    SetQuaternion(0, 1, 0, 0, 0);
    SetAngles(0, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Dropping the record gives each case a fresh calibration, so a roll reference from an
        // earlier row can't show up in the rows that expect zero.
        BoneNamed("Bone1")->captureRecord.reset();
        ASSERT_EQ(Apply(c.script), 1);
        ExpectVec(Calibration("Bone1")->axis, c.axis);
        ExpectVec(Calibration("Bone1")->rollReference, c.rollReference);
    }
}

TEST_F(CalibrationOperations, TurnedSensorsGiveTheirTurnedAxes) {
    // A quarter turn about z takes x to y; the mean of x and y halves their sum.
    const float h = std::sqrt(0.5f);
    SetQuaternion(0, h, 0, 0, h);
    SetQuaternion(1, 1, 0, 0, 0);
    SetAngles(2, 90, 0, 0);
    ASSERT_EQ(Apply("quaternion 0-0 n y 0 Bone1\nquaternion2 0-0 0-1 n Bone2\n"
                    "eulerdata 1-0 n n Bone3\n"),
              1);
    ExpectVec(Calibration("Bone1")->axis, {0, 1, 0});
    // A turn about z leaves z where it was, so the reference is (0, 1, 0) + (0, 0, 1).
    ExpectVec(Calibration("Bone1")->rollReference, {0, 1, 1});
    // The mean is not normalised again: its length is about 0.707, not 1.
    ExpectVec(Calibration("Bone2")->axis, {0.5f, 0.5f, 0});
    // The first angle turns about z; the angles' axis is negated in x afterwards.
    ExpectVec(Calibration("Bone3")->axis, {0, -1, 0});
}

TEST_F(CalibrationOperations, TheRotationBuildersMatchTheirDefinitions) {
    // The three angles differ in size and one is negative, so a swapped axis or a lost sign
    // changes the result. EulerToMatrix34 takes them in the order z, y, x, the reverse of this
    // product.
    const Matrix34 expected = MultiplyMatrix(
        MultiplyMatrix(RotationX(30 / kDegreesPerRadian), RotationY(-50 / kDegreesPerRadian)),
        RotationZ(70 / kDegreesPerRadian));
    const Matrix34 euler = EulerToMatrix34(70, -50, 30);
    // The builder's matrix is the transpose of the product, so row r here gathers component r of
    // the product's three rows.
    const float rows[3][3] = {{expected.row[0].x, expected.row[1].x, expected.row[2].x},
                              {expected.row[0].y, expected.row[1].y, expected.row[2].y},
                              {expected.row[0].z, expected.row[1].z, expected.row[2].z}};
    for (int r = 0; r < 3; ++r) {
        ExpectVec({euler.row[r].x, euler.row[r].y, euler.row[r].z},
                  {rows[r][0], rows[r][1], rows[r][2]});
        // The fourth column stays zero: the builder gives a rotation without any translation.
        EXPECT_EQ(euler.row[r].w, 0);
    }
    // Not normalised: a quaternion of length 2 scales by 4.
    const Matrix34 q = QuaternionToMatrix34(2, 0, 0, 0);
    ExpectVec({q.row[0].x, q.row[1].y, q.row[2].z}, {4, 4, 4});
    Matrix34 identity;
    identity.SetIdentity();
    const Matrix34 unit = QuaternionToMatrix34(1, 0, 0, 0);
    for (int r = 0; r < 3; ++r)
        ExpectVec({unit.row[r].x, unit.row[r].y, unit.row[r].z},
                  {identity.row[r].x, identity.row[r].y, identity.row[r].z});
}

TEST_F(CalibrationOperations, AnUnknownKindEndsTheWalkWithTheTargetsWrittenBeforeIt) {
    CalibrationOp unknown;
    unknown.kind = 5;
    unknown.target = BoneNamed("Bone1");
    CalibrationOp translate;
    translate.kind = kOpTranslate;
    translate.target = BoneNamed("Bone2");
    // The known operation comes first in the list, so it is carried out before the walk meets the
    // unknown kind. Both live on the stack and are never handed to FreeCalibrationOps.
    translate.next = &unknown;
    SetPosition(0, {1, 2, 3});
    EXPECT_EQ(ApplyCalibration(&translate, samples), 0);
    ExpectVec(Calibration("Bone2")->translation, {1, 2, 3});
    // The kind is rejected before a record is made for its target, so Bone1 stays untouched.
    EXPECT_EQ(Record("Bone1"), nullptr);
}

} // namespace

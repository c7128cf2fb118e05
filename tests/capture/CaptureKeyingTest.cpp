// Keying captured frames on the arm: the direction from joints or an axis, the roll the short
// way round, the translation alone, the base key at frame 1, failed keys, and the records the
// key step frees or keeps.
#include "CaptureFixture.h"

#include "capture/CaptureKeying.h"
#include "model/BoneCapture.h"

namespace {

class CaptureKeying : public CaptureRig {
protected:
    CaptureCalibration& CalibrationFor(const char* name) {
        Bone* bone = BoneNamed(name);
        if (!bone->captureRecord)
            bone->captureRecord = std::make_unique<BoneCaptureRecord>();
        if (!bone->captureRecord->calibration)
            bone->captureRecord->calibration = std::make_unique<CaptureCalibration>();
        return *bone->captureRecord->calibration;
    }
    void SetJoints(const char* name, Vec3 pivot, Vec3 end) {
        CalibrationFor(name);
        BoneCaptureRecord& record = *BoneNamed(name)->captureRecord;
        record.calibration.reset();
        record.pivotJoint = pivot;
        record.endJoint = end;
        record.flags |= kCaptureJointsSet;
    }
    void KeyFrameAt(float time) {
        document.SetTime(time);
        ApplyCaptureFrame();
    }
};

TEST_F(CaptureKeying, RollIsKeyedTheShortWayRoundFromThePreviousRoll) {
    struct Case {
        float previous;
        float angle;
        float keyed;
    };
    // The measured angle is 0 (the reference lies on the roll handle's side); the offset is the
    // new angle.
    const Case cases[] = {
        {350, 10, 370}, {10, 350, 350}, {725, 30, 30}, {0, 90, 90}, {-170, 170, 170}};
    Bone* bone = BoneNamed("Bone1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.previous) + " to " + std::to_string(c.angle));
        CaptureCalibration& calibration = CalibrationFor("Bone1");
        calibration.flags = kCaptureRollReferenceSet;
        calibration.axis = Vec3(0, 0, 0);
        calibration.rollReference = Vec3(0, 1, 0);
        calibration.rollOffset = c.angle;
        KeyCapturedRoll(bone, IdentityMatrix(), c.previous, 3);
        EXPECT_FLOAT_EQ(bone->roll, c.keyed);
        EXPECT_FLOAT_EQ(KeyedValue("Bone1", kItemRoll, 3), c.keyed);
    }
}

TEST_F(CaptureKeying, TheMeasuredRollFollowsTheReferenceAroundTheBone) {
    // Bone1 points along +z with its roll handle on +y: a reference on -x is a quarter turn.
    CaptureCalibration& calibration = CalibrationFor("Bone1");
    calibration.flags = kCaptureRollReferenceSet;
    calibration.rollReference = Vec3(-1, 0, 0);
    KeyFrameAt(2);
    EXPECT_NEAR(KeyedValue("Bone1", kItemRoll, 2), 90, 1e-3);
    EXPECT_FALSE(HasKeys("Bone1", kItemXOrient));
    CalibrationFor("Bone1").flags = kCaptureRollReferenceSet;
    CalibrationFor("Bone1").rollReference = Vec3(1, 0, 0);
    KeyFrameAt(3);
    EXPECT_NEAR(KeyedValue("Bone1", kItemRoll, 3), -90, 1e-3);
}

TEST_F(CaptureKeying, JointsKeyTheDirectionAtLength100AndEqualJointsKeyZero) {
    SetJoints("Bone1", {1, 1, 1}, {1, 4, 5});
    KeyFrameAt(1);
    EXPECT_FLOAT_EQ(KeyedValue("Bone1", kItemXOrient, 1), 0);
    EXPECT_FLOAT_EQ(KeyedValue("Bone1", kItemYOrient, 1), 60);
    EXPECT_FLOAT_EQ(KeyedValue("Bone1", kItemZOrient, 1), 80);
    // The joints stay and key every later frame.
    KeyFrameAt(2);
    EXPECT_FLOAT_EQ(KeyedValue("Bone1", kItemZOrient, 2), 80);
    SetJoints("Bone1", {2, 2, 2}, {2, 2, 2});
    KeyFrameAt(3);
    for (int item : {kItemXOrient, kItemYOrient, kItemZOrient})
        EXPECT_EQ(KeyedValue("Bone1", item, 3), 0) << item;
}

TEST_F(CaptureKeying, ATranslationAloneKeysItemsZeroToTwoOnly) {
    // Bone3's pivot is (0, 0, 20); its parents are at rest.
    CalibrationFor("Bone3").flags = kCaptureTranslationSet;
    CalibrationFor("Bone3").translation = Vec3(1, 2, 23);
    KeyFrameAt(4);
    EXPECT_NEAR(KeyedValue("Bone3", kItemXTranslate, 4), 1, 1e-4);
    EXPECT_NEAR(KeyedValue("Bone3", kItemYTranslate, 4), 2, 1e-4);
    EXPECT_NEAR(KeyedValue("Bone3", kItemZTranslate, 4), 3, 1e-4);
    for (int item = 3; item <= 9; ++item)
        EXPECT_FALSE(HasKeys("Bone3", item)) << item;
    // The targets are used up.
    EXPECT_EQ(BoneNamed("Bone3")->captureRecord->calibration->flags, 0u);
}

TEST_F(CaptureKeying, AFirstDirectionKeyPastFrameOneAlsoKeysTheRestEndAtOne) {
    CalibrationFor("Bone2").flags = kCaptureAxisSet;
    CalibrationFor("Bone2").axis = Vec3(0, 3, 4);
    KeyFrameAt(5);
    EXPECT_FLOAT_EQ(KeyedValue("Bone2", kItemYOrient, 5), 60);
    // The base key is the definition's end position, (0, 0, 20).
    EXPECT_FLOAT_EQ(KeyedValue("Bone2", kItemXOrient, 1), 0);
    EXPECT_FLOAT_EQ(KeyedValue("Bone2", kItemYOrient, 1), 0);
    EXPECT_FLOAT_EQ(KeyedValue("Bone2", kItemZOrient, 1), 20);
    EXPECT_EQ(BoneNamed("Bone2")->channel->FindItem(kItemYOrient)->GetKeyCount(), 2);
}

TEST_F(CaptureKeying, ChildrenAreKeyedInTheirParentsCapturedFrame) {
    // Bone1 turned onto +x: in its frame, the captured +x of Bone2 lies along the bone, and
    // Bone2's direction is keyed in that frame, not the model's.
    CalibrationFor("Bone1").flags = kCaptureAxisSet;
    CalibrationFor("Bone1").axis = Vec3(1, 0, 0);
    CalibrationFor("Bone2").flags = kCaptureAxisSet;
    CalibrationFor("Bone2").axis = Vec3(1, 0, 0);
    KeyFrameAt(1);
    EXPECT_NEAR(KeyedValue("Bone1", kItemXOrient, 1), 100, 1e-3);
    EXPECT_NEAR(KeyedValue("Bone2", kItemZOrient, 1), 100, 1e-3);
    EXPECT_NEAR(KeyedValue("Bone2", kItemXOrient, 1), 0, 1e-3);
}

TEST_F(CaptureKeying, ABoneThatGetsNoChannelKeepsItsTargetsAndItsChildrenWait) {
    figure->UnbindActions();
    CalibrationFor("Bone2").flags = kCaptureTranslationSet;
    CalibrationFor("Bone3").flags = kCaptureTranslationSet;
    KeyFrameAt(2);
    EXPECT_EQ(BoneNamed("Bone2")->captureRecord->calibration->flags, kCaptureTranslationSet);
    EXPECT_EQ(BoneNamed("Bone3")->captureRecord->calibration->flags, kCaptureTranslationSet);
    EXPECT_EQ(BoneNamed("Bone2")->channel, nullptr);
}

TEST_F(CaptureKeying, ApplyCaptureFrameShowsTheFrame) {
    DisplayModelWhileCapturing = 1;
    KeyFrameAt(1);
    EXPECT_EQ(document.drawsNow, 1);
}

} // namespace

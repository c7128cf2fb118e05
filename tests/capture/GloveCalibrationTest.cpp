// The hand calibration "default.vhc": the joint table and channels it gives the hand fixture,
// the format's cases (each a folder of tests/data/capture/glove that the generator writes),
// the missing file and the missing bone.
#include "GloveFixture.h"

#include "animation/SkeletalChannel.h"
#include "model/Bone.h"

#include <cmath>

namespace {

// Checks the shared joint table against the rows of GloveJoints.txt, and the bones' channels
// against the table.
class GloveCalibration : public HandRig {
protected:
    // Goes by the rows of the text file, each of which names its cell by row and joint. Cells that
    // the file does not list are not looked at, so the tests check those on their own.
    void ExpectTableOfGenerator() {
        for (const ExpectedGloveJoint& e : ExpectedGloveJoints()) {
            SCOPED_TRACE("row " + std::to_string(e.row) + " joint " + std::to_string(e.joint));
            const GloveJoint& joint = GloveJointTable[e.row][e.joint];
            ExpectVec(joint.start, e.start);
            ExpectVec(joint.end, e.end);
            ExpectVec(joint.restDirection, e.rest);
            // The loop below indexes both lists of rotations by this count, so a difference has to
            // stop the helper before it reads entries that were never filled.
            ASSERT_EQ(joint.rotationCount, e.count);
            for (int i = 0; i < e.count; ++i) {
                const GloveRotation& turn = joint.rotations[i];
                EXPECT_EQ(turn.useConstant, e.turns[i].constant);
                ExpectVec(turn.axis, e.turns[i].axis);
                EXPECT_EQ(turn.sensor, e.turns[i].sensor);
                EXPECT_EQ(turn.zeroOffset, e.turns[i].offset);
                EXPECT_FLOAT_EQ(turn.scale, e.turns[i].scale);
            }
        }
    }
    // The tolerance is for each component by itself and absolute, which lets a zero component be
    // compared like the others.
    static void ExpectVec(const Vec3& got, const Vec3& want) {
        EXPECT_NEAR(got.x, want.x, 1e-5);
        EXPECT_NEAR(got.y, want.y, 1e-5);
        EXPECT_NEAR(got.z, want.z, 1e-5);
    }
    // Counts the bones of the whole tree under the figure that have a channel. The double negation
    // turns the pointer into 0 or 1 for the sum.
    int ChannelCount() {
        int count = 0;
        ForEachBoneInTree(figure->FirstChildBone(), [&](Bone* bone) { count += !!bone->channel; });
        return count;
    }
};

TEST_F(GloveCalibration, TheHandGetsTheGeneratorsJointTableAndItsFingersTheRestDirections) {
    ASSERT_TRUE(ReadGloveCalibration(CaseModelName("")));
    EXPECT_TRUE(MessageTexts().empty());
    ExpectTableOfGenerator();
    // The rows and columns follow the joint table: the row is the digit in the name less one, and
    // the columns run from base to tip. TipR3 is therefore row 2, joint 2.
    const char* names[5][3] = {{"BaseR1", "MiddleR1", "TipR1"},
                               {"BaseR2", "MiddleR2", "TipR2"},
                               {"BaseR3", "MiddleR3", "TipR3"},
                               {"BaseR4", "MiddleR4", "TipR4"},
                               {"BaseR5", "MiddleR5", "TipR5"}};
    for (int row = 0; row < 5; ++row) {
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE(names[row][j]);
            Bone* bone = BoneNamed(names[row][j]);
            ASSERT_EQ(GloveJointTable[row][j].bone, bone);
            ASSERT_TRUE(bone->channel);
            ExpectVec(bone->channel->boneDirection, GloveJointTable[row][j].restDirection);
        }
    }
    // Row 5 is the hand itself. Its first cell finds its bone, but calibration gives that bone no
    // channel, unlike the finger joints above; the next cell has neither a bone nor rotations.
    EXPECT_EQ(GloveJointTable[5][0].bone, BoneNamed("HandR"));
    EXPECT_FALSE(BoneNamed("HandR")->channel);
    EXPECT_FALSE(GloveJointTable[5][1].bone);
    EXPECT_EQ(GloveJointTable[5][1].rotationCount, 0);
    // Cells that no rotation copies are read all the same.
    EXPECT_EQ(GloveCalibrationTable[5][4].zeroOffset, 162);
    EXPECT_FLOAT_EQ(GloveCalibrationTable[5][4].scale, 0.54f);
}

// Cases that read, and what they read differently from default.vhc.
TEST_F(GloveCalibration, AcceptedFormsRead) {
    const char* accepted[] = {"LowerFinger", "MixedFinger", "ThumbJoints", "RingFinger",
                              "FourNumbers", "StartPoints", "ZeroTip"};
    for (const char* folder : accepted) {
        SCOPED_TRACE(folder);
        // Messages add up on the host, so they are cleared for each folder. Otherwise a failure in
        // one case would be reported again in all that follow.
        host->ClearRecords();
        EXPECT_TRUE(ReadGloveCalibration(CaseModelName(folder)));
        EXPECT_TRUE(MessageTexts().empty());
        // Three of the folders are meant to change a value, so only the changed cells are compared
        // for them. The rest write the same calibration in another form and must give the base
        // table in full.
        if (std::string(folder) == "FourNumbers") {
            EXPECT_EQ(GloveCalibrationTable[0][3].zeroOffset, 120);
            EXPECT_FLOAT_EQ(GloveCalibrationTable[0][3].scale, 0.5f);
        } else if (std::string(folder) == "StartPoints") {
            ExpectVec(GloveJointTable[0][0].start, {1, 2, -3});
            ExpectVec(GloveJointTable[1][0].start, {1, 2, 3});
        } else if (std::string(folder) == "ZeroTip") {
            ExpectVec(GloveJointTable[4][2].restDirection, {0, 0, 0});
        } else {
            ExpectTableOfGenerator();
        }
    }
}

// Each refused file says so once and leaves the tables and the channels as the last good read
// left them.
TEST_F(GloveCalibration, RefusedFormsChangeNothing) {
    const char* refused[] = {"TrailingBlank", "FirstBlockOne",      "ShortThumb",
                             "TwoNumbers",    "TwoCoordinates",     "EndsAfterCalibration",
                             "NanScale",      "InfiniteCoordinate", "HugeOffset",
                             "BadHeader"};
    // A good read comes first, so that there is a known state for the refused files to leave
    // alone.
    ASSERT_TRUE(ReadGloveCalibration(CaseModelName("")));
    // This direction differs from the one the good read gave the bone. Without it, a refused read
    // that set the same rest direction again would go unnoticed.
    BoneNamed("TipR2")->channel->boneDirection = Vec3(7, 7, 7);
    for (const char* folder : refused) {
        SCOPED_TRACE(folder);
        host->ClearRecords();
        EXPECT_FALSE(ReadGloveCalibration(CaseModelName(folder)));
        // Comparing the whole list checks the number of messages together with the text, so a file
        // refused twice over would fail here.
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid Glove Config File."});
        ExpectTableOfGenerator();
        ExpectVec(BoneNamed("TipR2")->channel->boneDirection, {7, 7, 7});
    }
}

TEST_F(GloveCalibration, AMissingFileIsNamedAndTouchesNoChannel) {
    EXPECT_FALSE(ReadGloveCalibration(CaseModelName("NoSuchFolder")));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Can Not Open Glove Config File default.vhc"});
    // No good read comes before this one, so a channel found on any bone would have been made by
    // the failed call.
    EXPECT_EQ(ChannelCount(), 0);
}

// Comments stand anywhere, between a finger's point lines too, without counting as lines.
TEST_F(GloveCalibration, ConfigLinesSkipComments) {
    // The two comments at the start are skipped and "first" loses its carriage return. The blank
    // line after it comes back as an empty line and does count, the comment after that does not,
    // and "last" is read although no newline ends it. Only then does the read return false.
    ScriptFile file("!a\n!b\r\nfirst\r\n\n!c\nlast");
    String line;
    ASSERT_TRUE(ReadGloveConfigLine(file.get(), line));
    EXPECT_STREQ(line.CStr(), "first");
    ASSERT_TRUE(ReadGloveConfigLine(file.get(), line));
    EXPECT_STREQ(line.CStr(), "");
    ASSERT_TRUE(ReadGloveConfigLine(file.get(), line));
    EXPECT_STREQ(line.CStr(), "last");
    EXPECT_FALSE(ReadGloveConfigLine(file.get(), line));
}

// SetUp asks for the model through the virtual ModelFile, so overriding it is enough to swap the
// hand. The calibration file stays the same, because CaseModelName does not depend on the model.
class GloveWithoutTip : public GloveCalibration {
protected:
    const char* ModelFile() const override { return "capture/glove/HandNoTip.mdl"; }
};

TEST_F(GloveWithoutTip, TheMissingBoneIsReportedAndTheFingersOtherJointsPrepared) {
    // The test means something only if the model really lacks this bone.
    ASSERT_FALSE(BoneNamed("TipR3"));
    // A missing bone is reported but does not make the read fail.
    ASSERT_TRUE(ReadGloveCalibration(CaseModelName("")));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can't Find Segment: TipR3"});
    // The cell keeps its rotation though it has no bone. Code that walks the table must therefore
    // test the bone and not the rotation count.
    EXPECT_FALSE(GloveJointTable[2][2].bone);
    EXPECT_EQ(GloveJointTable[2][2].rotationCount, 1);
    ASSERT_TRUE(BoneNamed("BaseR3")->channel);
    ASSERT_TRUE(BoneNamed("MiddleR3")->channel);
    ExpectVec(BoneNamed("MiddleR3")->channel->boneDirection, GloveJointTable[2][1].restDirection);
}

} // namespace

// One glove record: its text read into 18 sensor values, and the keys it leaves on the hand:
// rest directions at the zero offsets, a zero rest direction, the generator's keys for set
// values, a finger without its tip bone.
#include "GloveFixture.h"

#include "animation/SkeletalChannel.h"
#include "capture/GloveRecordLines.h"
#include "model/Bone.h"

namespace {

struct RecordText {
    const char* text;
    bool valid;
};

// The first word is dropped whatever it is, and 18 integers that fit 32 bits must follow; text
// after them is ignored. This is why the line of 18 bare numbers is refused: its 0 is taken as the
// word, and 17 are left.
TEST(GloveRecordText, EighteenIntegersAfterAWord) {
    const RecordText cases[] = {
        {"r1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", true},
        {"  r1\t-1 +2 3\r\n4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 and more", true},
        {"r1 2147483647 -2147483648 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", true},
        {"r1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", false},
        {"r1 2147483648 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", false},
        {"r1 -2147483649 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", false},
        {"r1 0 1 2 3 4 5 6 7 8 x 10 11 12 13 14 15 16 17", false},
        {"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", false},
        {"", false},
        {"  \r\n", false},
    };
    for (const RecordText& c : cases) {
        GloveSample sample;
        EXPECT_EQ(ParseGloveSample(c.text, sample), c.valid) << c.text;
    }
    GloveSample sample;
    ASSERT_TRUE(ParseGloveSample(cases[1].text, sample));
    EXPECT_EQ(sample.values[0], -1);
    EXPECT_EQ(sample.values[1], 2);
    EXPECT_EQ(sample.values[17], 18);
    ASSERT_TRUE(ParseGloveSample(cases[2].text, sample));
    // The lowest int is written as a difference because 2147483648 does not fit an int, so a minus
    // sign before it would not give an int constant.
    EXPECT_EQ(sample.values[1], -2147483647 - 1);
}

// The two lists run side by side and must have the same length, one expected result for each
// piece.
struct ReceivedPieces {
    std::vector<std::string> pieces;
    // The first sensor of the record taken after each piece, or -1 while none is whole.
    std::vector<int> firstSensors;
};

// The record is whole at its line end, or, from a glove that sends none, once 77 bytes or more
// wait and the last integer is followed by something.
TEST(GloveRecordLines, ARecordIsTakenOnceItIsWhole) {
    // These are 17 integers, sensors 2 to 18; each case puts the first sensor before them. Cutting
    // after 10 characters splits the record between the 6 and the 7.
    const std::string values = " 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18";
    // This word has 55 characters. With " 9" and the 43 of the values the record comes to 100
    // bytes, past the minimum of 77, while "r 8" with its values and the space is only 47 and goes
    // on waiting.
    const std::string padded = "record-with-a-long-first-word-to-pass-the-glove-minimum";
    // In the fourth and fifth cases the text ends in 18, which could still be the start of a
    // longer number, so the record is taken only when the space arrives. In the second, the
    // carriage return alone completes record 5, and the line feed in the next piece does not
    // disturb record 6.
    const ReceivedPieces cases[] = {
        {{"r 1" + values.substr(0, 10), values.substr(10), "\r\n"}, {-1, -1, 1}},
        {{"##garbage## r 5" + values + "\r", "\nr 6" + values + "\r\nr 7"}, {5, 6}},
        {{"noise without a record\r\n"}, {-1}},
        {{padded + " 9" + values}, {-1}},
        {{padded + " 9" + values, " "}, {-1, 9}},
        {{"r 8" + values + " "}, {-1}},
    };
    for (const ReceivedPieces& c : cases) {
        // One receiver lives through all the pieces of a case, since it must keep an unfinished
        // record from one piece to the next.
        GloveRecordLines received;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            received.Append(c.pieces[i].data(), static_cast<int>(c.pieces[i].size()));
            GloveSample sample;
            const bool taken = received.TakeNewest(sample);
            // The sample is looked at only when a record was taken. No record in the cases has -1
            // as its first sensor, so -1 can stand for none.
            EXPECT_EQ(taken ? sample.values[0] : -1, c.firstSensors[i])
                << "after piece " << i << " of " << c.pieces.front();
        }
    }
}

class GloveRecord : public HandRig {
protected:
    // Records are counted from 1 as in GloveKeys.txt, and comment or blank lines in the file do
    // not count. A number past the last record makes at() throw.
    GloveSample Record(int number) {
        GloveSample sample;
        EXPECT_TRUE(ParseGloveSample(GloveFixtureLines("GloveRecords.txt").at(number - 1), sample));
        return sample;
    }
    void ExpectKeys(const std::vector<ExpectedGloveKey>& keys, float frame) {
        // An unknown record number gives an empty list, and the loop would then pass without
        // checking anything.
        ASSERT_FALSE(keys.empty());
        for (const ExpectedGloveKey& key : keys)
            EXPECT_NEAR(KeyedValue(key.bone.c_str(), key.item, frame), key.value, 1e-4)
                << key.bone << " item " << key.item;
    }
};

TEST_F(GloveRecord, SensorsAtTheirZeroOffsetsKeyTheRestDirections) {
    ASSERT_TRUE(ReadGloveCalibration(CaseModelName("")));
    document.SetTime(4);
    ApplyGloveSample(Record(1));
    for (const auto& row : GloveJointTable) {
        for (const GloveJoint& joint : row) {
            // Cells without a bone, such as the second one of row 5, have no channel to look up.
            if (!joint.bone)
                continue;
            // Works on a copy, because scaling the table's own vector would change the shared
            // calibration. Directions are keyed at length 100: a rest direction of (0, 3, 4) has
            // length 5, is scaled by 20 and is keyed as (0, 60, 80).
            Vec3 rest = joint.restDirection;
            rest.Scale(100 / rest.Length());
            const char* name = joint.bone->GetName().CStr();
            EXPECT_NEAR(KeyedValue(name, kItemXOrient, 4), rest.x, 1e-4) << name;
            EXPECT_NEAR(KeyedValue(name, kItemYOrient, 4), rest.y, 1e-4) << name;
            EXPECT_NEAR(KeyedValue(name, kItemZOrient, 4), rest.z, 1e-4) << name;
        }
    }
    // With sensor 0 at its zero offset of 100, the term taken from 60 in GloveThumbRoll is 0, so
    // the roll is exactly 60.
    EXPECT_EQ(KeyedValue("BaseR1", kItemRoll, 4), 60);
    EXPECT_FALSE(HasKeys("MiddleR1", kItemRoll));
    ExpectKeys(ExpectedGloveKeys(1), 4);
}

TEST_F(GloveRecord, AZeroRestDirectionKeysZero) {
    ASSERT_TRUE(ReadGloveCalibration(CaseModelName("ZeroTip")));
    ApplyGloveSample(Record(2));
    // The key must exist and be 0, since KeyedValue fails without one. A zero direction has no
    // length to divide by, yet it is keyed and not skipped. The frame is 1 because the test leaves
    // the document at the time SetUp gave it.
    EXPECT_EQ(KeyedValue("TipR5", kItemXOrient, 1), 0);
    EXPECT_EQ(KeyedValue("TipR5", kItemYOrient, 1), 0);
    EXPECT_EQ(KeyedValue("TipR5", kItemZOrient, 1), 0);
}

TEST_F(GloveRecord, SetValuesGiveTheGeneratorsKeysSpreadsIncluded) {
    ASSERT_TRUE(ReadGloveCalibration(CaseModelName("")));
    document.SetTime(2);
    ApplyGloveSample(Record(2));
    ExpectKeys(ExpectedGloveKeys(2), 2);
    EXPECT_FALSE(HasKeys("BaseR2", kItemXTranslate));
}

// Directions that overflow on the way key nothing; the other joints are keyed as ever.
TEST_F(GloveRecord, ADirectionThatOverflowsIsNotKeyed) {
    // The file itself is accepted; the overflow shows only when a record is applied.
    ASSERT_TRUE(ReadGloveCalibration(CaseModelName("HugeCoordinates")));
    ApplyGloveSample(Record(2));
    EXPECT_FALSE(HasKeys("BaseR2", kItemXOrient));
    EXPECT_FALSE(HasKeys("MiddleR2", kItemYOrient));
    for (const ExpectedGloveKey& key : ExpectedGloveKeys(2)) {
        // These two bones lie on other fingers, and their keys must equal those of the base
        // calibration.
        if (key.bone == "BaseR1" || key.bone == "TipR4") {
            EXPECT_NEAR(KeyedValue(key.bone.c_str(), key.item, 1), key.value, 1e-4) << key.bone;
        }
    }
}

class GloveRecordWithoutTip : public GloveRecord {
protected:
    const char* ModelFile() const override { return "capture/glove/HandNoTip.mdl"; }
};

TEST_F(GloveRecordWithoutTip, TheFingersOtherJointsAreStillDriven) {
    ASSERT_TRUE(ReadGloveCalibration(CaseModelName("")));
    // The table still has a cell for TipR3, with a null bone, and applying the record has to pass
    // over it.
    ApplyGloveSample(Record(2));
    for (const ExpectedGloveKey& key : ExpectedGloveKeys(2)) {
        // Only the finger's two remaining bones are picked, because KeyedValue fails for a bone
        // the figure does not have.
        if (key.bone == "BaseR3" || key.bone == "MiddleR3") {
            EXPECT_NEAR(KeyedValue(key.bone.c_str(), key.item, 1), key.value, 1e-4) << key.bone;
        }
    }
}

} // namespace

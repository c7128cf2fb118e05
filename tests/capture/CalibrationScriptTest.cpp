// Reading calibration scripts into operation lists: every case in CR LF and LF files, with and
// without a final line end, the immediate commands, the messages and the failures.
#include "CaptureFixture.h"

#include "capture/CalibrationScript.h"
#include "platform/UserMessages.h"
#include "platform/ids/StringIds.h"

#include <vector>

namespace {

// The fields of one parsed operation as a case expects them. Those that the command doesn't use,
// or that a failed line never reached, are 0, and the target is null when no bone was found.
struct ExpectedOp {
    int kind;
    int sampleA;
    int sampleB;
    float value;
    int roll;
    int flip;
    const char* target;
};

struct ScriptCase {
    const char* name;
    std::vector<std::string> lines;
    int result;
    std::vector<ExpectedOp> ops; // head first: the last line's operation first
    std::vector<std::string> messages;
};

// Every line but the last gets the line end, and the last gets it only with finalEnd: "a" and "b"
// with LF and no final end give "a\nb". No lines at all give an empty text either way.
std::string Joined(const std::vector<std::string>& lines, const char* end, bool finalEnd) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || finalEnd)
            text += end;
    }
    return text;
}

// A sample index is transmitter * 2 + sensor, so 1-2 is 4, the same sample as 2-0, and 9-9 is 27.
// 20-5 would be 45 and is held at 31. In the script the flip word comes before the roll word, the
// other way round from ExpectedOp, and the roll offset is read only after a yes. "Down" and "true"
// both count as yes.
const std::vector<ScriptCase>& ScriptCases() {
    // An operation joins the head of the list before its arguments are read, so a failing line
    // leaves a partly filled one there: "quaternion 1-2 n y" keeps sample 4 and roll 1 but has no
    // value or target. Failing commands that make no operation of their own, such as
    // transmitoffset 0, leave one of kind 0. Operations from earlier lines stay behind it, and
    // later lines are not read.
    static const std::vector<ScriptCase> cases = {
        {"empty", {}, 1, {}, {}},
        {"comments only", {"// a comment", "//", ", another", "", "  \t "}, 1, {}, {}},
        {"quaternion with roll",
         {"QUATERNION 1-2 n y 90 Bone1"},
         1,
         {{12, 4, 0, 90, 1, 0, "Bone1"}},
         {}},
        {"quaternion without roll",
         {"quaternion 1-2 n n Bone1"},
         1,
         {{12, 4, 0, 0, 0, 0, "Bone1"}},
         {}},
        {"yes words",
         {"eulerdata 0-1 Down true 7.5 Bone2"},
         1,
         {{11, 1, 0, 7.5f, 1, 1, "Bone2"}},
         {}},
        {"every operation, last line first",
         {"translate 0-0 Bone1", "endposition 0-1 Bone2", "pivotposition 1-0 Bone3",
          "rolldata2 1-1 2-0 -12.5 Bone1", "translate2 2-1 3-0 Bone2", "endposition2 3-1 4-0 Bone3",
          "pivotposition2 4-1 5-0 Bone1", "quaternion2 5-1 6-0 y Bone2"},
         1,
         {{17, 11, 12, 0, 0, 1, "Bone2"},
          {14, 9, 10, 0, 0, 0, "Bone1"},
          {13, 7, 8, 0, 0, 0, "Bone3"},
          {15, 5, 6, 0, 0, 0, "Bone2"},
          {3, 3, 4, -12.5f, 0, 0, "Bone1"},
          {2, 2, 0, 0, 0, 0, "Bone3"},
          {1, 1, 0, 0, 0, 0, "Bone2"},
          {4, 0, 0, 0, 0, 0, "Bone1"}},
         {}},
        {"sample 9-9 and 20-5",
         {"translate 9-9 Bone1", "translate 20-5 Bone2"},
         1,
         {{4, 31, 0, 0, 0, 0, "Bone2"}, {4, 27, 0, 0, 0, 0, "Bone1"}},
         {}},
        {"unknown word once, comment silent",
         {"// silent", "frobnicate 1 2", "translate 0-1 Bone3"},
         1,
         {{4, 1, 0, 0, 0, 0, "Bone3"}},
         {"Unrecognized Command."}},
        {"transmitoffset", {"transmitoffset 2 -5.5"}, 1, {}, {}},
        {"scalebone fails",
         {"translate 0-0 Bone1", "scalebone 2 Bone1", "translate 0-1 Bone2"},
         0,
         {{0, 0, 0, 0, 0, 0, nullptr}, {4, 0, 0, 0, 0, 0, "Bone1"}},
         {}},
        {"missing bone",
         {"translate 0-0 Bone9"},
         0,
         {{4, 0, 0, 0, 0, 0, nullptr}},
         {"Can't Find Segment: Bone9"}},
        {"missing bone name", {"translate 0-0"}, 0, {{4, 0, 0, 0, 0, 0, nullptr}}, {}},
        {"missing yes or no", {"quaternion 1-2 n"}, 0, {{12, 4, 0, 0, 0, 0, nullptr}}, {}},
        {"missing roll offset", {"quaternion 1-2 n y"}, 0, {{12, 4, 0, 0, 1, 0, nullptr}}, {}},
        {"sample without hyphen", {"translate 3 Bone1"}, 0, {{4, 0, 0, 0, 0, 0, nullptr}}, {}},
        {"negative sample", {"translate 0--3 Bone1"}, 0, {{4, 0, 0, 0, 0, 0, nullptr}}, {}},
        {"transmitter 0", {"transmitoffset 0 1"}, 0, {{0, 0, 0, 0, 0, 0, nullptr}}, {}},
        {"transmitter 10", {"transmitoffset 10 1"}, 0, {{0, 0, 0, 0, 0, 0, nullptr}}, {}},
        {"offset not finite", {"transmitoffset 2 nan"}, 0, {{0, 0, 0, 0, 0, 0, nullptr}}, {}},
        {"roll offset too large",
         {"rolldata2 0-0 0-1 1e999 Bone1"},
         0,
         {{3, 0, 1, 0, 0, 0, nullptr}},
         {}},
        {"standardscale of 0", {"standardscale 0 Bone1"}, 0, {{0, 0, 0, 0, 0, 0, nullptr}}, {}},
    };
    return cases;
}

// The rig plus what a parse fills in: the operation list, which the fixture must free, the
// samples' used flags and the transmitter offsets.
class CalibrationScript : public CaptureRig {
protected:
    // Reads the text with the capture document set, as a running capture does.
    int Parse(const std::string& text) {
        ScriptFile file(text);
        // Every flag starts dirty, so a test can tell a flag the parser cleared from one it never
        // touched.
        for (SensorSample& sample : samples)
            sample.used = 0xff;
        return ParseCalibrationScript(file.get(), &ops, samples, kSensorsPerTransmitter,
                                      kSensorSampleCount, offsets);
    }
    void TearDown() override {
        FreeCalibrationOps(&ops);
        CaptureRig::TearDown();
    }

    CalibrationOp* ops = nullptr;
    SensorSample samples[kSensorSampleCount];
    float offsets[kTransmitterOffsetCount] = {};
};

TEST_F(CalibrationScript, EveryCaseReadsAlikeWhateverItsLineEnds) {
    for (const ScriptCase& c : ScriptCases()) {
        for (const char* end : {"\r\n", "\n"}) {
            for (bool finalEnd : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (end[0] == '\r' ? ", CR LF" : ", LF") +
                             (finalEnd ? ", final line end" : ", no final line end"));
                // Messages and operations would otherwise pile up over the four variants of each
                // case and be compared with the wrong script.
                host->ClearRecords();
                FreeCalibrationOps(&ops);
                EXPECT_EQ(Parse(Joined(c.lines, end, finalEnd)), c.result);
                std::vector<std::string> messages;
                for (const auto& message : host->Messages())
                    messages.push_back(message.text);
                EXPECT_EQ(messages, c.messages);
                // The walk follows the list in step with the expectations.
                CalibrationOp* op = ops;
                for (const ExpectedOp& expected : c.ops) {
                    // This has to be fatal, because the lines below dereference the operation. A
                    // list that is too short ends the test here.
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->kind, expected.kind);
                    EXPECT_EQ(op->sampleA, expected.sampleA);
                    EXPECT_EQ(op->sampleB, expected.sampleB);
                    // Exact comparison works because the values used, such as 7.5 and -12.5, have
                    // an exact float form.
                    EXPECT_EQ(op->value, expected.value);
                    EXPECT_EQ(op->rollFlag, expected.roll);
                    EXPECT_EQ(op->flipFlag, expected.flip);
                    EXPECT_EQ(op->target, expected.target ? BoneNamed(expected.target) : nullptr);
                    op = op->next;
                }
                // Nothing may follow the last expected operation. For cases without operations
                // this checks that the list is empty.
                EXPECT_EQ(op, nullptr);
            }
        }
    }
}

TEST_F(CalibrationScript, MessagesAreTheProgramsOwnBoxes) {
    // An unknown command brings up a message but doesn't fail the parse, while a missing bone does
    // both.
    EXPECT_EQ(Parse("what 1\r\n"), 1);
    EXPECT_EQ(Parse("translate 0-0 Bone9\r\n"), 0);
    auto messages = host->Messages();
    // Fatal, since both entries are indexed below.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, kMessageInformation);
    EXPECT_EQ(messages[0].caption, LoadStringText(kStringAppTitle));
    EXPECT_EQ(messages[1].kind, kMessageInformation);
    // The two messages take their captions from different string resources: the missing bone uses
    // the framework's title, the unknown command the application's.
    EXPECT_EQ(messages[1].caption, LoadStringText(kStringFrameworkAppTitle));
}

TEST_F(CalibrationScript, UsedFlagsAreClearedThenSetForWhatTheOperationsRead) {
    // The sensors become samples 1, 4, 5, 6 and 9. Samples 1 and 4 are each read by two operations
    // that need the same part, so their flag is still that single value.
    ASSERT_EQ(Parse("translate 0-1 Bone1\nquaternion 2-0 n n Bone2\neulerdata 2-1 n n Bone3\n"
                    "rolldata2 0-1 3-0 5 Bone1\nquaternion2 2-0 4-1 n Bone2\n"),
              1);
    EXPECT_EQ(samples[1].used, kSampleUsesPosition);
    EXPECT_EQ(samples[4].used, kSampleUsesQuaternion);
    EXPECT_EQ(samples[5].used, kSampleUsesAngles);
    EXPECT_EQ(samples[6].used, kSampleUsesPosition);
    EXPECT_EQ(samples[9].used, kSampleUsesQuaternion);
    // These are read by no operation, so the 0xff that Parse put there must be gone. Index 31
    // covers the far end of the array.
    for (int i : {0, 2, 3, 7, 8, 31})
        EXPECT_EQ(samples[i].used, 0) << i;
}

TEST_F(CalibrationScript, ImmediateCommandsActAndLeaveNoOperation) {
    ASSERT_EQ(Parse("transmitoffset 2 -5.5\ntransmitoffset 9 3\nstandardscale 25 Bone2\n"), 1);
    EXPECT_EQ(ops, nullptr);
    // The transmitter number is the index itself, without subtracting one. Numbers 1 to 9 are
    // accepted; the cases above show 0 and 10 failing.
    EXPECT_EQ(offsets[2], -5.5f);
    EXPECT_EQ(offsets[9], 3.0f);
    EXPECT_EQ(offsets[1], 0.0f);
    // The scale comes from the given length and the bone it names, so 25 for Bone2 gives 2.5
    // rather than 25.
    EXPECT_FLOAT_EQ(GetCaptureScale(), 2.5f);
    // Without an offset table the offsets are read over.
    ScriptFile file("transmitoffset 2 4\n");
    EXPECT_EQ(ParseCalibrationScript(file.get(), &ops, samples, kSensorsPerTransmitter,
                                     kSensorSampleCount, nullptr),
              1);
    // The line is still accepted without a table, and the value from the first parse stays, not 4.
    EXPECT_EQ(offsets[2], -5.5f);
}

TEST_F(CalibrationScript, BoneNamesAreTheRestOfTheLineAndTabsDoNotSeparateArguments) {
    // A tab does end the command word, and blanks before the name are dropped. The bone is found
    // although its case differs.
    ASSERT_EQ(Parse("translate\t0-1 \t bone2\n"), 1);
    ASSERT_TRUE(ops);
    EXPECT_EQ(ops->target, BoneNamed("Bone2"));
    EXPECT_EQ(ops->sampleA, 1);
    // "0-1\t" is one token: its sensor part reads 1, the name is what follows.
    FreeCalibrationOps(&ops);
    // Bone2 is swallowed by the sample token, so the parse looks for Bone9 and fails.
    ASSERT_EQ(Parse("translate 0-1\tBone2 Bone9\n"), 0);
    EXPECT_EQ(host->Messages().back().text, "Can't Find Segment: Bone9");
}

TEST_F(CalibrationScript, AFailedScaleLeavesTheScaleAsItWas) {
    // A scale of 4 is distinct from anything the failing lines could store, so a write made before
    // their length is checked would show.
    SetCaptureScale(4);
    EXPECT_EQ(Parse("standardscale 0 Bone1\n"), 0);
    EXPECT_EQ(Parse("standardscale inf Bone1\n"), 0);
    EXPECT_EQ(GetCaptureScale(), 4.0f);
}

// Only the string is worked on, so no rig is needed. The extension is matched in any case, both
// kinds of path separator are kept, and a name without an extension simply gets one.
TEST(CalibrationScriptPath, TheModelsExtensionBecomesCa2) {
    EXPECT_STREQ(CalibrationScriptPath(String("/data/Arm.mdl")).CStr(), "/data/Arm.ca2");
    EXPECT_STREQ(CalibrationScriptPath(String("C:\\Models\\Hand.MDL")).CStr(),
                 "C:\\Models\\Hand.ca2");
    EXPECT_STREQ(CalibrationScriptPath(String("Arm")).CStr(), "Arm.ca2");
}

} // namespace

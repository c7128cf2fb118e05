#include "capture/CalibrationScript.h"

#include "capture/CalibrationOperations.h"
#include "capture/CaptureControl.h"
#include "foundation/FileAccess.h"
#include "foundation/StringMessages.h"
#include "model/Bone.h"
#include "model/BoneCache.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// The arguments of one script line, read left to right. A token ends at its delimiter; the
// blanks after it are passed over. Tabs separate only the command from what follows.
class ScriptLine {
public:
    explicit ScriptLine(std::string_view text) : text_(text) {}

    // The command: the first run of characters other than blanks and tabs; empty when none.
    std::string_view Command() {
        SkipBlanksAndTabs();
        std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != ' ' && text_[at_] != '\t')
            ++at_;
        std::string_view command = text_.substr(start, at_ - start);
        SkipBlanksAndTabs();
        return command;
    }

    // The next argument up to a blank; false at the end of the line.
    bool Argument(std::string_view& token) { return Until(' ', token); }

    // The transmitter part of T-S: the argument's text up to its hyphen; false when the line
    // ended or the argument has no hyphen.
    bool Transmitter(std::string_view& token) {
        std::size_t hyphen = text_.find('-', at_);
        std::size_t blank = text_.find(' ', at_);
        if (at_ >= text_.size() || hyphen == std::string_view::npos || hyphen > blank)
            return false;
        token = text_.substr(at_, hyphen - at_);
        at_ = hyphen + 1;
        return true;
    }

    // The rest of the line after blanks and tabs: a bone's name, which may hold blanks.
    std::string_view Rest() {
        SkipBlanksAndTabs();
        return text_.substr(at_);
    }

private:
    bool Until(char delimiter, std::string_view& token) {
        if (at_ >= text_.size())
            return false;
        std::size_t end = text_.find(delimiter, at_);
        if (end == std::string_view::npos)
            end = text_.size();
        token = text_.substr(at_, end - at_);
        at_ = end;
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
        return true;
    }

    void SkipBlanksAndTabs() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A decimal integer as the runtime library reads one: leading white space, a sign, digits, the
// rest ignored, no digits 0. Far too large values saturate so that the range checks see them.
long long ScriptInteger(std::string_view token) {
    std::size_t at = 0;
    while (at < token.size() && (token[at] == ' ' || token[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < token.size() && (token[at] == '-' || token[at] == '+'))
        negative = token[at++] == '-';
    constexpr long long kSaturated = 1000000000000LL;
    long long value = 0;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at)
        value = value < kSaturated ? value * 10 + (token[at] - '0') : kSaturated;
    return negative ? -value : value;
}

// A decimal number, independent of the locale: no number reads 0; false when it is not finite
// (it would key "nan" or throw positions far outside the model).
bool ScriptNumber(std::string_view token, float& value) {
    std::size_t at = 0;
    while (at < token.size() && (token[at] == ' ' || token[at] == '\t'))
        ++at;
    if (at < token.size() && token[at] == '+')
        ++at;
    double parsed = 0;
    auto [end, error] = std::from_chars(token.data() + at, token.data() + token.size(), parsed);
    if (error == std::errc::invalid_argument) {
        value = 0;
        return true;
    }
    if (error == std::errc::result_out_of_range || !std::isfinite(parsed) ||
        std::fabs(parsed) > 3.4e38)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// -1 when a token is missing or the index is negative; an index past the table is its last.
int ParseSampleIndex(ScriptLine& line, int sensorsPerTransmitter, int sampleCount) {
    long long index = 0;
    std::string_view token;
    if (sensorsPerTransmitter != 0) {
        std::string_view sensor;
        if (!line.Transmitter(token) || !line.Argument(sensor))
            return -1;
        index = ScriptInteger(token) * sensorsPerTransmitter + ScriptInteger(sensor);
    } else {
        if (!line.Argument(token))
            return -1;
        index = ScriptInteger(token);
    }
    // A negative index would read before the table.
    if (index < 0)
        return -1;
    return index >= sampleCount ? sampleCount - 1 : static_cast<int>(index);
}

// 1 yes ("Y", "T", "1", "D" first, any case), 0 no, -1 missing.
int ParseYesNo(ScriptLine& line) {
    std::string_view token;
    if (!line.Argument(token))
        return -1;
    if (token.empty())
        return 0;
    switch (token[0]) {
    case 'Y':
    case 'y':
    case 'T':
    case 't':
    case '1':
    case 'D':
    case 'd':
        return 1;
    default:
        return 0;
    }
}

bool ReadNumber(ScriptLine& line, float& value) {
    std::string_view token;
    return line.Argument(token) && ScriptNumber(token, value);
}

Bone* ReadTargetBone(ScriptLine& line) {
    std::string_view name = line.Rest();
    if (name.empty())
        return nullptr;
    return FindCaptureBone(String(std::string(name).c_str()));
}

bool IsCommand(std::string_view command, const char* name) {
    return CompareNoCase(std::string(command).c_str(), name) == 0;
}

struct ScriptTables {
    SensorSample* samples;
    int sensorsPerTransmitter;
    int sampleCount;
    float* transmitterOffsets;
};

// Reads samples A (and B) into the operation and marks them used with `flag`.
bool ReadSamples(ScriptLine& line, const ScriptTables& tables, CalibrationOp& op, int count,
                 std::uint16_t flag) {
    int a = ParseSampleIndex(line, tables.sensorsPerTransmitter, tables.sampleCount);
    if (a < 0)
        return false;
    op.sampleA = static_cast<std::int16_t>(a);
    tables.samples[a].used |= flag;
    if (count == 1)
        return true;
    int b = ParseSampleIndex(line, tables.sensorsPerTransmitter, tables.sampleCount);
    if (b < 0)
        return false;
    op.sampleB = static_cast<std::int16_t>(b);
    tables.samples[b].used |= flag;
    return true;
}

// The arguments of "quaternion" and "eulerdata": A, flip, roll, and the offset only with roll.
bool ReadAim(ScriptLine& line, const ScriptTables& tables, CalibrationOp& op, std::uint16_t flag) {
    if (!ReadSamples(line, tables, op, 1, flag))
        return false;
    int flip = ParseYesNo(line);
    int roll = flip < 0 ? -1 : ParseYesNo(line);
    if (roll < 0)
        return false;
    op.flipFlag = flip;
    op.rollFlag = roll;
    return !roll || ReadNumber(line, op.value);
}

// What one line means. Operations stay in the list; everything else takes its record off.
enum class LineResult { Operation, Done, Failed };

LineResult ParseOperationArguments(std::string_view command, ScriptLine& line,
                                   const ScriptTables& tables, CalibrationOp& op, bool& known) {
    known = true;
    bool ok = true;
    if (IsCommand(command, "quaternion")) {
        op.kind = kOpQuaternion;
        ok = ReadAim(line, tables, op, kSampleUsesQuaternion);
    } else if (IsCommand(command, "translate")) {
        op.kind = kOpTranslate;
        ok = ReadSamples(line, tables, op, 1, kSampleUsesPosition);
    } else if (IsCommand(command, "endposition")) {
        op.kind = kOpEndPosition;
        ok = ReadSamples(line, tables, op, 1, kSampleUsesPosition);
    } else if (IsCommand(command, "pivotposition")) {
        op.kind = kOpPivotPosition;
        ok = ReadSamples(line, tables, op, 1, kSampleUsesPosition);
    } else if (IsCommand(command, "rolldata2")) {
        op.kind = kOpRollData2;
        ok = ReadSamples(line, tables, op, 2, kSampleUsesPosition) && ReadNumber(line, op.value);
    } else if (IsCommand(command, "translate2")) {
        op.kind = kOpTranslate2;
        ok = ReadSamples(line, tables, op, 2, kSampleUsesPosition);
    } else if (IsCommand(command, "endposition2")) {
        op.kind = kOpEndPosition2;
        ok = ReadSamples(line, tables, op, 2, kSampleUsesPosition);
    } else if (IsCommand(command, "pivotposition2")) {
        op.kind = kOpPivotPosition2;
        ok = ReadSamples(line, tables, op, 2, kSampleUsesPosition);
    } else if (IsCommand(command, "quaternion2")) {
        op.kind = kOpQuaternion2;
        ok = ReadSamples(line, tables, op, 2, kSampleUsesQuaternion);
        int flip = ok ? ParseYesNo(line) : -1;
        ok = flip >= 0;
        op.flipFlag = flip;
    } else if (IsCommand(command, "eulerdata")) {
        op.kind = kOpEulerData;
        ok = ReadAim(line, tables, op, kSampleUsesAngles);
    } else {
        known = false;
        return LineResult::Done;
    }
    if (!ok)
        return LineResult::Failed;
    op.target = ReadTargetBone(line);
    return op.target ? LineResult::Operation : LineResult::Failed;
}

LineResult ParseLine(std::string_view text, const ScriptTables& tables, CalibrationOp& op) {
    ScriptLine line(text);
    std::string_view command = line.Command();
    if (IsCommand(command, "standardscale")) {
        float length = 0;
        if (!ReadNumber(line, length))
            return LineResult::Failed;
        op.scaleValue = length;
        Bone* bone = ReadTargetBone(line);
        return bone && SetStandardScale(bone, length) ? LineResult::Done : LineResult::Failed;
    }
    if (IsCommand(command, "scalebone")) {
        if (!ReadNumber(line, op.scaleValue))
            return LineResult::Failed;
        Bone* bone = ReadTargetBone(line);
        return bone && ScaleBone(bone, op.scaleValue) ? LineResult::Done : LineResult::Failed;
    }
    if (IsCommand(command, "transmitoffset")) {
        std::string_view transmitterToken;
        float offset = 0;
        if (!line.Argument(transmitterToken) || !ReadNumber(line, offset))
            return LineResult::Failed;
        // Only transmitters 1 to 9 have an offset; any other number would write outside.
        long long transmitter = ScriptInteger(transmitterToken);
        if (transmitter < 1 || transmitter >= kTransmitterOffsetCount)
            return LineResult::Failed;
        if (tables.transmitterOffsets)
            tables.transmitterOffsets[transmitter] = offset;
        return LineResult::Done;
    }
    bool known = false;
    LineResult result = ParseOperationArguments(command, line, tables, op, known);
    if (!known && command[0] != '/' && command[0] != ',' && command[0] != '\n')
        ShowMessage("Unrecognized Command.", kMessageInformation);
    return result;
}

} // namespace

int ParseCalibrationScript(std::FILE* file, CalibrationOp** head, SensorSample* samples,
                           int sensorsPerTransmitter, int sampleCount, float* transmitterOffsets) {
    for (int i = 0; i < sampleCount; ++i)
        samples[i].used = 0;
    const ScriptTables tables{samples, sensorsPerTransmitter, sampleCount, transmitterOffsets};
    String text;
    while (ReadTextLine(text, file)) {
        std::string_view line(text.CStr());
        if (ScriptLine(line).Command().empty())
            continue;
        CalibrationOp* op = new (std::nothrow) CalibrationOp;
        if (!op)
            return 0;
        op->next = *head;
        *head = op;
        switch (ParseLine(line, tables, *op)) {
        case LineResult::Operation:
            break;
        case LineResult::Done:
            *head = op->next;
            delete op;
            break;
        case LineResult::Failed:
            return 0;
        }
    }
    return 1;
}

void FreeCalibrationOps(CalibrationOp** head) {
    while (CalibrationOp* op = *head) {
        *head = op->next;
        delete op;
    }
}

int SetStandardScale(Bone* bone, float length) {
    const BoneCache* definition = bone->definition;
    if (!definition)
        return 0;
    float scale = length / (definition->end - definition->pivot).Length();
    // A zero-length bone or a length of 0 would divide every later position by 0.
    if (scale == 0 || !std::isfinite(scale))
        return 0;
    SetCaptureScale(scale);
    return 1;
}

int ScaleBone(Bone* /*bone*/, float /*value*/) {
    return 0;
}

String CalibrationScriptPath(const String& modelName) {
    String path = modelName.GetExtension().IsNull() ? modelName : modelName.WithoutExtension();
    path.Append(String(".ca2"));
    return path;
}

#include "capture/GloveRecordLines.h"

#include "capture/GloveCapture.h"

#include <string_view>

namespace {

bool IsWordSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The fewest bytes of a record the glove sends without a line end.
constexpr std::size_t kUnendedRecordMinimum = 77;

// The record of one line: from the first of its words where one parses. With `ended` false the
// text is the tail still waiting for its line end, and counts only when its last integer is
// followed by something, so that no integer is cut.
bool FindRecord(std::string_view line, GloveSample& sample, bool ended = true) {
    for (std::size_t at = 0; at < line.size(); ++at) {
        const bool wordStart = !IsWordSpace(line[at]) && (at == 0 || IsWordSpace(line[at - 1]));
        std::size_t end = 0;
        if (wordStart && ParseGloveSample(line.substr(at), sample, &end) &&
            (ended || at + end < line.size()))
            return true;
    }
    return false;
}

} // namespace

int GloveRecordLines::MakeRoom() {
    if (waiting_.size() >= kGloveRecordBufferSize - 1)
        waiting_.clear();
    return kGloveRecordBufferSize - 1 - static_cast<int>(waiting_.size());
}

void GloveRecordLines::Append(const char* bytes, int count) {
    waiting_.append(bytes, static_cast<std::size_t>(count));
}

bool GloveRecordLines::TakeNewest(GloveSample& sample) {
    bool found = false;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < waiting_.size(); ++at) {
        if (!IsLineEnd(waiting_[at]))
            continue;
        GloveSample lineSample;
        if (FindRecord(std::string_view(waiting_).substr(lineStart, at - lineStart), lineSample)) {
            sample = lineSample;
            found = true;
        }
        lineStart = at + 1;
    }
    waiting_.erase(0, lineStart);
    if (!found && waiting_.size() >= kUnendedRecordMinimum && FindRecord(waiting_, sample, false)) {
        waiting_.clear();
        return true;
    }
    return found;
}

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

// The record of one line: from the first of its words where one parses.
bool FindRecord(std::string_view line, GloveSample& sample) {
    for (std::size_t at = 0; at < line.size(); ++at) {
        const bool wordStart = !IsWordSpace(line[at]) && (at == 0 || IsWordSpace(line[at - 1]));
        if (wordStart && ParseGloveSample(line.substr(at), sample))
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
    return found;
}

// The glove's bytes gathered into records. A record ends with its line: bytes before its first
// word are garbage and skipped, a line without one is dropped, and the bytes after the last line
// end wait for the rest of their line, however the port cut them. A glove that ends its records
// without a line end is read as the polled protocol allows: once at least 77 bytes wait and
// their 18th integer is followed by anything, the record is whole.
#pragma once

#include <string>

struct GloveSample;

class GloveRecordLines {
public:
    // The bytes the next read may bring: the record buffer's room after those waiting. A line
    // that filled the buffer without ending is given up as garbage first.
    int MakeRoom();
    void Append(const char* bytes, int count);
    // Takes every whole line received; the newest record among them into `sample`, the older ones
    // dropped, as a capture keys only the motion of its time. False when no line held a record.
    bool TakeNewest(GloveSample& sample);
    void Clear() { waiting_.clear(); }

private:
    std::string waiting_;
};

/*
 * Splits a datagram in place and stores each record as soon as its line parses. One cursor carries
 * the place between lines: the header's call passes the text, the later calls null.
 */
#include "capture/TrackerDatagram.h"

#include "capture/TrackerRecords.h"

#include <cstring>

namespace {

constexpr const char* kLineDelimiters = "\r\n";

} // namespace

char* NextLineToken(char* text, const char* delimiters, LineTokenCursor& cursor) {
    char* at = text;
    if (!at) {
        // The next token starts at the cut, so a delimiter must stand there again; at a zero the
        // scan would stop and give only empty tokens.
        if (cursor.cut) {
            *cursor.cut = delimiters[0];
            cursor.cut = nullptr;
        }
        at = cursor.next;
    }
    cursor.cut = nullptr;
    at += std::strspn(at, delimiters);
    char* start = at;
    at += std::strcspn(at, delimiters);
    // At the text's end nothing is cut, and further calls stay on the final zero.
    if (*at != '\0') {
        *at = '\0';
        cursor.cut = at;
    }
    cursor.next = at;
    return start;
}

int ReadTrackerDatagram(char* text, SensorSample* samples, const float* offsets) {
    LineTokenCursor cursor;
    TrackerHeader header;
    if (!ParseTrackerHeader(NextLineToken(text, kLineDelimiters, cursor), header) ||
        header.recordLength == 0)
        return kDatagramBadHeader;
    const std::int64_t count = TrackerRecordCount(header);
    for (std::int64_t i = 0; i < count; ++i) {
        TrackerRecord record;
        // Past the last line the splitter gives empty lines, which are malformed.
        if (!ParseTrackerRecord(NextLineToken(nullptr, kLineDelimiters, cursor), record))
            return kDatagramMalformed;
        StoreTrackerRecord(record, samples[record.SampleIndex()], offsets);
    }
    return kDatagramRead;
}

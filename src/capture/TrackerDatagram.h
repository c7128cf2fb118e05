// The network tracker's datagrams: one text per tracker frame, a header line that says how many
// record lines follow, then the records, lines parted by runs of carriage returns and line
// feeds. Read into a driver's sample table with the record parser of the recorded files.
#pragma once

struct SensorSample;

// The splitter's place in a text between two calls.
struct LineTokenCursor {
    char* next = nullptr;
    // Where the last token's end was written over, and what stood there.
    char* cut = nullptr;
};

// The next token of `text` (null: go on after the last token, first giving back the character
// the last token's end was written over). Delimiters before it are skipped; it ends at the next
// delimiter, which is written over with a zero. An empty token at the end of the text.
char* NextLineToken(char* text, const char* delimiters, LineTokenCursor& cursor);

// Results of ReadTrackerDatagram.
constexpr int kDatagramBadHeader = 0;
constexpr int kDatagramRead = 1;
constexpr int kDatagramMalformed = 2;

// Reads the zero-terminated datagram `text` (changed on the way) into `samples`
// (kSensorSampleCount entries), every record whatever its status, each record's transmitter
// offset added from `offsets` (may be null). kDatagramBadHeader when the header gives no L, H
// and R or R is 0; kDatagramMalformed at the first record line that is missing or malformed
// (the records before it are stored); else kDatagramRead.
int ReadTrackerDatagram(char* text, SensorSample* samples, const float* offsets);

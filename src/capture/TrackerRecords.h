// The text of the tracker, shared by its recorded data files and its datagrams: block headers
// that say how many record lines follow, and record lines that carry one sensor's numbers.
// Both are read as the runtime library's scanner reads them, in the C locale.
#pragma once

#include "capture/CalibrationScript.h"

#include <cstdint>
#include <string_view>

// The three numbers of a header ("word L word H word R" after a word and an integer).
struct TrackerHeader {
    std::int64_t length = 0;       // L: the bytes of the whole datagram
    std::int64_t headerLength = 0; // H
    std::int64_t recordLength = 0; // R
};

// Reads a header; false when the line does not give L, H and R. Values too large for 64 bits
// saturate, so that no arithmetic on them overflows.
bool ParseTrackerHeader(std::string_view line, TrackerHeader& header);
// (L - H) / R, formed in 64 bits; 0 when R is 0, negative when L is below H.
std::int64_t TrackerRecordCount(const TrackerHeader& header);
// Only the length field L ("word integer word L"); false when it cannot be read.
bool ParseTrackerLengthField(std::string_view line, std::int64_t& length);

// One record line: a character, the transmitter digit, a status character, the sensor digit,
// a character, then 3, 4, 6 or 7 numbers.
struct TrackerRecord {
    int transmitter = 0;
    char status = 0;
    int sensor = 0;
    int numberCount = 0;
    float numbers[7] = {};

    // The entry of the sample table the record fills: transmitter x 2 + sensor.
    int SampleIndex() const { return transmitter * kSensorsPerTransmitter + sensor; }
    // Only records whose status is "1" or "*" are used.
    bool IsUsed() const { return status == '1' || status == '*'; }
};

// Reads a record; false unless the three leading items and 3, 4, 6 or 7 numbers are read, or
// when a number read is not finite. Text after the last number read is not looked at.
bool ParseTrackerRecord(std::string_view line, TrackerRecord& record);

// Puts the record's numbers into the sample by their count (3 position, 4 quaternion,
// 6 position and angles, 7 position and quaternion), then adds the transmitter's offset to the
// Y coordinate of a position it carried. Transmitter 0 has no offset. `offsets` holds
// kTransmitterOffsetCount entries and may be null.
void StoreTrackerRecord(const TrackerRecord& record, SensorSample& sample, const float* offsets);

// The "VTGlove" capture reader: a data glove on a serial port, polled with the request "g" and
// answering each with a text record of 18 sensor values, which turn the finger, thumb and hand
// bones of the captured figure through the hand calibration's joint table and are keyed at the
// capture time.
#pragma once

#include "capture/CaptureEnd.h"
#include "foundation/String.h"

#include <cstdint>
#include <optional>
#include <string_view>

constexpr int kGloveSensorCount = 18;
// The longest record line the reader keeps waiting for, its terminating zero included.
constexpr int kGloveRecordBufferSize = 1024;

struct GloveSample {
    std::int32_t values[kGloveSensorCount] = {};
};

// Captures records until the capture stops. Answered non-zero when it ended normally (Escape, or
// the capture stopped); 0 when the port could not be opened or a record failed. The keys made
// stay; the port is closed when it returns.
CaptureEnd CaptureGloveSequence(const String& modelName);
// Opens the glove, exchanges up to ten requests and records without keying anything, closes it.
// Answered non-zero when the port could be opened, whatever stopped the exchanges.
CaptureEnd CaptureGloveSingleFrame(const String& modelName);

// Reads the hand calibration beside the model, opens "Glove COM Port" at "Glove Baud Rate" and
// sends the first request; the end when it could not, the port closed again.
std::optional<CaptureEnd> OpenGlovePort(const String& modelName);
void CloseGlovePort();
// Reads, parses and applies one record; the next request goes out as soon as it parsed. The end
// when no record came, or when that request did not leave (the record is keyed): "Can Not Write
// To Comm Port.", as for a glove that holds the line with XOFF.
std::optional<CaptureEnd> ReadGloveFrame();
// Gathers bytes from the port until a line ends that holds a record (garbage before it is
// skipped, a line without one is dropped), into `sample`; of several such lines the newest.
// What follows the last line end is kept for the next record. The end, "Glove is not receiving
// Data.", when ten reads in a row brought nothing, or no record came while ten reads' waits
// passed.
std::optional<CaptureEnd> ReadGloveRecord(GloveSample& sample);
// The same wait ending at `giveUpAt` of the program's clock, with the same end then; with
// `escapeEnds`, Escape tested after every read that made no record ends it, unsaid.
std::optional<CaptureEnd> ReadGloveRecordBy(GloveSample& sample, std::int64_t giveUpAt,
                                            bool escapeEnds);

// The record's 18 integers after its first word; false when fewer can be read (an integer
// outside 32 bits ends the reading). `end`, when given, receives where the last integer ends.
bool ParseGloveSample(std::string_view text, GloveSample& sample, std::size_t* end = nullptr);
// Keys every driven joint of the joint table, and the thumb's roll, at the capture time.
void ApplyGloveSample(const GloveSample& sample);

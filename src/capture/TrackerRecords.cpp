#include "capture/TrackerRecords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A cursor over a line that reads directives the way the runtime library's scanner does: white
// space in the format matches any run of white space (none too), numeric directives skip white
// space first, a character directive takes the next character whatever it is. The text ends at
// its first zero byte, as a C string would.
class TrackerScanner {
public:
    explicit TrackerScanner(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

    // %c of width 1.
    bool Character(char& c) {
        if (at_ >= text_.size())
            return false;
        c = text_[at_++];
        return true;
    }

    // %1d: one digit after white space (a sign would use up the width).
    bool Digit(int& digit) {
        SkipSpace();
        if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9')
            return false;
        digit = text_[at_++] - '0';
        return true;
    }

    // %s: a run of characters other than white space.
    bool Word() {
        SkipSpace();
        std::size_t start = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_]))
            ++at_;
        return at_ > start;
    }

    // %d: an optional sign and at least one digit; saturates far beyond any count.
    bool Integer(std::int64_t& value) {
        SkipSpace();
        std::size_t at = at_;
        bool negative = false;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
            negative = text_[at++] == '-';
        if (at >= text_.size() || text_[at] < '0' || text_[at] > '9')
            return false;
        // Differences of two saturated values still fit.
        constexpr std::int64_t kSaturated = std::int64_t{1} << 60;
        std::int64_t magnitude = 0;
        for (; at < text_.size() && text_[at] >= '0' && text_[at] <= '9'; ++at)
            magnitude =
                magnitude < kSaturated / 10 ? magnitude * 10 + (text_[at] - '0') : kSaturated;
        at_ = at;
        value = negative ? -magnitude : magnitude;
        return true;
    }

    // %f: a decimal number, an infinity or a NaN. `finite` is false for a value that a float
    // cannot hold.
    bool Number(float& value, bool& finite) {
        SkipSpace();
        std::size_t at = at_;
        bool negative = false;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
            negative = text_[at++] == '-';
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
            return false;
        const char* first = text_.data() + at;
        const char* last = text_.data() + text_.size();
        float parsed = 0;
        auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
        if (error == std::errc::invalid_argument)
            return false;
        if (error == std::errc::result_out_of_range) {
            // Too small rounds to a denormal or 0 as the scanner does; too large is no number.
            double wide = 0;
            auto [wideEnd, wideError] =
                std::from_chars(first, last, wide, std::chars_format::general);
            end = wideEnd;
            parsed =
                wideError == std::errc() && std::fabs(wide) <= std::numeric_limits<float>::max()
                    ? static_cast<float>(wide)
                    : std::numeric_limits<float>::infinity();
        }
        at_ = static_cast<std::size_t>(end - text_.data());
        value = negative ? -parsed : parsed;
        finite = std::isfinite(value);
        return true;
    }

    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
    }

private:
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

bool ParseTrackerHeader(std::string_view line, TrackerHeader& header) {
    TrackerScanner scan(line);
    std::int64_t skipped = 0;
    return scan.Word() && scan.Integer(skipped) && scan.Word() && scan.Integer(header.length) &&
           scan.Word() && scan.Integer(header.headerLength) && scan.Word() &&
           scan.Integer(header.recordLength);
}

std::int64_t TrackerRecordCount(const TrackerHeader& header) {
    if (header.recordLength == 0)
        return 0;
    return (header.length - header.headerLength) / header.recordLength;
}

bool ParseTrackerLengthField(std::string_view line, std::int64_t& length) {
    TrackerScanner scan(line);
    std::int64_t skipped = 0;
    return scan.Word() && scan.Integer(skipped) && scan.Word() && scan.Integer(length);
}

bool ParseTrackerRecord(std::string_view line, TrackerRecord& record) {
    TrackerScanner scan(line);
    char skipped = 0;
    if (!scan.Character(skipped) || !scan.Digit(record.transmitter) ||
        !scan.Character(record.status) || !scan.Digit(record.sensor) || !scan.Character(skipped))
        return false;
    record.numberCount = 0;
    for (float& number : record.numbers) {
        bool finite = true;
        if (!scan.Number(number, finite))
            break;
        // A record that reads a number it cannot hold would key "nan" or throw a bone away.
        if (!finite)
            return false;
        ++record.numberCount;
    }
    const int count = record.numberCount;
    return count == 3 || count == 4 || count == 6 || count == 7;
}

void StoreTrackerRecord(const TrackerRecord& record, SensorSample& sample, const float* offsets) {
    const float* n = record.numbers;
    switch (record.numberCount) {
    case 3:
        std::copy(n, n + 3, sample.position);
        break;
    case 4:
        std::copy(n, n + 4, sample.quaternion);
        break;
    case 6:
        std::copy(n, n + 3, sample.position);
        std::copy(n + 3, n + 6, sample.angles);
        break;
    case 7:
        std::copy(n, n + 3, sample.position);
        std::copy(n + 3, n + 7, sample.quaternion);
        break;
    default:
        return;
    }
    // A record without a position would add the offset again to the last one read.
    if (record.numberCount != 4 && offsets && record.transmitter >= 1 &&
        record.transmitter < kTransmitterOffsetCount)
        sample.position[1] += offsets[record.transmitter];
}

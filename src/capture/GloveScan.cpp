/*
 * Walks a cursor over a text it does not own, each field skipping white space before it reads. A
 * number that fails leaves the caller's value untouched and the cursor at the field's first
 * character, so the same characters can be read again another way.
 */
#include "capture/GloveScan.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void GloveScan::SkipSpace() {
    while (at_ < text_.size() && IsScanSpace(text_[at_]))
        ++at_;
}

bool GloveScan::SkipWord() {
    SkipSpace();
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsScanSpace(text_[at_]))
        ++at_;
    return at_ > start;
}

bool GloveScan::Integer(std::int32_t& value) {
    SkipSpace();
    std::size_t at = at_;
    bool negative = false;
    if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
        negative = text_[at++] == '-';
    const std::size_t digits = at;
    std::int64_t magnitude = 0;
    for (; at < text_.size() && text_[at] >= '0' && text_[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text_[at] - '0');
        // Tested at each digit, so that a long run of digits cannot overflow the 64-bit sum.
        // 2147483648 passes here, since with a minus it is the lowest 32-bit value; without one
        // the test below refuses it.
        if (magnitude > std::int64_t{1} << 31)
            return false;
    }
    if (at == digits)
        return false;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(signedValue);
    at_ = at;
    return true;
}

bool GloveScan::Number(float& value) {
    SkipSpace();
    std::size_t at = at_;
    // The runtime library takes a leading plus; from_chars does not.
    if (at < text_.size() && text_[at] == '+' && !(at + 1 < text_.size() && text_[at + 1] == '-'))
        ++at;
    // Read as a double, so that 1e39 is caught by the range test before the cast to float.
    double parsed = 0;
    auto [end, error] = std::from_chars(text_.data() + at, text_.data() + text_.size(), parsed);
    if (error != std::errc() || !std::isfinite(parsed) ||
        std::fabs(parsed) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(parsed);
    at_ = static_cast<std::size_t>(end - text_.data());
    return true;
}

// Locale-independent number conversions of the tagged stream and of the text readers.
#include "foundation/NumberText.h"

#include "foundation/CharClass.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace {

// Pads a "e+06" exponent to "e+006", as the files have always held it.
std::size_t WidenExponent(char* text, std::size_t length, std::size_t size) {
    char* e = static_cast<char*>(std::memchr(text, 'e', length));
    if (!e)
        return length;
    char* digits = e + 2; // past the sign, which to_chars always writes
    std::size_t digitCount = length - static_cast<std::size_t>(digits - text);
    if (digitCount >= 3 || length + 3 - digitCount >= size)
        return length;
    std::size_t pad = 3 - digitCount;
    std::memmove(digits + pad, digits, digitCount);
    std::memset(digits, '0', pad);
    return length + pad;
}

// A parsed magnitude with its sign, as a float: past the float range it is infinite.
float SignedFloat(double value, bool negative) {
    if (negative)
        value = -value;
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value < 0 ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace

std::size_t FormatFloatG(double value, char* buffer, std::size_t size) {
    if (size < kFloatTextSize) {
        if (size)
            buffer[0] = '\0';
        return 0;
    }
    auto result = std::to_chars(buffer, buffer + size - 1, value, std::chars_format::general, 6);
    std::size_t length = static_cast<std::size_t>(result.ptr - buffer);
    length = WidenExponent(buffer, length, size);
    buffer[length] = '\0';
    return length;
}

std::int32_t ParseDecimalInteger(const char* text, const char* last) {
    while (text < last && IsSpace(*text))
        ++text;
    bool negative = text < last && *text == '-';
    if (text < last && (*text == '-' || *text == '+'))
        ++text;
    std::uint32_t value = 0;
    for (; text < last && IsDigit(*text); ++text)
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int32_t ParseDecimalInteger(const char* text) {
    return ParseDecimalInteger(text, text + std::strlen(text));
}

namespace {

// Digits, or digits, a point and digits, with no exponent after them and few enough digits
// that they and the power of ten are exact doubles: their quotient is then the correctly
// rounded value, the one the general conversion gives, at a fraction of its cost. Most numbers
// of the files ("0", "0.5", "-12.25") take this way; false leaves every other form to it.
bool ParseShortDecimal(const char* text, const char* last, double& value, const char*& end) {
    constexpr int kMostDigits = 15;
    static constexpr double kPowersOfTen[kMostDigits + 1] = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    const char* p = text;
    for (; p < last && IsDigit(*p); ++p)
        digits = digits * 10u + static_cast<std::uint64_t>(*p - '0');
    const long whole = p - text;
    long fraction = 0;
    if (p < last && *p == '.') {
        const char* first = ++p;
        for (; p < last && IsDigit(*p); ++p)
            digits = digits * 10u + static_cast<std::uint64_t>(*p - '0');
        fraction = p - first;
        if (fraction == 0)
            return false;
    }
    if (whole == 0 || whole + fraction > kMostDigits || (p < last && (*p == 'e' || *p == 'E')))
        return false;
    value = static_cast<double>(digits) / kPowersOfTen[fraction];
    end = p;
    return true;
}

// The number's magnitude from `text` (past its sign) as the general conversion reads it, or an
// error; `end` moves past what was read.
std::from_chars_result ParseMagnitude(const char* text, const char* last, double& value) {
    const char* end = nullptr;
    if (ParseShortDecimal(text, last, value, end))
        return {end, std::errc()};
    return std::from_chars(text, last, value, std::chars_format::general);
}

} // namespace

float ParseDecimalFloat(const char* text, const char* last) {
    while (text < last && IsSpace(*text))
        ++text;
    bool negative = text < last && *text == '-';
    if (text < last && (*text == '-' || *text == '+'))
        ++text;
    if (text < last && (*text == '-' || *text == '+'))
        return 0.0f;
    double value = 0.0;
    auto result = ParseMagnitude(text, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // The runtime library's conversion, in the C locale, tells huge from tiny values.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        const std::string number(text, last);
        value = strtod_l(number.c_str(), nullptr, cLocale);
    } else if (result.ec != std::errc()) {
        return 0.0f;
    }
    return SignedFloat(value, negative);
}

float ParseDecimalFloat(const char* text) {
    return ParseDecimalFloat(text, text + std::strlen(text));
}

namespace {

// Passes over white space and one sign: where the number's text begins, and where its digits
// do.
const char* SkipToNumber(const char* text, const char* last, const char*& digits) {
    while (text < last && IsSpace(*text))
        ++text;
    digits = text < last && (*text == '-' || *text == '+') ? text + 1 : text;
    return text;
}

} // namespace

bool ScanDecimalInteger(const char*& text, const char* last, std::int32_t& value) {
    const char* p = nullptr;
    const char* start = SkipToNumber(text, last, p);
    if (p == last || !IsDigit(*p))
        return false;
    while (p < last && IsDigit(*p))
        ++p;
    value = ParseDecimalInteger(start, p);
    text = p;
    return true;
}

bool ScanDecimalInteger(const char*& text, std::int32_t& value) {
    return ScanDecimalInteger(text, text + std::strlen(text), value);
}

bool ScanDecimalFloat(const char*& text, const char* last, float& value) {
    const char* p = nullptr;
    const char* start = SkipToNumber(text, last, p);
    if (p < last && (*p == '-' || *p == '+'))
        return false;
    double parsed = 0.0;
    auto result = ParseMagnitude(p, last, parsed);
    if (result.ec == std::errc::invalid_argument)
        return false;
    // The conversion is ParseDecimalFloat's own, not done twice where it went through.
    value = result.ec == std::errc() ? SignedFloat(parsed, *start == '-')
                                     : ParseDecimalFloat(start, last);
    text = result.ptr;
    return true;
}

bool ScanDecimalFloat(const char*& text, float& value) {
    return ScanDecimalFloat(text, text + std::strlen(text), value);
}

// Locale-independent number conversions of the tagged stream and of the text readers.
#include "foundation/NumberText.h"

#include "foundation/CharClass.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdlib.h>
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

std::int32_t ParseDecimalInteger(const char* text) {
    while (IsSpace(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    std::uint32_t value = 0;
    for (; IsDigit(*text); ++text)
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

float ParseDecimalFloat(const char* text) {
    while (IsSpace(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (*text == '-' || *text == '+')
        return 0.0f;
    const char* end = text + std::strlen(text);
    double value = 0.0;
    auto result = std::from_chars(text, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // The runtime library's conversion, in the C locale, tells huge from tiny values.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        value = strtod_l(text, nullptr, cLocale);
    } else if (result.ec != std::errc()) {
        return 0.0f;
    }
    return SignedFloat(value, negative);
}

namespace {

// Passes over white space and one sign: where the number's text begins, and where its digits
// do.
const char* SkipToNumber(const char* text, const char*& digits) {
    while (IsSpace(*text))
        ++text;
    digits = *text == '-' || *text == '+' ? text + 1 : text;
    return text;
}

} // namespace

bool ScanDecimalInteger(const char*& text, std::int32_t& value) {
    const char* p = nullptr;
    const char* start = SkipToNumber(text, p);
    if (!IsDigit(*p))
        return false;
    while (IsDigit(*p))
        ++p;
    value = ParseDecimalInteger(start);
    text = p;
    return true;
}

bool ScanDecimalFloat(const char*& text, float& value) {
    const char* p = nullptr;
    const char* start = SkipToNumber(text, p);
    if (*p == '-' || *p == '+')
        return false;
    double parsed = 0.0;
    auto result = std::from_chars(p, p + std::strlen(p), parsed, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return false;
    // The conversion is ParseDecimalFloat's own, not done twice where it went through.
    value =
        result.ec == std::errc() ? SignedFloat(parsed, *start == '-') : ParseDecimalFloat(start);
    text = result.ptr;
    return true;
}

// Numbers as the program's files write and read them: "%g" floats with three-digit exponents
// ("1e+006") and the runtime library's lenient decimal conversions, none of it depending on the
// process locale.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes `value` as "%g" does (six significant digits) but with at least three exponent
// digits, and a terminating zero; `size` must be at least kFloatTextSize. Returns the length.
constexpr std::size_t kFloatTextSize = 32;
std::size_t FormatFloatG(double value, char* buffer, std::size_t size);

// Each conversion reads a zero-terminated text, or the characters from `text` to `last` (a
// zero byte ends those too), as the words and lines of a stream hand them over.

// Leading white space, one optional sign, then decimal digits up to the first other character.
// No overflow check: the value wraps modulo 2^32. A text without digits gives 0.
std::int32_t ParseDecimalInteger(const char* text);
std::int32_t ParseDecimalInteger(const char* text, const char* last);

// Leading white space, one optional sign, then a decimal floating-point number with an optional
// exponent of any number of digits ("1e+06" and "1e+006" alike). A text that does not begin
// with a number gives 0; values beyond the float range become infinite or zero.
float ParseDecimalFloat(const char* text);
float ParseDecimalFloat(const char* text, const char* last);

// Conversions for lines that hold several numbers, as a scanf format of "%ld" or "%f" items
// reads them: white space is passed over, then one number is taken (with ParseDecimalInteger's
// or ParseDecimalFloat's value) and `text` moves past it. False, with `text` and `value`
// unchanged, when no number starts there.
bool ScanDecimalInteger(const char*& text, std::int32_t& value);
bool ScanDecimalInteger(const char*& text, const char* last, std::int32_t& value);
bool ScanDecimalFloat(const char*& text, float& value);
bool ScanDecimalFloat(const char*& text, const char* last, float& value);

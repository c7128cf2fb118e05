// UTF-8 as the program's text files hold it: code points read from and written to bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
// The code points UTF-16 spends on the two halves of a pair, high halves first.
inline constexpr std::uint32_t kHighSurrogateFirst = 0xD800;
inline constexpr std::uint32_t kHighSurrogateLast = 0xDBFF;
inline constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
inline constexpr std::uint32_t kLowSurrogateLast = 0xDFFF;

// Appends the code point's UTF-8 bytes.
void AppendUtf8(std::string& out, std::uint32_t code);
// The code points of a text that is UTF-8; nullopt for one that is not (overlong forms,
// surrogates and numbers past the last code point are not).
std::optional<std::vector<std::uint32_t>> Utf8CodePoints(std::string_view text);
// The text as a message shows it: printable ASCII as it is, every other character as
// "<U+XXXX>", so that one that cannot be seen (a no-break space, a tab) shows. A text that is not
// UTF-8 is taken byte by byte, each byte its code point.
std::string VisibleText(std::string_view text);

// UTF-8 read and written code point by code point.
#include "foundation/Utf8.h"

#include <cstdio>

// Each byte after the lead carries six bits under 0x80, and the lead's high bits tell how many
// follow: 0x20AC becomes E2 82 AC. The code is not checked, so a surrogate is written like any
// other three-byte value, and Utf8CodePoints then refuses the text.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::optional<std::vector<std::uint32_t>> Utf8CodePoints(std::string_view text) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
        // Length 0 means a stray continuation byte or a lead from 0xF8 up. The size check keeps
        // the loop below inside the text when the last sequence is cut short.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size())
            return std::nullopt;
        // The shifted mask leaves the lead's payload bits: for length 3 it is 0x0F, so E2 gives 2.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must
        // reach, and is refused.
        if (code < kLeast[length] || code > kLastCodePoint ||
            (code >= kHighSurrogateFirst && code <= kLowSurrogateLast))
            return std::nullopt;
        codes.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return codes;
}

std::string VisibleText(std::string_view text) {
    std::vector<std::uint32_t> codes;
    // One malformed sequence anywhere sends the whole text down the byte-by-byte path.
    if (std::optional<std::vector<std::uint32_t>> decoded = Utf8CodePoints(text))
        codes = std::move(*decoded);
    else
        for (char c : text)
            codes.push_back(static_cast<unsigned char>(c));
    std::string shown;
    for (std::uint32_t code : codes) {
        if (code >= 0x20 && code < 0x7F) {
            shown += static_cast<char>(code);
            continue;
        }
        char name[16];
        // The longest decoded name, "<U+10FFFF>", takes 11 bytes with its terminator; a tab gives
        // "<U+0009>".
        std::snprintf(name, sizeof name, "<U+%04X>", static_cast<unsigned>(code));
        shown += name;
    }
    return shown;
}

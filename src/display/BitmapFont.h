// The one small bitmap font that display buffers draw texts in: a fixed cell of 6 by 13
// pixels for the printable ASCII characters.
#pragma once

#include <cstdint>

constexpr int kFontCellWidth = 6;
constexpr int kFontCellHeight = 13;
constexpr int kFontFirstChar = 32;
constexpr int kFontLastChar = 126;

extern const std::uint8_t kBitmapFontGlyphs[kFontLastChar - kFontFirstChar + 1][kFontCellHeight];

// The rows of a character's glyph, from the top, the leftmost pixel in the top bit; a character
// the font lacks shows as "?".
inline const std::uint8_t* GlyphRows(unsigned char c) {
    if (c < kFontFirstChar || c > kFontLastChar)
        c = '?';
    return kBitmapFontGlyphs[c - kFontFirstChar];
}

// Finding and decoding the thumbnail section of a model or material file.
#include "app/FileThumbnail.h"

#include "foundation/CharClass.h"
#include "foundation/FileAccess.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lines are taken in pieces of at most this many characters, line feed included, as the
// section was always searched: a longer line counts as several.
constexpr std::size_t kThumbnailLinePiece = 254;
constexpr std::size_t kThumbnailRowDigits = kThumbnailSize * 6;

// The next piece of a line from `text` at `position`; false at the end.
bool NextLinePiece(std::string_view text, std::size_t& position, std::string_view& piece) {
    if (position >= text.size())
        return false;
    const std::size_t limit = std::min(text.size() - position, kThumbnailLinePiece);
    const std::size_t feed = text.substr(position, limit).find('\n');
    const std::size_t length = feed == std::string_view::npos ? limit : feed + 1;
    piece = text.substr(position, length);
    position += length;
    return true;
}

// One row of 32 pixels; false when the row has fewer than 192 digits where they belong.
bool DecodeThumbnailRow(std::string_view row, std::uint8_t* colors, std::uint8_t* mask) {
    if (row.size() < kThumbnailRowDigits)
        return false;
    for (int pixel = 0; pixel < kThumbnailSize; ++pixel) {
        int components[3];
        for (int c = 0; c < 3; ++c) {
            const int high = HexDigitValue(row[pixel * 6 + c * 2]);
            const int low = HexDigitValue(row[pixel * 6 + c * 2 + 1]);
            if (high < 0 || low < 0)
                return false;
            components[c] = high * 16 + low;
        }
        std::uint8_t* bytes = colors + pixel * 4;
        bytes[0] = static_cast<std::uint8_t>(components[0]);
        bytes[1] = static_cast<std::uint8_t>(components[1]);
        bytes[2] = static_cast<std::uint8_t>(components[2]);
        bytes[3] = 0;
        if (components[0] == 0 && components[1] == 0 && components[2] == 0)
            mask[pixel / 8] |= static_cast<std::uint8_t>(0x80 >> (pixel % 8));
    }
    return true;
}

} // namespace

bool ParseFileThumbnail(std::string_view tail, std::uint8_t* colorBits, std::uint8_t* maskBits) {
    std::memset(maskBits, 0, kThumbnailMaskBytes);
    std::size_t position = 0;
    std::string_view line;
    bool found = false;
    while (!found && NextLinePiece(tail, position, line))
        found = line.find("[ICON]") != std::string_view::npos;
    if (!found)
        return false;
    std::uint8_t colors[kThumbnailColorBytes];
    std::uint8_t mask[kThumbnailMaskBytes] = {};
    constexpr int rowColorBytes = kThumbnailSize * 4;
    constexpr int rowMaskBytes = kThumbnailSize / 8;
    for (int row = 0; row < kThumbnailSize; ++row) {
        if (!NextLinePiece(tail, position, line) ||
            !DecodeThumbnailRow(line, colors + row * rowColorBytes, mask + row * rowMaskBytes))
            return false;
    }
    std::memcpy(colorBits, colors, sizeof colors);
    std::memcpy(maskBits, mask, sizeof mask);
    return true;
}

bool ReadFileThumbnail(const String& path, int size, std::uint8_t* colorBits,
                       std::uint8_t* maskBits) {
    std::memset(maskBits, 0, kThumbnailMaskBytes);
    if (size != kThumbnailSize)
        return false;
    std::FILE* file = OpenStdioFile(path, "rb");
    if (!file)
        return false;
    // A file shorter than the search is searched from its start.
    if (std::fseek(file, -kThumbnailSearchBytes, SEEK_END) != 0 &&
        std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    char buffer[kThumbnailSearchBytes];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return ParseFileThumbnail(std::string_view(buffer, got), colorBits, maskBits);
}

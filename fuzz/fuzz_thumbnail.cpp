// libFuzzer target: the thumbnail of a model or material file, read from a file that holds
// the input. A thumbnail read marks exactly its black pixels transparent; reading the same
// bytes from memory gives the same answer.
#include "ScratchFolder.h"
#include "app/FileThumbnail.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::string& ThumbnailFuzzFile() {
    static const std::string path = (FuzzScratchFolder() / "Thumbnail.mdl").string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(ThumbnailFuzzFile().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::uint8_t colors[kThumbnailColorBytes];
    std::uint8_t mask[kThumbnailMaskBytes];
    const bool read = ReadFileThumbnail(ThumbnailFuzzFile().c_str(), kThumbnailSize, colors, mask);
    const std::size_t tail = size > kThumbnailSearchBytes ? size - kThumbnailSearchBytes : 0;
    std::uint8_t memoryColors[kThumbnailColorBytes];
    std::uint8_t memoryMask[kThumbnailMaskBytes];
    const bool parsed = ParseFileThumbnail(
        std::string_view(reinterpret_cast<const char*>(data) + tail, size - tail), memoryColors,
        memoryMask);
    if (read != parsed)
        std::abort();
    if (!read)
        return 0;
    if (std::memcmp(colors, memoryColors, sizeof colors) != 0 ||
        std::memcmp(mask, memoryMask, sizeof mask) != 0)
        std::abort();
    for (int pixel = 0; pixel < kThumbnailSize * kThumbnailSize; ++pixel) {
        const std::uint8_t* bytes = colors + pixel * 4;
        const bool black = bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0;
        const bool transparent = (mask[pixel / 8] & (0x80 >> (pixel % 8))) != 0;
        if (black != transparent || bytes[3] != 0)
            std::abort();
    }
    return 0;
}

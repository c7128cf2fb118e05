// Image settings in tagged streams.
#include "images/ImageSettings.h"

#include "foundation/VeskStream.h"
#include "images/ImageBuffer.h"

#include <array>

namespace {

// Stores three settings of an image as labelled lines and reads them back one label at a time. The
// writer emits them in a fixed order, but the parser is handed a label id and consumes only that
// label's value, so the lines may arrive in another order. Both directions share these ids;
// changing one leaves its existing lines unrecognised.
constexpr std::int32_t kLabelBackgroundColor = 800;
constexpr std::int32_t kLabelCache = 801;
constexpr std::int32_t kLabelGamma = 802;

} // namespace

void WriteImageSettings(const ImageBuffer& image, VeskStream& stream) {
    // Lowest byte first, whatever the host's byte order: 0x00112233 becomes 33, 22, 11, 00.
    std::uint32_t colour = image.backgroundColor;
    std::array<std::uint8_t, 4> bytes = {std::uint8_t(colour), std::uint8_t(colour >> 8),
                                         std::uint8_t(colour >> 16), std::uint8_t(colour >> 24)};
    stream.WriteLabel(Label(kLabelBackgroundColor)).WriteBytes4(bytes).WriteLineEnd();
    stream.WriteLabel(Label(kLabelGamma)).WriteFloat(image.gamma).WriteLineEnd();
    stream.WriteLabel(Label(kLabelCache)).WriteBool(image.flags & kImageCache).WriteLineEnd();
}

int ParseImageSettings(ImageBuffer& image, VeskStream& stream, std::int32_t labelId) {
    switch (labelId) {
    case kLabelBackgroundColor: {
        std::array<std::uint8_t, 4> bytes{};
        stream.ReadBytes4(bytes);
        image.backgroundColor =
            bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
        return 0;
    }
    case kLabelCache: {
        bool cache = false;
        stream.ReadBool(cache);
        // Only the cache bit changes; the other flags keep their values.
        image.flags = cache ? image.flags | kImageCache : image.flags & ~kImageCache;
        return 0;
    }
    case kLabelGamma:
        stream.ReadFloat(image.gamma);
        return 0;
    default:
        return 1;
    }
}

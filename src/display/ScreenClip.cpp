// The line shapes' clipping through the view geometry's, colours carried as packed words.
#include "display/ScreenClip.h"

#include "foundation/ViewGeometry.h"

namespace {

// Lets the view's line clipping work on colours held as words, by splitting them into bytes,
// lowest first, and packing the results in the same order.
ColorBytes BytesOf(std::uint32_t packed) {
    return {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

std::uint32_t PackedOf(const ColorBytes& bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

bool ClipScreenLineColored(const ViewGeometry& view, Vec3& a, Vec3& b, std::uint32_t& colorA,
                           std::uint32_t& colorB) {
    ColorBytes bytesA = BytesOf(colorA), bytesB = BytesOf(colorB);
    // When the line is rejected, the function returns before repacking, so the caller's colour
    // words keep their values.
    if (!view.ClipLineColored(a, b, bytesA, bytesB))
        return false;
    colorA = PackedOf(bytesA);
    colorB = PackedOf(bytesB);
    return true;
}

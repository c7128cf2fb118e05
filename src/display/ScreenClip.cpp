// The line shapes' clipping through the render context's, colours carried as packed words.
#include "display/ScreenClip.h"

#include "render/RenderInfo.h"

namespace {

ColorBytes BytesOf(std::uint32_t packed) {
    return {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

std::uint32_t PackedOf(const ColorBytes& bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

bool ClipScreenLine(const RenderInfo& view, Vec3& a, Vec3& b) {
    return view.ClipLine(a, b);
}

bool ClipScreenLineColored(const RenderInfo& view, Vec3& a, Vec3& b, std::uint32_t& colorA,
                           std::uint32_t& colorB) {
    ColorBytes bytesA = BytesOf(colorA), bytesB = BytesOf(colorB);
    if (!view.ClipLineColored(a, b, bytesA, bytesB))
        return false;
    colorA = PackedOf(bytesA);
    colorB = PackedOf(bytesB);
    return true;
}

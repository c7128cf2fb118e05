// How a quick-preview context paints its window: sample points counted from the projection
// centre, y upwards, turned into window pixels and colours.
#include "render/final/PreviewSink.h"
#include "render/interactive/InterfaceRenderInfo.h"

namespace {

// Truncated into a byte; a negative or undefined value is 0, not a wrapped bright one.
std::uint32_t ChannelByte(float value) {
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return static_cast<std::uint32_t>(value);
}

std::uint32_t PackedColor(const Vec3& color) {
    return ChannelByte(color.z) << 16 | ChannelByte(color.y) << 8 | ChannelByte(color.x);
}

} // namespace

void BoundQualityRenderInfo::SetWindowPixel(const Vec3& color, int x, int y) const {
    if (previewWindow)
        previewWindow->SetPixel(windowCenterX + x, windowCenterY - y, PackedColor(color));
}

void BoundQualityRenderInfo::FillWindowBlock(int x, int y, int size, const Vec3& color) const {
    if (!previewWindow)
        return;
    const int left = windowCenterX + x;
    const int top = windowCenterY - y;
    previewWindow->FillRect(left, top, left + size, top + size, PackedColor(color));
}

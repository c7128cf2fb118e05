#include "animation/ActionIcon.h"

#include "foundation/IconImage.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

constexpr std::uint32_t kFilmColour = 0x303840;
constexpr std::uint32_t kFrameColour = 0xe8eef4;
constexpr std::uint32_t kCurveColour = 0x2a5cb8;
constexpr std::uint32_t kKeyColour = 0xe04020;

void PutActionIconPixel(IconImage& icon, int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= IconImage::kSize || y >= IconImage::kSize)
        return;
    std::uint8_t* bgr = &icon.colors[y * IconImage::kColorRowBytes + x * 3];
    bgr[0] = static_cast<std::uint8_t>(rgb);
    bgr[1] = static_cast<std::uint8_t>(rgb >> 8);
    bgr[2] = static_cast<std::uint8_t>(rgb >> 16);
}

void FillActionIconRect(IconImage& icon, int left, int top, int right, int bottom,
                        std::uint32_t rgb) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            PutActionIconPixel(icon, x, y, rgb);
}

// Pi to eight places, not kPiDouble: the swing ends a pixel above where it starts, as the icon
// has always been drawn.
constexpr double kSwingHalfTurn = 3.14159265;

// The curve's height over the frame at column x: one swing up and back down.
double ActionCurveY(double x) {
    return 21 - 9 * std::sin((x - 4) / 24 * kSwingHalfTurn);
}

IconImage MakeActionIcon() {
    IconImage icon;
    // The strip with its sprocket holes above and below a light frame.
    FillActionIconRect(icon, 1, 3, 31, 29, kFilmColour);
    for (int x = 3; x < 30; x += 5) {
        FillActionIconRect(icon, x, 4, x + 3, 6, kFrameColour);
        FillActionIconRect(icon, x, 26, x + 3, 28, kFrameColour);
    }
    FillActionIconRect(icon, 2, 8, 30, 24, kFrameColour);
    for (int step = 0; step <= 240; ++step) {
        const double x = 4 + step / 10.0;
        const int y = static_cast<int>(ActionCurveY(x));
        PutActionIconPixel(icon, static_cast<int>(x), y, kCurveColour);
        PutActionIconPixel(icon, static_cast<int>(x), y + 1, kCurveColour);
    }
    // Keys at both ends and at the top of the swing, drawn as small diamonds.
    for (int keyX : {4, 16, 28}) {
        const int keyY = static_cast<int>(ActionCurveY(keyX));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2 + std::abs(dy); dx <= 2 - std::abs(dy); ++dx)
                PutActionIconPixel(icon, keyX + dx, keyY + dy, kKeyColour);
    }
    icon.BuildMask();
    return icon;
}

} // namespace

const IconImage& ActionIcon() {
    static const IconImage icon = MakeActionIcon();
    return icon;
}

// BT.601 in 13-bit fixed point. The work is done in blocks of a fixed count of pixels copied
// into local arrays, so that the compiler turns each step into vector instructions at the
// engine's optimisation level: nothing aliases and no loop has a remainder.
#include "images/YuvPixels.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kYuvFractionBits = 13;
constexpr int kYuvBlock = 32;

// The luma of black in one range, and its weights scaled by 1 << kYuvFractionBits.
struct YuvWeights {
    std::int16_t lumaOffset;
    std::int16_t luma;
    std::int16_t redFromCr;
    std::int16_t greenFromCb;
    std::int16_t greenFromCr;
    std::int16_t blueFromCb;
};

// Full range: R = Y + 1.402 Cr, G = Y - 0.344136 Cb - 0.714136 Cr, B = Y + 1.772 Cb.
constexpr YuvWeights kYuvFullWeights = {0, 8192, 11485, 2819, 5850, 14516};
// Video range: luma scaled by 255/219 from 16, colour by 255/224.
constexpr YuvWeights kYuvVideoWeights = {16, 9539, 13075, 3209, 6660, 16525};

// The scaled value rounded to a level, narrowed before it is clamped: the narrow clamp is a
// single vector instruction where the wide one is several.
inline std::int16_t YuvChannel(int scaled) {
    const auto value = std::int16_t((scaled + (1 << (kYuvFractionBits - 1))) >> kYuvFractionBits);
    return std::min<std::int16_t>(std::max<std::int16_t>(value, 0), 255);
}

// Converts kYuvBlock pixels whose samples are all at full resolution.
void YuvBlockToPixels(const YuvWeights& w, const std::uint8_t* luma, const std::uint8_t* cb,
                      const std::uint8_t* cr, std::uint32_t* out) {
    std::int16_t y[kYuvBlock], u[kYuvBlock], v[kYuvBlock];
    for (int i = 0; i < kYuvBlock; ++i) {
        y[i] = std::int16_t(luma[i] - w.lumaOffset);
        u[i] = std::int16_t(cb[i] - 128);
        v[i] = std::int16_t(cr[i] - 128);
    }
    std::int16_t r[kYuvBlock], g[kYuvBlock], b[kYuvBlock];
    std::uint32_t result[kYuvBlock];
    for (int i = 0; i < kYuvBlock; ++i) {
        const int base = int(y[i]) * w.luma;
        r[i] = YuvChannel(base + int(v[i]) * w.redFromCr);
        g[i] = YuvChannel(base - int(u[i]) * w.greenFromCb - int(v[i]) * w.greenFromCr);
        b[i] = YuvChannel(base + int(u[i]) * w.blueFromCb);
    }
    for (int i = 0; i < kYuvBlock; ++i)
        result[i] = 0xFF000000u | std::uint32_t(r[i]) << 16 | std::uint32_t(g[i]) << 8 |
                    std::uint32_t(b[i]);
    std::copy(result, result + kYuvBlock, out);
}

// One row of full-resolution samples; the last partial block goes through padded copies.
void YuvRowToPixels(const YuvWeights& w, const std::uint8_t* luma, const std::uint8_t* cb,
                    const std::uint8_t* cr, int width, std::uint32_t* out) {
    int x = 0;
    for (; x + kYuvBlock <= width; x += kYuvBlock)
        YuvBlockToPixels(w, luma + x, cb + x, cr + x, out + x);
    if (x == width)
        return;
    const int left = width - x;
    std::uint8_t y[kYuvBlock] = {}, u[kYuvBlock] = {}, v[kYuvBlock] = {};
    std::copy(luma + x, luma + width, y);
    std::copy(cb + x, cb + width, u);
    std::copy(cr + x, cr + width, v);
    std::uint32_t result[kYuvBlock];
    YuvBlockToPixels(w, y, u, v, result);
    std::copy(result, result + left, out + x);
}

// Repeats each of a row's colour samples over the two pixels it covers.
void WidenYuvRow(const std::uint8_t* samples, int width, std::uint8_t* widened) {
    for (int x = 0; x < width; ++x)
        widened[x] = samples[x >> 1];
}

} // namespace

void YuvToPixels(const YuvPlanes& planes, int width, int height, std::uint32_t* pixels) {
    const YuvWeights& weights = planes.fullRange ? kYuvFullWeights : kYuvVideoWeights;
    std::vector<std::uint8_t> wideCb, wideCr;
    if (planes.colourShiftX) {
        wideCb.resize(std::size_t(width));
        wideCr.resize(std::size_t(width));
    }
    int widenedRow = -1;
    for (int y = 0; y < height; ++y) {
        const int colourRow = y >> planes.colourShiftY;
        const std::uint8_t* cb = planes.blue + colourRow * planes.blueStride;
        const std::uint8_t* cr = planes.red + colourRow * planes.redStride;
        if (planes.colourShiftX) {
            if (colourRow != widenedRow) {
                WidenYuvRow(cb, width, wideCb.data());
                WidenYuvRow(cr, width, wideCr.data());
                widenedRow = colourRow;
            }
            cb = wideCb.data();
            cr = wideCr.data();
        }
        YuvRowToPixels(weights, planes.luma + y * planes.lumaStride, cb, cr, width,
                       pixels + std::size_t(y) * std::size_t(width));
    }
}

// A colour in the display device's own format: red, green, blue and alpha of 8 bits each.
#pragma once

#include <cstdint>

class GANativeColor {
public:
    virtual ~GANativeColor() = default;
    // Each value is taken as its low 8 bits.
    virtual void SetRGBA(int red, int green, int blue, int alpha) = 0;
    virtual void SetRed(int red) = 0;
    virtual void SetGreen(int green) = 0;
    virtual void SetBlue(int blue) = 0;
    virtual void SetAlpha(int alpha) = 0;
    virtual std::uint8_t GetRed() const = 0;
    virtual std::uint8_t GetGreen() const = 0;
    virtual std::uint8_t GetBlue() const = 0;
    virtual std::uint8_t GetAlpha() const = 0;
    // The colour as the device packs it, 0xAARRGGBB. Every line and point of a view asks, so a
    // colour that keeps that word answers it in one call.
    virtual std::uint32_t Packed() const {
        return std::uint32_t{GetAlpha()} << 24 | std::uint32_t{GetRed()} << 16 |
               std::uint32_t{GetGreen()} << 8 | GetBlue();
    }
};

inline std::uint32_t PackedColor(const GANativeColor& color) {
    return color.Packed();
}

// The device's colour: one packed word, blue in byte 0, green in byte 1, red in byte 2, alpha in
// byte 3 (0xAARRGGBB), copied unchanged into the vertices of display lists.
#pragma once

#include "display/GANativeColor.h"

#include <cmath>
#include <cstdint>

class GAObjectRef;

class D3DColor : public GANativeColor {
public:
    // Black with alpha 0.
    D3DColor() = default;
    explicit D3DColor(std::uint32_t packed) : packed_(packed) {}

    // The handle's packed word; null for a null or empty handle, which has no colour to copy.
    static D3DColor* FromHandle(const GAObjectRef* source);
    // Red = third, green = second, blue = first, alpha 255; each value truncated toward zero
    // and its low 8 bits kept (a value beyond the range of int counts as 0).
    static D3DColor* FromVector(const float* values);
    // Red, green, blue, alpha = bytes 0, 1, 2, 3.
    static D3DColor* FromBytes(const unsigned char* bytes);

    void SetRGBA(int red, int green, int blue, int alpha) override;
    void SetRed(int red) override { SetByte(2, red); }
    void SetGreen(int green) override { SetByte(1, green); }
    void SetBlue(int blue) override { SetByte(0, blue); }
    void SetAlpha(int alpha) override { SetByte(3, alpha); }
    std::uint8_t GetRed() const override { return Byte(2); }
    std::uint8_t GetGreen() const override { return Byte(1); }
    std::uint8_t GetBlue() const override { return Byte(0); }
    std::uint8_t GetAlpha() const override { return Byte(3); }

    std::uint32_t Packed() const override { return packed_; }

private:
    void SetByte(int index, int value);
    std::uint8_t Byte(int index) const { return static_cast<std::uint8_t>(packed_ >> (8 * index)); }

    std::uint32_t packed_ = 0;
};

// A float truncated toward zero to its low 8 bits, as colours and texels take their components;
// NaN and values beyond the range of int give 0.
inline std::uint8_t LowByteOf(float value) {
    if (!(std::fabs(value) < 2147483648.0f))
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(value));
}

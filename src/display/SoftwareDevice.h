// The 3D device bound to a render buffer: it runs instruction streams and keeps the render and
// light states they set. States it does not draw with (dither, specular, anti-aliasing, fog) are
// kept without effect.
#pragma once

#include "display/DeviceResult.h"

#include <array>
#include <cstddef>
#include <cstdint>

class SoftwareDevice {
public:
    static constexpr std::size_t kRenderStates = 64;
    static constexpr std::size_t kLightStates = 16;

    // Runs the stream up to its exit instruction. kDeviceExecuteFailed, with the states set so
    // far kept, at an instruction it cannot run or one that reaches past the end.
    DeviceResult Execute(const std::uint8_t* instructions, std::size_t length);

    // 0 for a state never set or out of range.
    std::uint32_t RenderState(std::uint32_t state) const;
    std::uint32_t LightState(std::uint32_t state) const;

private:
    std::array<std::uint32_t, kRenderStates> renderStates_{};
    std::array<std::uint32_t, kLightStates> lightStates_{};
};

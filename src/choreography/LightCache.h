// The stored definition of a light, as far as lighting a point reads it: what kind of light it
// is and its switches.
#pragma once

#include <cstdint>

// LightCache::type.
enum LightType : std::uint8_t { kLightBulb = 0, kLightKlieg = 1, kLightSun = 2 };

class LightCache {
public:
    std::uint8_t type = kLightBulb;
    // Bit 0: "&Cast Shadows".
    std::uint8_t flags = 0;
};

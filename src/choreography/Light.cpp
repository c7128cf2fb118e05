// The light that reaches a point from a bulb, a spot or the sun.
#include "choreography/Light.h"

#include "choreography/LightCache.h"

#include <cmath>

float Light::GetLightVector(const Vec3& point, Vec3& lightDirection, float& distance,
                            float& falloff) const {
    std::uint8_t type = cache ? cache->type : std::uint8_t(kLightBulb);
    if (type == kLightSun) {
        lightDirection = direction;
        falloff = 1.0f;
        distance = 1e8f;
        return intensity;
    }
    lightDirection = point - position;
    distance = lightDirection.Length();
    if (distance != 0)
        lightDirection = {lightDirection.x / distance, lightDirection.y / distance,
                          lightDirection.z / distance};
    falloff = falloffSquared / (distance * distance);
    float strength = intensity;
    if (type != kLightBulb) {
        float c = std::fabs(direction.Dot(lightDirection));
        if (c < coneCosine)
            return 0;
        if (c < innerCosine)
            strength = (1 - (innerCosine - c) / (innerCosine - coneCosine)) * intensity;
    }
    return falloff > 1 ? strength : strength * falloff;
}

// A light placed in a scene, with the values the renderer reads when it lights a point: colour,
// intensity, where it is and where it points (in the space of the points asked about), and the
// fall-off and cone terms derived when the light is evaluated.
#pragma once

#include "foundation/Vector.h"

class LightCache;

class Light {
public:
    // How much of the light reaches `point`; 0 when none. `direction` becomes the unit vector
    // from the light towards the point (a sun's own direction), `distance` the distance to it
    // (1e8 for a sun) and `falloff` the squared fall-off distance over the squared distance,
    // uncapped (1 for a sun). The answer never exceeds the intensity: a bulb or spot is dimmed
    // by the fall-off only beyond its fall-off distance, a spot also towards its cone's edge.
    float GetLightVector(const Vec3& point, Vec3& direction, float& distance, float& falloff) const;

    Light* nextLight = nullptr;
    const LightCache* cache = nullptr; // not owned; the type is a bulb without one
    // Blue, green, red.
    float color[3] = {1, 1, 1};
    float intensity = 1;
    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, -1};
    float falloffSquared = 0;
    float coneCosine = 0;
    // The cosine of the cone angle times one minus the softness, and its difference from the
    // cone's cosine.
    float innerCosine = 0;
    float cosineDifference = 0;
};

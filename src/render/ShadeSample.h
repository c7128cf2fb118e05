// The shading sample: the surface point that materials, image maps and the lighting work on,
// filled for a micro-triangle's pixel or for a ray hit.
#pragma once

#include "foundation/Vector.h"
#include "materials/SurfaceAttributes.h"

#include <cstdint>

class Segment;

// Bit of ShadeSample::sampleFlags: transparency mixes multiplicatively.
constexpr std::uint16_t kSampleMultiplicative = 0x1;
// Bit of SurfaceAttributes::flags: "Additive" transparency (clear: "Multiplicative").
constexpr std::uint16_t kAttributesAdditive = 0x8000;

struct ShadeSample {
    // Default attributes, no flags, a diffuse factor of 1 and no segment; whoever fills the
    // sample sets the rest.
    ShadeSample() = default;

    // The attributes the point starts from (the patch's group attributes or the model's); not
    // owned.
    const SurfaceAttributes* baseAttributes = nullptr;
    // The working copy that materials and image maps change; colours blue, green, red.
    SurfaceAttributes attributes;
    std::uint16_t sampleFlags = 0;
    // Coverage of the last image-map lookup.
    float mapAlpha = 0;
    float diffuseFactor = 1.0f;
    // The size texture lookups filter over.
    float footprint = 0;
    // The render context's time, for image sequences.
    float frame = 0;
    // The pixel's place inside the camera's rotoscope rectangle.
    float rotoscopeU = 0;
    float rotoscopeV = 0;
    Vec3 worldPosition{0, 0, 0};
    // The point in the coordinates of its segment.
    Vec3 objectPosition{0, 0, 0};
    // The colour of the last image-map lookup.
    Vec3 sampledColor{0, 0, 0};
    // A copy of the direction of the ray that arrived at the point.
    Vec3 viewDirection{0, 0, 0};
    // The caller's normal, which roughness and bump maps change in place; not owned.
    Vec3* normal = nullptr;
    Segment* segment = nullptr;
};

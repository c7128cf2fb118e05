// The shading sample: the surface point that materials, image maps and the lighting work on,
// filled for a micro-triangle's pixel or for a ray hit.
#pragma once

#include "foundation/Vector.h"
#include "materials/SurfaceAttributes.h"

#include <cstdint>

class Reflect;
class RenderInfo;
class Segment;
class Surface;
struct ProjectionMapView;
struct ProjectionOwner;

// Bit of ShadeSample::sampleFlags: transparency mixes multiplicatively.
constexpr std::uint16_t kSampleMultiplicative = 0x1;
// Bit of SurfaceAttributes::flags: "Additive" transparency (clear: "Multiplicative").
constexpr std::uint16_t kAttributesAdditive = 0x8000;

struct ShadeSample {
    // Default attributes, no flags, a diffuse factor of 1 and no segment; whoever fills the
    // sample sets the rest.
    ShadeSample() = default;

    // The working attributes become the base ones, then every material of the surface shades
    // them in turn.
    void EvaluateMaterials();
    // Applies the last lookup (sampled colour, map alpha) by the decal's type.
    void ApplyMapValue(const Surface& decal);
    // The effect of a map of `type` and strength `value` that answered a lookup; decals and
    // projection maps differ in which colour component a few types read.
    void ApplyMapEffect(std::uint8_t type, float value, bool projectionMap);
    // Looks up one projection map with the lookup its flags pick and applies what it answers
    // (a failed lookup as ApplyMissedMap).
    void ApplyProjectionMap(const ProjectionMapView& map, const ProjectionOwner& owner, int frame);
    // Every projection map of the chain from `first` on, placed by the sample's segment; nothing
    // without a segment or when the time fits no frame number.
    void ApplyProjectionMaps(const Reflect* first);
    // The window point (x, y, view depth) becomes the world position, which is also written
    // back into `point`; the object position follows in the segment's frame.
    void SetPosition(const RenderInfo& context, Vec3& point);
    // A map whose lookup answered 0: only a "Cookie-Cut" map acts, removing the surface.
    void ApplyMissedMap(std::uint8_t type);
    // Bends the normal by the roughness, then scales the diffuse colour by the diffuse factor.
    void FinishAttributes();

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

// The value groups of a surface attribute record in the order the material nodes copy and blend
// them, each with its flag bit and its floats.
#pragma once

#include "materials/SurfaceAttributes.h"

// Mode bit of SurfaceAttributes::flags: set additive, clear multiplicative.
constexpr std::uint16_t kAttributeAdditive = 0x8000;

// Calls visit(bit, out floats, a floats, b floats, count) for every group of `out`, `a` and `b`
// in turn: diffuse, specular, transparency, ambiance, reflectivity, refraction, roughness,
// roughness scale, specular size, specular intensity. The last two share a bit.
template <class Visit>
inline void ForEachValueGroup(SurfaceAttributes& out, const SurfaceAttributes& a,
                              const SurfaceAttributes& b, Visit visit) {
    visit(kAttributeDiffuseColor, out.diffuseColor, a.diffuseColor, b.diffuseColor, 3);
    visit(kAttributeSpecularColor, out.specularColor, a.specularColor, b.specularColor, 3);
    visit(kAttributeTransparency, out.transparency, a.transparency, b.transparency, 3);
    visit(kAttributeAmbiance, &out.ambiance, &a.ambiance, &b.ambiance, 1);
    visit(kAttributeReflectivity, &out.reflectivity, &a.reflectivity, &b.reflectivity, 1);
    visit(kAttributeRefraction, &out.refraction, &a.refraction, &b.refraction, 1);
    visit(kAttributeRoughness, &out.roughness, &a.roughness, &b.roughness, 1);
    visit(kAttributeRoughnessScale, &out.roughnessScale, &a.roughnessScale, &b.roughnessScale, 1);
    visit(kAttributeSpecular, &out.specularSize, &a.specularSize, &b.specularSize, 1);
    visit(kAttributeSpecular, &out.specularIntensity, &a.specularIntensity, &b.specularIntensity,
          1);
}

// Mixes two partial sets into `out` with weight t for `a` (the first child) and 1 - t for `b`:
// a group given by both becomes their mix, a group given by one is mixed with what `out` held,
// a group given by neither stays. The mode bit follows the dominant set, `b` at t = 0.5.
void BlendPartialSets(const SurfaceAttributes& a, const SurfaceAttributes& b, float t,
                      SurfaceAttributes& out);

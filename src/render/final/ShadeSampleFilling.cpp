// Filling a shading sample: materials over the base attributes, the effect of each image map
// that answered a lookup, and the last touches of roughness and diffuse factor.
#include "images/ImageBuffer.h"
#include "images/ImageCache.h"
#include "images/Reflect.h"
#include "images/Surface.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialNode.h"
#include "materials/Noise.h"
#include "model/Segment.h"
#include "render/ShadeSample.h"
#include "render/ray/ProjectionMapLookup.h"
#include "render/ray/RayMapLookup.h"

#include <algorithm>
#include <cmath>

namespace {

// Image-map types, shared by decals and projection maps (Color and Cookie-Cut with the maps).
constexpr std::uint8_t kMapTransparency = 1;
constexpr std::uint8_t kMapSpecularity = 3;
constexpr std::uint8_t kMapDiffuse = 4;
constexpr std::uint8_t kMapReflectivity = 5;
constexpr std::uint8_t kMapAmbiance = 6;

// Materials whose root emits particles shade nothing.
constexpr int kTypeEmitterNode55 = 55;

constexpr float kRoughnessBend = 2.5f;

// The view keeps a pointer to the map's own sequence, so it must not outlive the Reflect it was
// made from.
ProjectionMapView ViewOf(const Reflect& map) {
    ProjectionMapView view;
    view.type = map.mapType;
    view.flags = map.projectionFlags;
    view.repeatS = map.repeatS;
    view.repeatT = map.repeatT;
    view.value = map.value;
    view.image = map.image;
    view.sequence = &map.sequence;
    return view;
}

ProjectionOwner OwnerOf(const Segment& segment) {
    ProjectionOwner owner;
    owner.toOwner = segment.matrix4;
    owner.placement = segment.matrix3;
    for (int i = 0; i < 3; ++i) {
        owner.minimum[i] = segment.minimum[i];
        owner.maximum[i] = segment.maximum[i];
    }
    return owner;
}

} // namespace

// Restarting from the base attributes, where there are any, keeps a repeated evaluation from
// piling up on the last one. The materials then shade in chain order into the same attributes, so
// each one works on what those before it left.
void ShadeSample::EvaluateMaterials() {
    if (baseAttributes)
        attributes = *baseAttributes;
    for (Material* material = attributes.material; material;) {
        MaterialNode* root = material->cache ? material->cache->GetRootNode() : nullptr;
        if (root) {
            int type = root->GetTypeId();
            // An attribute node takes the plain world position and a facing of 1: neither the
            // material's scale nor its choice of axes reaches it.
            if (type == kTypeAttributeNode) {
                root->Shade(worldPosition, 1.0f, attributes, footprint, frame);
            } else if (type != kTypeBlobbyNode && type != kTypeEmitterNode55) {
                Vec3 position =
                    (material->bits & MaterialBits::GlobalAxis) ? worldPosition : objectPosition;
                // Dividing by the scale stretches the pattern: with scale 4, a point at 8 is
                // looked up at 2.
                position *= 1 / material->scale;
                // With unit vectors this is 1 where the surface faces the viewer and 0 at its
                // outline. The absolute value treats both sides of the surface alike.
                float facing = normal ? std::fabs(normal->Dot(viewDirection)) : 1.0f;
                root->Shade(position, facing, attributes, footprint, frame);
            }
        }
        VeskObject* next = material->GetNextSibling();
        // Siblings may be of other types; the cast below relies on this loop stopping only at a
        // matching type or at the end.
        while (next && next->GetTypeId() != material->GetTypeId())
            next = next->GetNextSibling();
        material = static_cast<Material*>(next);
    }
}

// The lookup must already have filled sampledColor and mapAlpha; only the map's type and value
// come from the decal.
void ShadeSample::ApplyMapValue(const Surface& decal) {
    SetImageInUse(decal.image);
    ApplyMapEffect(decal.mapType, decal.value, false);
}

void ShadeSample::ApplyMapEffect(std::uint8_t type, float value, bool projectionMap) {
    // Value and alpha fold into one weight before anything is mixed.
    float a = value * mapAlpha;
    float c[3] = {sampledColor.x, sampledColor.y, sampledColor.z};
    switch (type) {
    case kMapColor:
    case kMapCookieCut:
        // With value 0.5 and alpha 0.5 the weight is 0.25, so a diffuse 0.8 under a sampled 0.4
        // becomes 0.8 * 0.75 + 0.4 * 0.25 = 0.7.
        for (int i = 0; i < 3; ++i)
            attributes.diffuseColor[i] = attributes.diffuseColor[i] * (1 - a) + c[i] * a;
        // The hole follows the image's alpha alone, without the map's value: alpha 0.25 gives
        // transparency 0.75 even for a faint map.
        if (type == kMapCookieCut && mapAlpha < 1.0f) {
            std::fill(attributes.transparency, attributes.transparency + 3, 1 - mapAlpha);
            sampleFlags |= kSampleMultiplicative;
        }
        break;
    case kMapTransparency:
        // Dark parts of the image are the clear ones: a first component of 0.2 at weight 0.5 gives
        // 0.4. The result replaces the transparency instead of blending with it.
        std::fill(attributes.transparency, attributes.transparency + 3, (1 - c[0]) * a);
        break;
    case kMapSpecularity:
        attributes.specularSize = c[2] * a;
        break;
    case kMapDiffuse:
        // The factor is only stored here; FinishAttributes multiplies it in after the colour maps.
        // A component of 0.4 with value 0.5 and alpha 1 gives 0.4 + 0.6 * 0.5 = 0.7.
        diffuseFactor = std::min(1.0f, c[2] + (1 - c[2]) * (1 - value) * mapAlpha);
        break;
    case kMapReflectivity:
        // Projection maps read the first colour component and decals the third, so a coloured
        // image can give different strengths by the two routes.
        attributes.reflectivity = (projectionMap ? c[0] : c[2]) * a;
        break;
    case kMapAmbiance:
        attributes.ambiance = (projectionMap ? c[0] : c[2]) * a;
        break;
    default:
        // Bump, displacement and fractal maps act on the normal or the geometry elsewhere.
        break;
    }
}

void ShadeSample::ApplyProjectionMap(const ProjectionMapView& map, const ProjectionOwner& owner,
                                     int frame) {
    SetImageInUse(map.image);
    // The lookups take the normal by reference; a sample without one hands them this local, whose
    // changes are dropped.
    Vec3 ignored(0, 0, 1);
    Vec3& bent = normal ? *normal : ignored;
    ProjectionSample lookup;
    // Stays 0 for a map without a projection kind, which then counts as a miss.
    int found = 0;
    switch (ProjectionKindOf(map.flags)) {
    case ProjectionKind::kPlanar:
        found = SamplePlanarMap(owner, bent, worldPosition, map, lookup, footprint, frame,
                                rotoscopeU, rotoscopeV);
        break;
    case ProjectionKind::kCylindrical:
        found = SampleCylindricalMap(owner, bent, worldPosition, map, lookup, footprint, frame,
                                     rotoscopeV);
        break;
    case ProjectionKind::kSpherical:
        found = SampleSphericalMap(owner, bent, worldPosition, map, lookup, footprint, frame);
        break;
    case ProjectionKind::kNone:
        break;
    }
    if (!found) {
        ApplyMissedMap(map.type);
        return;
    }
    sampledColor = lookup.color;
    mapAlpha = lookup.alpha;
    // Types numbered above Cookie-Cut change no attribute here, though sampledColor and mapAlpha
    // already hold their lookup.
    if (map.type <= kMapCookieCut)
        ApplyMapEffect(map.type, map.value, true);
}

void ShadeSample::ApplyProjectionMaps(const Reflect* first) {
    int frameNumber = 0;
    // Without a segment there is no space to project from, and without a frame number no image to
    // pick, so the maps are left off.
    if (!segment || !LookupFrame(frame, frameNumber))
        return;
    const ProjectionOwner owner = OwnerOf(*segment);
    // A missing image is skipped before its lookup, so a Cookie-Cut map without its image does not
    // count as a miss and remove the surface.
    for (const Reflect* map = first; map; map = map->nextProjectionMap)
        if (!IsImageMissing(map->image))
            ApplyProjectionMap(ViewOf(*map), owner, frameNumber);
}

void ShadeSample::ApplyMissedMap(std::uint8_t type) {
    if (type != kMapCookieCut)
        return;
    // Outside its image a Cookie-Cut map leaves nothing of the surface, as if alpha were 0; other
    // types leave the attributes as they were.
    std::fill(attributes.transparency, attributes.transparency + 3, 1.0f);
    sampleFlags |= kSampleMultiplicative;
}

// Belongs after all maps and runs once per evaluation: a second call would bend the normal again
// and multiply the diffuse factor in twice.
void ShadeSample::FinishAttributes() {
    if (attributes.roughness > 0 && normal) {
        Vec3 p = worldPosition * (1 / attributes.roughnessScale);
        Vec3 bend{0, 0, 0};
        // The bend is weighted by roughness times 2.5, so roughness 0.2 adds half the noise vector
        // to the normal.
        NoiseSumVector(p, bend, footprint);
        *normal += bend * (attributes.roughness * kRoughnessBend);
        // The added bend changes the normal's length, and later dot products need a unit vector.
        normal->Normalize();
    }
    for (float& component : attributes.diffuseColor)
        component *= diffuseFactor;
}

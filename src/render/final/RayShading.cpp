// The lighting of final renders: ambient, diffuse and specular light of every light with its
// shadow, the reflected and refracted rays and their mix with the surface; the refraction
// formula and the camera ray of one window point.
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "foundation/MemoryPool.h"
#include "model/Patch.h"
#include "render/PatchBounds.h"
#include "render/RayQuery.h"
#include "render/RenderInfo.h"
#include "render/ShadeSample.h"
#include "render/TessellationContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Cut-off below which a contribution counts as invisible. ShadePoint tests highlight size and
// strength, ray weights and transparency against it, so raising it ends paths of reflected and
// refracted rays sooner.
constexpr float kSignificant = 0.005f;
// The cosine between the mirror direction and the light beyond which a highlight shows.
constexpr float kHighlightEdge = 0.5f;
// Render flags of a segment's render part.
constexpr std::uint32_t kRenderLit = 0x02;
constexpr std::uint32_t kRenderReceivesShadows = 0x10;
// Bit of rayQuery.flags that is set while the ray travels outside a body. TracePixelRay sets it
// for a camera ray, and ShadePoint flips it when a ray passes through a surface.
constexpr std::uint32_t kRayMediumOutside = 0x1;
// Where parallel camera rays start, in view depth.
constexpr float kParallelRayStart = 100000.0f;

Vec3 Times(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vec3 FromArray(const float v[3]) {
    return {v[0], v[1], v[2]};
}

} // namespace

// Bends a unit direction at a surface; cosIncidence is -direction.normal, so the normal must face
// the side the ray comes from. Answers 1 when the ray passes, and 0 on total reflection, where
// `refracted` becomes the mirror direction instead.
int Refract(float ratio, const Vec3& direction, const Vec3& normal, Vec3& refracted,
            float cosIncidence) {
    if (ratio == 1.0f) {
        refracted = direction;
        return 1;
    }
    // The squared cosine on the far side, by Snell's law. With ratio 1.5 and cosIncidence 0.6 it
    // is 1 - 2.25 * 0.64 = -0.44: no ray passes and the mirror branch is taken. With ratio 0.5 it
    // is 0.84 and the root is real.
    float q = 1 - ratio * ratio * (1 - cosIncidence * cosIncidence);
    if (q < 0) {
        refracted = direction + normal * (2 * cosIncidence);
        return 0;
    }
    refracted = direction * ratio + normal * (ratio * cosIncidence - std::sqrt(q));
    return 1;
}

// Answers how far along the normal a shadow ray or depth map lookup starts, so that the surface
// does not shadow itself. A point on the patch being shaded takes the sag from the current
// boundary, another one from the piece that the ray hit; without a patch the lift is 0.
float TessellationContext::ShadowRayLift(const RayHit& hit, bool onShadedPatch) {
    // Twice the sag covers the shaded surface's own departure from the patch as well.
    constexpr float kSagMargin = 2.0f;
    if (onShadedPatch)
        return currentPatch
                   ? kSagMargin * shadedPatchSag_.Sag(currentBoundary, currentPatch->IsThreeSided(),
                                                      rayQuery.tolerance)
                   : 0.0f;
    if (!hit.geometry || !hit.geometry->patch)
        return 0;
    return kSagMargin * hitPatchSag_.Sag(hit.geometry->piece, hit.geometry->patch->IsThreeSided(),
                                         rayQuery.tolerance);
}

// Lights one point, then follows its reflected ray and its refracted one through TraceRay and
// mixes both in. `unshadowed` collects the same sum without the shadow factors while shadows are
// shown. `transmission` is read as well as written: what the caller put there is scaled by the
// transparency, or becomes 0 at an opaque surface.
int TessellationContext::ShadePoint(std::int16_t depth, float weight, Vec3& normal,
                                    const Vec3& direction, const RayHit& hit, Vec3& color,
                                    float index, Vec3& unshadowed, float& transmission,
                                    float distance, const ShadeSample* prepared) {
    // Taken before the sample may bend the normal; every later step pairs it with the bent one.
    float cosI = -direction.Dot(normal);
    // Leaves color, unshadowed and transmission as the caller set them, so these need values
    // before the call.
    if (!hit.owner || !(hit.owner->renderFlags & kRenderLit))
        return 0;

    ShadeSample sample;
    // A prepared sample is copied, so the flag set below stays local. Its presence also tells
    // ShadowRayLift that the point lies on the patch being shaded.
    if (prepared) {
        sample = *prepared;
    } else {
        // The sample points at the caller's normal, so a map that bends it changes the vector used
        // in the lighting below.
        sample.normal = &normal;
        sample.viewDirection = direction;
        sample.footprint = renderInfo.focalFactor != 0 ? -distance / renderInfo.focalFactor : 1.0f;
        sample.frame = renderInfo.time;
        PrepareHitSample(sample, hit);
    }
    const SurfaceAttributes& surface = sample.attributes;
    const Vec3 diffuse = FromArray(surface.diffuseColor);
    const Vec3 transparency = FromArray(surface.transparency);
    const Vec3 background = FromArray(renderInfo.backgroundFloats);
    const bool showShadows = renderInfo.ShowShadows();

    Vec3 ambient = diffuse * surface.ambiance;
    color = ambient;
    unshadowed = ambient;
    int answer = 0;
    // The multiplicative bit may already be set in the sample; the additive attribute does not
    // clear it, so such a sample is still mixed multiplicatively.
    if (!(surface.flags & kAttributesAdditive))
        sample.sampleFlags |= kSampleMultiplicative;
    const bool multiplicative = sample.sampleFlags & kSampleMultiplicative;

    Vec3 mirror(0, 0, 0);
    bool mirrorKnown = false;
    // How far shadow rays start off the surface; found for the first one.
    float lift = -1;
    // In the multiplicative mix the surface's own colour is weighted by 1 - transparency, which
    // leaves nothing of it here, so lights and reflection can be skipped. The additive mix keeps
    // that colour in full and must compute it.
    const bool seeThrough = multiplicative && transparency.x >= 1.0f && transparency.y >= 1.0f &&
                            transparency.z >= 1.0f;
    if (!seeThrough) {
        const Light* light = firstLight;
        if (!light && renderInfo.sceneRoot)
            light = renderInfo.sceneRoot->GetFirstLightOrDefault();
        for (; light; light = light->nextLight) {
            Vec3 toPoint(0, 0, 0);
            float lightDistance = 0, fall = 0;
            float strength = light->GetLightVector(hit.point, toPoint, lightDistance, fall);
            if (strength == 0)
                continue;
            // toPoint runs from the light to the point, so c is positive when the surface faces
            // the light. The test below also keeps c from being zero where the slope divides by
            // it.
            float c = -normal.Dot(toPoint);
            if (c <= 0)
                continue;
            const LightCache* cache = light->GetLightCache();
            const bool castsShadows = cache && (cache->flags & kLightCastShadows);
            Vec3 shadow(1, 1, 1);
            bool lit = true;
            if ((hit.owner->renderFlags & kRenderReceivesShadows) && showShadows && castsShadows) {
                // The lift depends on the hit and not on the light, so the first light that needs
                // it finds it for the later ones; -1 marks it as not found yet.
                if (lift < 0)
                    lift = ShadowRayLift(hit, prepared != nullptr);
                if (light->shadowDepthMap.HasTiles()) {
                    // Looked up off the surface as shadow rays start, and with a bias that
                    // grows with the surface's tilt away from the light.
                    const float slope = std::sqrt(std::max(0.0f, 1 - c * c)) / c;
                    // The slope is the tangent of the tilt: c = 0.6 gives 0.8 / 0.6 = 1.33, and a
                    // surface square to the light gives 0. The max above absorbs a c that rounding
                    // took past 1.
                    float v = light->shadowDepthMap.Lookup(hit.point + normal * lift, slope);
                    if (v != 0)
                        shadow = Vec3(v, v, v);
                    else
                        lit = false;
                } else {
                    // The ray leaves from above the leaves of the point's own patch, which
                    // may stand above the shaded surface by their sag.
                    RayHit start = hit;
                    start.point = hit.point + normal * lift;
                    // The ray runs back towards the light and is given the light's distance;
                    // `shadow` receives the colour let through by what stands between.
                    lit = TraceShadowTransmission(-toPoint, start, lightDistance, shadow,
                                                  sample.footprint) != 0;
                }
                if (shadow.x != 1.0f || shadow.y != 1.0f || shadow.z != 1.0f)
                    answer = 1;
            }
            if (!lit)
                continue;
            const Vec3 lightColor = FromArray(light->color) * strength;
            // The ambient part is already in color, so the light adds just the rest. With diffuse
            // 0.8 and ambiance 0.25, ambient is 0.2 and a white light of strength 1 shining
            // straight on adds 0.6, which reaches 0.8 and not 1.0.
            Vec3 contribution = Times((diffuse - ambient) * c, lightColor);
            if (!mirrorKnown) {
                // The mirror direction does not depend on the light, so it is found once and
                // reused for the reflected ray. cosI belongs to the normal before bending, so the
                // sum need not have unit length until it is normalized.
                mirror = direction + normal * (2 * cosI);
                mirror.Normalize();
                mirrorKnown = true;
            }
            if (surface.specularSize > kSignificant) {
                float r = -mirror.Dot(toPoint);
                if (r > kHighlightEdge) {
                    // Smaller highlights get a steeper power: size 1 gives 1 + 8 = 9, size 0.5
                    // about 22.6 + 8 = 30.6, and sizes near 0 approach 520.
                    float exponent = std::pow(2.0f, 9 * (1 - surface.specularSize)) + 8;
                    float highlight = std::pow(r, exponent) * surface.specularIntensity;
                    if (highlight > kSignificant) {
                        highlight *= fall;
                        const Vec3 specular = FromArray(surface.specularColor);
                        // A black specular colour stands for "use the light's colour". Another one
                        // replaces the light's colour and takes just its strength.
                        bool lightTinted = specular.x == 0 && specular.y == 0 && specular.z == 0;
                        contribution +=
                            (lightTinted ? lightColor : specular * strength) * highlight;
                    }
                }
            }
            // The order matters: the full contribution goes into unshadowed before the shadow
            // factor reduces it for color.
            if (showShadows) {
                unshadowed += contribution;
                if (castsShadows)
                    contribution = Times(contribution, shadow);
            }
            color += contribution;
        }

        if (renderInfo.ShowReflections()) {
            // The weight is what a ray can still add to the pixel, and it bounds the recursion. At
            // reflectivity 0.5 per bounce, the seventh reflection weighs 0.0078 and is traced,
            // while the eighth weighs 0.0039 and is not.
            float reflectedWeight = surface.reflectivity * weight;
            if (reflectedWeight > kSignificant) {
                Vec3 reflected = mirrorKnown ? mirror : direction + normal * (2 * cosI);
                Vec3 reflectedColor(0, 0, 0);
                Vec3 reflectedUnshadowed = background;
                float discarded = 0;
                // TraceRay takes the hit by reference, so it gets a copy: the refracted ray below
                // still starts from the original.
                RayHit reflectedHit = hit;
                float t = TraceRay(static_cast<std::int16_t>(depth + 1), reflectedWeight, hit.point,
                                   reflected, reflectedColor, index, reflectedUnshadowed, discarded,
                                   reflectedHit, distance);
                if (t == kNoHitDistance)
                    reflectedColor = background;
                if (showShadows)
                    unshadowed += reflectedUnshadowed * surface.reflectivity;
                color += reflectedColor * surface.reflectivity;
            }
        }
    }

    if (transparency.x <= kSignificant && transparency.y <= kSignificant &&
        transparency.z <= kSignificant) {
        transmission = 0;
        return answer;
    }
    float n = surface.refraction;
    Vec3 refracted = direction;
    bool passes = true;
    const bool outside = rayQuery.flags & kRayMediumOutside;
    // With a refraction of 1 or less the ray goes straight on. `passes` stays true then, so the
    // medium bit still flips at this surface.
    if (n > 1)
        passes = Refract(outside ? n : index / n, direction, normal, refracted, cosI) != 0;
    float nextIndex = 1.0f;
    if (passes) {
        rayQuery.flags ^= kRayMediumOutside;
    } else {
        nextIndex = n;
        rayQuery.flags |= kRayMediumOutside;
    }
    // Shading further along the path flips the same shared bit, so the value chosen here is kept
    // and put back after the trace.
    const std::uint32_t medium = rayQuery.flags & kRayMediumOutside;
    Vec3 refractedColor(0, 0, 0), refractedUnshadowed(0, 0, 0);
    // If no refracted ray is followed, t keeps this value and the black refractedColor enters the
    // mix, while transmission keeps the caller's value until it is scaled below.
    float t = kNoHitDistance;
    // What the refracted ray brings is mixed in by the transparency at most, so its weight
    // shrinks by that much: inside a partly clear, reflecting closed surface every hit splits
    // in two, and only rays that can still show are followed.
    const float refractedWeight =
        weight * std::min(1.0f, std::max({transparency.x, transparency.y, transparency.z}));
    // Refraction passes depth on unchanged, so this counter is what limits nested refractions. It
    // goes up and down around the trace and thus counts those on the current path, not those of
    // the whole pixel.
    if (pathRefractions < kMaxPathRefractions && refractedWeight > kSignificant) {
        ++pathRefractions;
        RayHit refractedHit = hit;
        t = TraceRay(depth, refractedWeight, hit.point, refracted, refractedColor, nextIndex,
                     refractedUnshadowed, transmission, refractedHit, distance);
        --pathRefractions;
    }
    rayQuery.flags = (rayQuery.flags & ~kRayMediumOutside) | medium;

    // The additive mix adds the refracted light whole, so its weighting happens here per
    // component; the multiplicative mix weights it in the Times calls below.
    if (!multiplicative && t < kNoHitDistance) {
        float* tc[3] = {&refractedColor.x, &refractedColor.y, &refractedColor.z};
        float* tu[3] = {&refractedUnshadowed.x, &refractedUnshadowed.y, &refractedUnshadowed.z};
        for (int i = 0; i < 3; ++i) {
            float ti = surface.transparency[i];
            *tc[i] = ti > kSignificant ? *tc[i] * ti : 0;
            *tu[i] = ti > kSignificant ? *tu[i] * ti : 0;
        }
    }
    // Goes by the z component alone and multiplies along the path: 0.5 coming back through a
    // transparency.z of 0.5 leaves as 0.25.
    transmission *= transparency.z;

    if (t != 0) {
        if (multiplicative) {
            // With transparency 0.25, a surface at 0.8 and 0.4 behind it, the result is 0.75 * 0.8
            // + 0.25 * 0.4 = 0.7.
            color =
                Times(Vec3(1, 1, 1) - transparency, color) + Times(transparency, refractedColor);
            if (showShadows)
                unshadowed = Times(Vec3(1, 1, 1) - transparency, unshadowed) +
                             Times(transparency, refractedUnshadowed);
        } else {
            color += refractedColor;
            if (showShadows)
                unshadowed += refractedUnshadowed;
        }
    }
    return answer;
}

// Builds the world-space camera ray for a point given in pixels from the projection centre, clears
// the state of the previous ray and traces it with full weight. Answers TraceRay's distance
// unchanged.
float TessellationContext::TracePixelRay(float x, float y, Vec3& color, Vec3& unshadowed,
                                         float& transmission) {
    const Matrix34& toWorld = renderInfo.viewToWorld;
    Vec3 origin(0, 0, 0), direction(0, 0, -1);
    if (renderInfo.focalFactor != 0) {
        // Perspective: the ray starts at the camera, which is the translation column of
        // viewToWorld, and runs through the pixel. The focal factor is scaled to pixels to match x
        // and y.
        direction =
            Vec3(x, y / renderInfo.aspect, renderInfo.focalFactor * renderInfo.HorizontalScale());
        origin = Vec3(toWorld.row[0].w, toWorld.row[1].w, toWorld.row[2].w);
    } else {
        float scale = renderInfo.HorizontalScale();
        // Parallel rays share a direction and differ in origin, so the pixel is turned into view
        // units: x = 100 at a scale of 50 starts at 2. The returned distance counts from that far
        // plane.
        origin = toWorld.TransformPoint(Vec3(x / scale, y / scale, kParallelRayStart));
    }
    toWorld.RotateVector(direction);
    direction.Normalize();

    // Caches may go between camera rays, never inside one.
    CheckMemoryLimit();

    // Per-ray state must be set afresh here. ShadePoint multiplies transmission down from 1, and
    // the medium bit may still be as the last path left it.
    transmission = 1.0f;
    rayQuery.flags |= kRayMediumOutside;
    rayQuery.primaryHit.object = nullptr;
    pathRefractions = 0;
    RayQueryScope scope;
    float t = TraceRay(1, 1.0f, origin, direction, color, 1.0f, unshadowed, transmission,
                       rayQuery.primaryHit, 0);
    // Highlights and several lights can add up past 1; color is cut there, unshadowed is not.
    color.x = std::min(color.x, 1.0f);
    color.y = std::min(color.y, 1.0f);
    color.z = std::min(color.z, 1.0f);
    return t;
}

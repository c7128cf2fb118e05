// Following one ray to what it meets, and a shadow ray through the transparent surfaces
// between a point and a light.
#include "render/RayQuery.h"
#include "render/RenderInfo.h"
#include "render/RenderObject.h"
#include "render/ShadeSample.h"
#include "render/TessellationContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTraceSignificant = 0.005f;
// How sharply the doubling of a filter colour fades away from a head-on passage.
constexpr float kGrazingExponent = 50.0f;
// Surfaces one shadow ray passes at most; beyond them the light arrives as filtered so far.
constexpr int kShadowPassLimit = 64;

// How far past a surface the next search of a shadow ray starts: well above the rounding of
// the hit point's coordinates, far below any gap between two surfaces.
float ShadowWalkStep(const Vec3& point) {
    const float largest = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
    return 1e-4f * (1 + largest);
}

} // namespace

float TessellationContext::TraceRay(std::int16_t depth, float weight, const Vec3& origin,
                                    const Vec3& direction, Vec3& color, float index,
                                    Vec3& unshadowed, float& transmission, RayHit& hit,
                                    float distanceSoFar) {
    if (depth >= kRayDepthLimit) {
        color = Vec3(0, 0, 0);
        return kNoHitDistance;
    }
    if (!FindNearestHit(origin, direction, hit, kNoHitDistance)) {
        color = Vec3(0, 0, 0);
        unshadowed = Vec3(renderInfo.backgroundFloats[0], renderInfo.backgroundFloats[1],
                          renderInfo.backgroundFloats[2]);
        return kNoHitDistance;
    }
    Vec3 normal(0, 0, 0);
    hit.object->GetHitNormal(hit, normal, direction);
    ShadePoint(depth, weight, normal, direction, hit, color, index, unshadowed, transmission,
               hit.t + distanceSoFar, nullptr);
    return hit.t;
}

int TessellationContext::TraceShadowTransmission(const Vec3& toLight, RayHit hit, float distance,
                                                 Vec3& transmission, float footprint) {
    transmission = Vec3(1, 1, 1);
    Vec3 start = hit.point;
    // Only what lies ahead of each search's start can stand between it and the light.
    struct AheadOnly {
        explicit AheadOnly(RayQuery& query) : query(query), kept(query.minimumHitDistance) {
            query.minimumHitDistance = 0;
        }
        ~AheadOnly() { query.minimumHitDistance = kept; }
        RayQuery& query;
        float kept;
    } aheadOnly(rayQuery);
    auto anyLeft = [&] {
        return transmission.x != 0 || transmission.y != 0 || transmission.z != 0;
    };
    for (int passes = 0; anyLeft() && FindNearestHit(start, toLight, hit, distance); ++passes) {
        // A frame being abandoned lights nothing more.
        if (renderInfo.IsAborted())
            return 0;
        Vec3 normal(0, 0, 0);
        hit.object->GetHitNormal(hit, normal, toLight);
        Vec3 filter(0, 0, 0);
        if (GetHitTransmission(toLight, normal, hit, filter, footprint)) {
            hit.object->GetHitNormal(hit, normal, toLight);
            float c = std::fabs(toLight.Dot(normal));
            if (c > kTraceSignificant) {
                float k = std::pow(c, kGrazingExponent) + 1;
                float* t[3] = {&transmission.x, &transmission.y, &transmission.z};
                const float f[3] = {filter.x, filter.y, filter.z};
                for (int i = 0; i < 3; ++i) {
                    if (std::fabs(f[i]) > kTraceSignificant)
                        *t[i] = f[i] * k;
                }
            } else {
                transmission = filter;
            }
        } else {
            transmission = Vec3(0, 0, 0);
        }
        if (passes + 1 == kShadowPassLimit)
            break;
        // The next search starts a step beyond the surface just passed, so that it cannot
        // meet that surface again where the walk left it.
        const float step = ShadowWalkStep(hit.point);
        start = hit.point + toLight * step;
        distance -= hit.t + step;
    }
    if (transmission.x <= kTraceSignificant && transmission.y <= kTraceSignificant &&
        transmission.z <= kTraceSignificant)
        return 0;
    transmission.x = std::min(transmission.x, 1.0f);
    transmission.y = std::min(transmission.y, 1.0f);
    transmission.z = std::min(transmission.z, 1.0f);
    return 1;
}

int TessellationContext::GetHitTransmission(const Vec3& direction, Vec3& normal, const RayHit& hit,
                                            Vec3& filter, float footprint) {
    ShadeSample sample;
    sample.viewDirection = direction;
    sample.normal = &normal;
    sample.footprint = footprint;
    sample.frame = renderInfo.time;
    PrepareHitSample(sample, hit);

    filter = Vec3(0, 0, 0);
    const float* d = sample.attributes.diffuseColor;
    const float* t = sample.attributes.transparency;
    if (t[0] == 0 && t[1] == 0 && t[2] == 0)
        return 0;
    // The transparency tinted by the diffuse colour, shifted so that its mean is one half.
    float shift = 0.5f - (d[0] + d[1] + d[2]) / 6;
    float f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = (d[i] + shift) * t[i];
    if (t[2] < 0) {
        for (int i = 0; i < 3; ++i)
            f[i] += t[i] * (f[i] + 1);
    }
    filter = Vec3(std::min(f[0], 1.0f), std::min(f[1], 1.0f), std::min(f[2], 1.0f));
    return 1;
}

// Projection image maps at ray hits: map coordinates from the hit's place in its owner's box
// or from its direction round the owner's origin, then one filtered image lookup.
#include "render/ray/ProjectionMapLookup.h"

#include "foundation/Angles.h"
#include "images/ImageBuffer.h"
#include "images/ImageSequence.h"
#include "render/ray/RayMapLookup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kProjectionMapBump = 2;

// The angle from the negative x axis, 0 to pi, for a unit vector in the xz plane. The clamp keeps
// a rounded 1.0000001 from making acos return NaN. The side of z is lost here; callers restore it
// by mirroring.
float AngleAround(const Vec3& direction) {
    return std::acos(std::clamp(-direction.x, -1.0f, 1.0f));
}

// The lookup at (x, y) and, for bump maps, the tilt of the normal by the red gradient.
int Finish(const ProjectionOwner& owner, Vec3& normal, const ProjectionMapView& map,
           ProjectionSample& out, int frame) {
    if (!map.image || !map.sequence)
        return 0;
    // The sample comes first because its red, in z, is the centre value for the bump gradient.
    // Unlike a decal, a bump map that leaves the normal untilted still answers by its alpha.
    if (!map.image->Sample(out.x, out.y, out.color, out.alpha, out.radius, frame, *map.sequence))
        return 0;
    if (map.type == kProjectionMapBump)
        ApplyBumpGradient(*map.image, *map.sequence, out.x, out.y, out.radius, out.color.z,
                          kBumpComponentRed, map.value, owner.placement, frame, normal);
    return out.alpha != 0 ? 1 : 0;
}

} // namespace

ProjectionKind ProjectionKindOf(std::uint8_t flags) {
    if ((flags & ~kProjectScreen) == 0)
        return ProjectionKind::kPlanar;
    if (flags & kProjectCylindrical)
        return ProjectionKind::kCylindrical;
    if (flags & kProjectSpherical)
        return ProjectionKind::kSpherical;
    return ProjectionKind::kNone;
}

// NaN fails the negated test too. 2.75 gives 0.75, 1 gives 0 so that a repeat starts anew, and
// -0.25 gives 0. Since x is a copy, out may be the caller's same variable.
bool Fract16(float x, float& out) {
    if (!(std::fabs(x) < 32768.0f))
        return false;
    out = x - static_cast<float>(static_cast<std::int16_t>(x));
    if (out < 0)
        out = 0;
    return true;
}

int SamplePlanarMap(const ProjectionOwner& owner, Vec3& normal, const Vec3& world,
                    const ProjectionMapView& map, ProjectionSample& out, float footprint, int frame,
                    float rotoscopeU, float rotoscopeV) {
    if (!map.image)
        return 0;
    // The added 1 keeps a flat box from causing a division by zero.
    const float boxWidth = owner.maximum[0] - owner.minimum[0] + 1;
    const float boxHeight = owner.maximum[1] - owner.minimum[1] + 1;
    float u = 0, v = 0;
    bool fits;
    if (map.flags & kProjectScreen) {
        fits = Fract16(map.repeatS * rotoscopeU, u) && Fract16(map.repeatT * rotoscopeV, v);
    } else {
        const Vec3 p = owner.toOwner.TransformPoint(world);
        // With a box from 0 to 99, repeatS 2 and p.x = 24, u is 25 / 100 * 2 = 0.5. The y term has
        // no added 1 in its numerator.
        fits = Fract16((p.x - owner.minimum[0] + 1) / boxWidth * map.repeatS, u) &&
               Fract16((p.y - owner.minimum[1]) / boxHeight * map.repeatT, v);
    }
    if (!fits)
        return 0;
    // Turned over so that the bottom of the box, v = 0, lands on row height - 1.
    v = 1 - v;
    out.x = map.image->width * u;
    out.y = (map.image->height - 1) * v;
    // Image pixels per box unit times the footprint: width 200, box 100, repeatS 2 and footprint
    // 0.5 give 2. Only the horizontal scale is used.
    out.radius =
        (map.flags & kProjectScreen) ? 1.0f : map.image->width / boxWidth * map.repeatS * footprint;
    return Finish(owner, normal, map, out, frame);
}

int SampleSphericalMap(const ProjectionOwner& owner, Vec3& normal, const Vec3& world,
                       const ProjectionMapView& map, ProjectionSample& out, float footprint,
                       int frame) {
    if (!map.image)
        return 0;
    const bool screen = map.flags & kProjectScreen;
    // Screen maps look up by the normal's direction; otherwise the hit point's direction from the
    // owner's origin replaces it.
    Vec3 d = normal;
    if (screen) {
        footprint = 1;
    } else {
        d = owner.toOwner.TransformPoint(world);
        d.Normalize();
    }
    float v = 0, u = 0;
    if (!Fract16(map.repeatT * (1 - d.y) / 2, v))
        return 0;
    // The height is already used for v. Dropping it and normalizing again leaves a unit vector in
    // the xz plane, as AngleAround needs.
    d.y = 0;
    d.Normalize();
    const float angle = AngleAround(d);
    u = angle / (screen ? kPi : 2 * kPi);
    // Without the screen bit the angle covers just half of u, and z picks the half: direction (0,
    // 0, -1) gives 0.25 and (0, 0, 1) gives 0.75.
    if (d.z > 0)
        u = 1 - u;
    float repeated = 0;
    if (!Fract16(map.repeatS * u, repeated))
        return 0;
    u = 1 - repeated;
    out.x = (map.image->width - 1) * u;
    out.y = map.image->height * v;
    out.radius = map.image->width / 360.0f * footprint;
    return Finish(owner, normal, map, out, frame);
}

int SampleCylindricalMap(const ProjectionOwner& owner, Vec3& normal, const Vec3& world,
                         const ProjectionMapView& map, ProjectionSample& out, float footprint,
                         int frame, float rotoscopeV) {
    if (!map.image)
        return 0;
    const bool screen = map.flags & kProjectScreen;
    Vec3 d = normal;
    if (screen)
        footprint = 360;
    else
        d = owner.toOwner.TransformPoint(world);
    // Kept before y is cleared, and taken from the unnormalized point, because it is measured
    // against the box height in the owner's units.
    const float h = d.y;
    d.y = 0;
    d.Normalize();
    const float angle = AngleAround(d);
    const float boxHeight = owner.maximum[1] - owner.minimum[1] + 1;
    float u = 0, v = 0;
    if (screen) {
        u = angle / kPi;
        v = map.repeatT * rotoscopeV;
    } else {
        u = angle / (2 * kPi);
        v = (h - owner.minimum[1] + 1) / boxHeight * map.repeatT;
    }
    if (!Fract16(v, v))
        return 0;
    // The mirroring must come before the repeat: with repeatS 2, u = 0.25 becomes 0.75, then 1.5,
    // and leaves 0.5.
    if (d.z > 0)
        u = 1 - u;
    if (!Fract16(map.repeatS * u, u))
        return 0;
    v = 1 - v;
    u = 1 - u;
    out.x = (map.image->width - 1) * u;
    out.y = (map.image->height - 1) * v;
    // Here the vertical scale sets the radius, where the planar and spherical lookups go by the
    // image's width.
    out.radius = map.image->height / boxHeight * map.repeatT * footprint;
    return Finish(owner, normal, map, out, frame);
}

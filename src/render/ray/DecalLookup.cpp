// Decals at ray hits: image coordinates interpolated over the hit triangle of the quadrangle,
// colour lookups filtered by the patch's scale in the image, and bump tilts.
#include "images/ImageBuffer.h"
#include "images/Surface.h"
#include "model/Patch.h"
#include "model/PatchMapCoordinates.h"
#include "render/PatchBounds.h"
#include "render/RayQuery.h"
#include "render/ray/Quadrangle.h"
#include "render/ray/RayMapLookup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kMapBump = 2;

// Blue sits in x and red in z of a sampled colour, so a number that is neither blue's nor 1 reads
// red.
float Component(const Vec3& colour, int component) {
    return component == kBumpComponentBlue ? colour.x : component == 1 ? colour.y : colour.z;
}

} // namespace

// The negated test also turns away NaN. The limit lies 128 below 2 to the 31st, so the cast to int
// cannot overflow; it cuts towards zero, so 2.9 gives frame 2. On false, frame is left as it was.
bool LookupFrame(float time, int& frame) {
    if (!(std::fabs(time) < 2147483520.0f))
        return false;
    frame = static_cast<int>(time);
    return true;
}

// The caller passes as centre the same component already sampled at (x, y). When false comes back
// the normal is untouched.
bool ApplyBumpGradient(ImageBuffer& image, const ImageSequence& sequence, float x, float y,
                       float step, float centre, int component, float value,
                       const Matrix34& placement, int frame, Vec3& normal) {
    auto at = [&](float u, float v, float& out) {
        Vec3 colour(0, 0, 0);
        float alpha = 0;
        if (!image.Sample(u, v, colour, alpha, step, frame, sequence))
            return false;
        out = Component(colour, component);
        return true;
    };
    float gx = 0, gy = 0, other = 0;
    if (at(x + step, y, other))
        gx = other - centre;
    if (at(x, y + step, other))
        gy = other - centre;
    // The backward difference steps in only when the forward one failed or was 0, and is turned
    // round to keep its sign. With centre 0.5, no sample ahead and 0.4 behind, gx becomes 0.5 -
    // 0.4 = 0.1.
    if (gx == 0 && at(x - step, y, other))
        gx = centre - other;
    if (gy == 0 && at(x, y - step, other))
        gy = centre - other;
    if (gx == 0 && gy == 0)
        return false;
    Vec3 gradient(gx * value, gy * value, 0);
    placement.RotateVector(gradient);
    normal -= gradient;
    normal.Normalize();
    return true;
}

// The cast is unchecked: the hit must carry a Quadrangle, which SampleDecalAtHit tests first.
void MapPointAtHit(const SurfacePatchEntry& entry, const RayHit& hit, Vec3& point) {
    const auto& quad = static_cast<const Quadrangle&>(*hit.object);
    Vec3 piece[12];
    float offset = SelectPatchPiece(entry, quad.u1, piece);
    float corners[3][2];
    if (hit.triangle != 0) {
        float values[3][2] = {{quad.u0, quad.v0}, {quad.u1, quad.v0}, {quad.u0, quad.v1}};
        std::copy(&values[0][0], &values[0][0] + 6, &corners[0][0]);
    } else {
        // The other triangle starts at the opposite corner, so here a runs towards u0 and b
        // towards v0.
        float values[3][2] = {{quad.u1, quad.v1}, {quad.u0, quad.v1}, {quad.u1, quad.v0}};
        std::copy(&values[0][0], &values[0][0] + 6, &corners[0][0]);
    }
    Vec3 m[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i)
        BicubicPatchPoint2D(piece, corners[i][0] - offset, corners[i][1], m[i]);
    // Only the three corners go through the bicubic mapping; between them the point is blended
    // linearly. With a = 0.25 and b = 0.5 the corners weigh 0.25, 0.25 and 0.5.
    point = m[0] + (m[1] - m[0]) * hit.a + (m[2] - m[0]) * hit.b;
}

int SampleDecalAtHit(const SurfacePatchEntry& entry, Vec3& color, const Matrix34& placement,
                     float& alpha, const RayHit& hit, Vec3& normal, float footprint, int frame) {
    Surface* decal = entry.ownerMap;
    if (!decal)
        return 0;
    if (decal->mapType == kMapFractal)
        return 1;
    if (!decal->image || !hit.object || hit.object->GetType() != kRenderTypeQuadrangle)
        return 0;
    Vec3 point(0, 0, 0);
    MapPointAtHit(entry, hit, point);
    // Bump and displacement maps answer 1 only when the normal was tilted. On a flat spot the
    // answer is 0, although color and alpha have been written.
    if (decal->mapType == kMapBump || decal->mapType == kMapDisplacement) {
        if (!decal->image->Sample(point.x, point.y, color, alpha, footprint, frame,
                                  decal->sequence))
            return 0;
        return ApplyBumpGradient(*decal->image, decal->sequence, point.x, point.y, footprint,
                                 color.x, kBumpComponentBlue, decal->value, placement, frame,
                                 normal)
                   ? 1
                   : 0;
    }
    float radius = footprint;
    if (hit.geometry) {
        float world = (hit.geometry->piece.P33 - hit.geometry->piece.P00).Length();
        // Turns the footprint from world units into image units by comparing two distances across
        // the patch: footprint 0.5, 200 in the image and 10 in the world give 0.5 * 200 / 10 = 10.
        // Coinciding corners keep the plain footprint, avoiding a division by zero.
        if (world != 0)
            radius = footprint * (entry.mapping[11] - entry.mapping[0]).Length() / world;
    }
    return decal->image->Sample(point.x, point.y, color, alpha, radius, frame, decal->sequence) ? 1
                                                                                                : 0;
}

// Ray intersection and hit normals of the ray tracer's leaves.
#include "render/ray/Quadrangle.h"

#include "model/Patch.h"
#include "render/PatchBounds.h"
#include "render/RayQuery.h"

namespace {

// Tests a ray against a four-cornered leaf as two triangles and later turns the recorded hit into
// a unit normal. The test stores the weights a and b and the triangle number in the RayHit, and
// the normal code reads them back in the same corner order, so the two must change together.
enum class TriangleTest { kHit, kMiss, kParallel };

// One triangle: base + a e1 + b e2, with a + b allowed up to 1.001 so that a ray through the
// shared diagonal is taken by the first triangle.
TriangleTest IntersectTriangle(const Vec3& origin, const Vec3& direction, const Vec3& base,
                               const Vec3& e1, const Vec3& e2, RayHit& hit) {
    const Vec3 normal = e1.Cross(e2);
    const float d = direction.Dot(normal);
    if (d == 0)
        return TriangleTest::kParallel;
    // Solves r + t direction = a e1 + b e2 by Cramer's rule: each dot product below cancels all
    // but one unknown, which is left scaled by d.
    const Vec3 r = origin - base;
    const float a = r.Dot(e2.Cross(direction)) / d;
    if (a < 0 || a > 1)
        return TriangleTest::kMiss;
    const float b = r.Dot(direction.Cross(e1)) / d;
    if (b < 0 || b > 1 || a + b > 1.001f)
        return TriangleTest::kMiss;
    // A miss leaves hit untouched. The sign of t is not tested, so a triangle behind the origin
    // gives a negative t.
    hit.t = -r.Dot(normal) / d;
    hit.point = origin + direction * hit.t;
    hit.a = a;
    hit.b = b;
    return TriangleTest::kHit;
}

} // namespace

Quadrangle::Quadrangle(const Vec3& p0_, const Vec3& p1_, const Vec3& p2_, const Vec3& p3_,
                       float u0_, float u1_, float v0_, float v1_)
    : u0(u0_), u1(u1_), v0(v0_), v1(v1_), p0(p0_), p1(p1_), p2(p2_), p3(p3_) {}

bool Quadrangle::IntersectRay(const Vec3& origin, const Vec3& direction, RayHit& hit) const {
    // Weight a goes to p3, b to p1 and the rest to p2; in the second test a goes to p1, b to p3
    // and the rest to p0.
    switch (IntersectTriangle(origin, direction, p2, p3 - p2, p1 - p2, hit)) {
    case TriangleTest::kHit:
        hit.triangle = 0;
        return true;
    // Ends the whole test without trying the second triangle, unlike a miss.
    case TriangleTest::kParallel:
        return false;
    case TriangleTest::kMiss:
        break;
    }
    if (IntersectTriangle(origin, direction, p0, p1 - p0, p3 - p0, hit) != TriangleTest::kHit)
        return false;
    hit.triangle = 1;
    return true;
}

void Quadrangle::Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query) {
    RayHit hit;
    if (!IntersectRay(origin, direction, hit))
        return;
    hit.object = this;
    query.AddHit(hit);
}

void Quadrangle::GetHitNormal(const RayHit& hit, Vec3& normal, const Vec3& direction) const {
    const PatchGeometry* geometry = hit.geometry;
    if (!geometry || !geometry->patch || (geometry->patch->flags & kPatchFractal)) {
        normal = (p1 - p0).Cross(p2 - p0);
    } else {
        PatchPiece pieces[3];
        const PatchPiece* surface = &geometry->piece;
        float offset = 0;
        if (geometry->patch->IsThreeSided()) {
            Vec3 centreNormal;
            PatchPiece::SplitTriangle(geometry->piece, pieces[0], pieces[1], pieces[2],
                                      centreNormal);
            // A range ending on a border stays in the lower piece. For u 1.5 to 1.75, k is 1 and
            // the piece is read at s 0.5 to 0.75.
            const int k = u1 <= 1 ? 0 : (u1 <= 2 ? 1 : 2);
            surface = &pieces[k];
            offset = float(k);
        }
        auto at = [&](float s, float t) { return PatchPiece::GetNormal(*surface, s - offset, t); };
        const float base = 1 - hit.a - hit.b;
        if (hit.triangle == 0)
            normal = at(u1, v1) * base + at(u0, v1) * hit.a + at(u1, v0) * hit.b;
        else
            normal = at(u0, v0) * base + at(u1, v0) * hit.a + at(u0, v1) * hit.b;
    }
    const float length = normal.Length();
    // A zero normal stays zero and is not turned below.
    if (length != 0)
        normal *= 1 / length;
    if (direction.Dot(normal) > 0)
        normal = -normal;
}

// The leaf of the ray tracer and the record of a micro-quadrangle: four corners over a range of
// patch parameters, intersected as two triangles.
#pragma once

#include "render/RenderObject.h"

struct RayHit;

class Quadrangle : public RObject {
public:
    Quadrangle() = default;
    // p0 at (u0, v0), p1 at (u1, v0), p2 at (u1, v1), p3 at (u0, v1).
    Quadrangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u0, float u1,
               float v0, float v1);

    // Adds at most one hit to the query: triangle 0 (p2, p3, p1) first, then (p0, p1, p3).
    void Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query) override;
    // The same test on its own: true with t, point, weights and triangle filled in.
    bool IntersectRay(const Vec3& origin, const Vec3& direction, RayHit& hit) const;
    // The patch normal interpolated at the hit (the flat normal on a fractal-mapped patch),
    // turned towards the ray's origin.
    void GetHitNormal(const RayHit& hit, Vec3& normal, const Vec3& direction) const override;
    int IsLeaf() const override { return 1; }
    int GetType() const override { return kRenderTypeQuadrangle; }

    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    Vec3 p0{0, 0, 0}, p1{0, 0, 0}, p2{0, 0, 0}, p3{0, 0, 0};
};

// Window points back into view space.
#include "render/interactive/ViewRays.h"

#include "foundation/ViewGeometry.h"
#include "model/Bone.h"
#include "model/BoneCache.h"

#include <cmath>

namespace {

// The faces of a box, by corner index, in the order they are tried.
constexpr int kBoxFaces[6][4] = {{0, 3, 7, 4}, {0, 1, 2, 3}, {4, 7, 6, 5},
                                 {1, 5, 6, 2}, {0, 4, 5, 1}, {2, 6, 7, 3}};

// The sign tells on which side of the edge's line the offset lies; 0 means on the line.
float PerpDot(const Vec3& edge, float px, float py) {
    return edge.y * px - edge.x * py;
}

// Strictly inside the quadrilateral: every edge sees the point on the side the first one
// does, and the first one is not edge-on to it.
bool InsideQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float x, float y) {
    const float s1 = PerpDot(a - b, x - a.x, y - a.y);
    if (s1 == 0)
        return false;
    // Multiplying by s1 accepts either winding, so faces turned away count too. For the square
    // (0,0), (10,0), (10,10), (0,10) and the point (5,5), all four values are 50. A point on an
    // edge gives 0 and fails.
    return PerpDot(b - c, x - b.x, y - b.y) * s1 > 0 && PerpDot(c - d, x - c.x, y - c.y) * s1 > 0 &&
           PerpDot(d - a, x - d.x, y - d.y) * s1 > 0;
}

} // namespace

ViewRay ViewRayThroughPoint(const ViewGeometry& view, float windowX, float windowY) {
    const Vec2 plane = view.ViewPlanePoint(windowX, windowY);
    ViewRay ray;
    if (view.focalFactor == 0) {
        ray.origin = Vec3(plane.x, plane.y, 0);
        ray.direction = Vec3(0, 0, -1);
    } else {
        ray.origin = Vec3(0, 0, 0);
        // The eye is the origin of view space, and the view plane lies at z = focalFactor.
        ray.direction = Vec3(plane.x, plane.y, view.focalFactor);
        ray.direction.Normalize();
    }
    return ray;
}

Vec3 IntersectRayPlane(const ViewRay& ray, const Vec3& planePoint, const Vec3& planeNormal) {
    const float facing = planeNormal.Dot(ray.direction);
    // Written as a negated comparison so that a NaN also falls back to the plane's point.
    if (!(std::fabs(facing) >= kParallelRayLimit))
        return planePoint;
    // t may be negative, so a plane behind the ray's origin is met as well.
    const float t = planeNormal.Dot(planePoint - ray.origin) / facing;
    return ray.origin + ray.direction * t;
}

bool HitTestProjectedBox(const ViewGeometry& view, int x, int y, float& depth,
                         const Vec3 corners[8]) {
    if (!view.viewTransform)
        return false;
    Vec3 window[8];
    float depthSum = 0;
    bool placed = true;
    for (int i = 0; i < 8; ++i) {
        window[i] = view.viewTransform->TransformPoint(corners[i]);
        // Summed before the projection overwrites the corner with window coordinates. The loop
        // goes on after a corner fails, so depth is still the mean of all eight.
        depthSum += window[i].z;
        placed = placed && view.ProjectViewPointFinite(window[i]);
    }
    depth = depthSum / 8;
    if (!placed)
        return false;
    const float px = float(x), py = float(y);
    for (const auto& face : kBoxFaces)
        if (InsideQuad(window[face[0]], window[face[1]], window[face[2]], window[face[3]], px, py))
            return true;
    return false;
}

bool HitTestBoneBounds(Bone& bone, ViewGeometry& view, int x, int y, float& depth) {
    if (!bone.definition)
        return false;
    bone.matrix5 = MultiplyMatrix(view.worldToView, bone.matrix3);
    // The view keeps this pointer into the bone after the call; it is not restored here.
    view.viewTransform = &bone.matrix5;
    return HitTestProjectedBox(view, x, y, depth, bone.definition->bounds);
}

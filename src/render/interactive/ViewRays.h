// Window points of a view back into view space: the mouse ray, where it meets a plane, and
// whether a window point lies over a projected box. Manipulator drags and the picking of objects
// under the mouse share these.
#pragma once

#include "foundation/Vector.h"

class Bone;
class ViewGeometry;

// A ray in view space; the direction has unit length unless it is zero.
struct ViewRay {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, -1};
};

// Below this |n . d| a ray counts as parallel to a plane.
constexpr float kParallelRayLimit = 0.017f;

// The ray through the window point: straight down -Z from the point in a parallel view, from
// the eye through it in a perspective one.
ViewRay ViewRayThroughPoint(const ViewGeometry& view, float windowX, float windowY);
// Where the ray meets the plane; the plane's own point when the ray runs (nearly) parallel
// to it, so a drag across such a plane stays where it began.
Vec3 IntersectRayPlane(const ViewRay& ray, const Vec3& planePoint, const Vec3& planeNormal);
// Whether the window point lies strictly inside one of the six faces of the box of eight
// corners, taken to view space by the context's current drawing matrix and projected; the
// depth is the corners' mean view z. A corner at or behind the eye of a perspective view, or
// one that is no finite number, leaves the box unhit; so does a missing drawing matrix.
bool HitTestProjectedBox(const ViewGeometry& view, int x, int y, float& depth,
                         const Vec3 corners[8]);
// The same for the bounds of the bone's definition placed by its matrix 3 (its posed frame);
// the bone's matrix 5 becomes the view's current drawing matrix. False without a definition.
bool HitTestBoneBounds(Bone& bone, ViewGeometry& view, int x, int y, float& depth);

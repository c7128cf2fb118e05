// What a drag does with the mouse: the world point under it on a plane, on an axis, at the
// depth of the grabbed point, on a rotation circle or on a sphere, and the angle of a point about a
// rotation ring's axis. Each record keeps the geometry of its view from the start of a drag to
// its end.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "render/interactive/ViewRays.h"

class ViewGeometry;

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The mouse ray of the view taken to world space.
ViewRay WorldRayThroughPoint(const ViewGeometry& view, float windowX, float windowY);

// The angle in degrees of a point of a rotation ring's frame about the ring's axis: x (0), y (1)
// or z (any other), from y towards z, z towards x and x towards y; 0 for a point on the axis.
float RingAngleDegrees(int axis, const Vec3& point);

class DragPlane {
public:
    void Set(const ViewGeometry& view, const Vec3& point, const Vec3& normal);
    // Where the mouse ray meets the plane; the plane's point when they run parallel.
    Vec3 PointUnderMouse(int x, int y) const;

    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 1};
    const ViewGeometry* geometry = nullptr;
};

// An axis drag or a rotation drag about an axis, whichever Begin filled it.
class DragProjector {
public:
    // The plane through the axis that faces the viewer as far as the view allows: it holds
    // view X when the axis runs mostly up the screen (or is seen end-on), else view Y.
    void BeginAxis(const ViewGeometry& view, const Vec3& origin, const Vec3& axis);
    // The point of the axis under the mouse.
    Vec3 PointOnAxis(int x, int y) const;
    // A rotation about the axis through the centre: on the plane of rotation, or, when that
    // plane is seen (nearly) edge-on, on the circle through the handle measured on the screen.
    // With `pushToRadius` every answer lies at the handle's distance from the centre.
    void BeginSphere(const ViewGeometry& view, const Vec3& centre, const Vec3& axis,
                     const Vec3& handlePoint, bool pushToRadius);
    Vec3 SpherePoint(int x, int y) const;

    DragPlane plane;
    Vec3 origin{0, 0, 0};
    Vec3 axis{0, 0, 1};
    bool edgeOn = false;
    bool pushToRadius = false;
    float screenRadiusSquared = 0;
    float worldRadius = 0;
    Vec3 handleOffset{0, 0, 0};
    Vec3 centre{0, 0, 0};
    // The centre in view space, x and y replaced by its window position.
    Vec3 centreWindowDepth{0, 0, 0};
    float centreWindow[2] = {0, 0};
    float circleDirection[2] = {0, 0};
};

// A point dragged at its own depth in the view.
class ScreenDepthDrag {
public:
    void Begin(const ViewGeometry& view, const Vec3& worldPoint);
    // The world point under the mouse at the grabbed depth; in a perspective view whose grabbed
    // point lies at or behind the eye, the point answered before (at first the grabbed one).
    Vec3 PointAt(int x, int y);

    Vec3 viewPoint{0, 0, 0};
    Vec3 lastPoint{0, 0, 0};
    const ViewGeometry* geometry = nullptr;
};

class RotationSphere {
public:
    void Init(const ViewGeometry& view, const Vec3& centre, float radius);
    // The sphere lies in its own space, placed by the two matrices.
    void Set(const ViewGeometry& view, const Vec3& centre, float radius,
             const Matrix34& sphereToWorld, const Matrix34& worldToSphere);
    // Of the two points where the mouse ray meets the sphere, the one nearer the eye; a ray
    // that misses gives its point nearest the centre.
    Vec3 PointUnderMouse(int x, int y) const;

    Vec3 centre{0, 0, 0};
    float radiusSquared = 0;
    const ViewGeometry* geometry = nullptr;
    bool transformed = false;
    Matrix34 sphereToWorld = IdentityMatrix();
    Matrix34 worldToSphere = IdentityMatrix();
    Vec3 sphereCentre{0, 0, 0};
};

// Whether the ray (unit direction) meets or touches the sphere.
bool RayHitsSphere(const ViewRay& ray, const Vec3& centre, float radiusSquared);
// The ray's entry and exit points; both its point nearest the centre when it misses.
void IntersectRaySphere(const ViewRay& ray, const Vec3& centre, float radiusSquared,
                        Vec3 points[2]);

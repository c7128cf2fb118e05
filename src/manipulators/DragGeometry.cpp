// The drag records' geometry.
#include "manipulators/DragGeometry.h"

#include "foundation/Angles.h"
#include "foundation/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this the rotation axis lies in the screen plane, seen edge-on.
constexpr float kEdgeOnLimit = 0.0872f;

// RotateVector changes its argument in place; taking the vector by value leaves the caller's
// untouched.
Vec3 Rotated(const Matrix34& matrix, Vec3 v) {
    matrix.RotateVector(v);
    return v;
}

// Terms of the ray-sphere meeting: the distance along the ray to the point nearest the centre
// and the discriminant.
void SphereTerms(const ViewRay& ray, const Vec3& centre, float radiusSquared, float& along,
                 float& discriminant) {
    // The direction must have unit length. The discriminant is the squared radius less the squared
    // distance from the centre to the line. From the origin along (0,0,1), with the centre at
    // (3,0,10) and a squared radius of 25, along is 10 and the discriminant is 100 - 109 + 25 =
    // 16.
    const Vec3 toCentre = centre - ray.origin;
    along = ray.direction.Dot(toCentre);
    discriminant = along * along - toCentre.Dot(toCentre) + radiusSquared;
}

} // namespace

// The coordinate pairs follow the cycle x, y, z, so angles grow in the same rotational sense about
// each axis. About y, (0,0,1) gives 0 and (1,0,0) gives 90.
float RingAngleDegrees(int axis, const Vec3& point) {
    switch (axis) {
    case 0:
        return Atan2Degrees(point.z, point.y);
    case 1:
        return Atan2Degrees(point.x, point.z);
    default:
        return Atan2Degrees(point.y, point.x);
    }
}

ViewRay WorldRayThroughPoint(const ViewGeometry& view, float windowX, float windowY) {
    ViewRay ray = ViewRayThroughPoint(view, windowX, windowY);
    ray.origin = view.viewToWorld.TransformPoint(ray.origin);
    // A direction is only rotated, while the origin is transformed as a point. Its length isn't
    // normalised again here.
    ray.direction = Rotated(view.viewToWorld, ray.direction);
    return ray;
}

void DragPlane::Set(const ViewGeometry& view, const Vec3& newPoint, const Vec3& newNormal) {
    // Keeps a pointer, not a copy, so the view geometry must outlive the drag.
    geometry = &view;
    point = newPoint;
    normal = newNormal;
}

Vec3 DragPlane::PointUnderMouse(int x, int y) const {
    if (!geometry)
        return point;
    return IntersectRayPlane(WorldRayThroughPoint(*geometry, float(x), float(y)), point, normal);
}

void DragProjector::BeginAxis(const ViewGeometry& view, const Vec3& newOrigin,
                              const Vec3& newAxis) {
    origin = newOrigin;
    axis = newAxis;
    axis.Normalize();
    // The axis's slope on the screen is found by projecting its origin and a point one unit along
    // it.
    Vec3 start = view.worldToView.TransformPoint(origin);
    Vec3 end = view.worldToView.TransformPoint(origin + axis);
    float dx = 0, dy = 0;
    // An end without a window position counts as an axis seen end-on.
    if (view.ProjectViewPoint(start) && view.ProjectViewPoint(end)) {
        dx = end.x - start.x;
        dy = end.y - start.y;
    }
    // The cross product makes the plane hold both the axis and the chosen view direction. For an
    // axis (0,1,0) seen without rotation, dx is 0, X is chosen and the normal is (0,0,-1),
    // straight along the line of sight.
    const Vec3 auxiliary = std::fabs(dx) <= std::fabs(dy) ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    plane.Set(view, origin, axis.Cross(Rotated(view.viewToWorld, auxiliary)));
}

Vec3 DragProjector::PointOnAxis(int x, int y) const {
    const Vec3 onPlane = plane.PointUnderMouse(x, y);
    // Drops the part of the offset that is perpendicular to the axis, which relies on BeginAxis
    // having normalised it. With the origin at zero and the axis (0,1,0), a plane point (4,7,0)
    // gives (0,7,0).
    return origin + axis * axis.Dot(onPlane - origin);
}

void DragProjector::BeginSphere(const ViewGeometry& view, const Vec3& newCentre,
                                const Vec3& newAxis, const Vec3& handlePoint, bool push) {
    plane.geometry = &view;
    centre = newCentre;
    // In view space a unit axis with z near 0 lies across the line of sight, so its plane of
    // rotation is seen as a line. The limit is reached about 5 degrees out of the screen plane.
    Vec3 a = Rotated(view.worldToView, newAxis);
    a.Normalize();
    edgeOn = std::fabs(a.z) < kEdgeOnLimit;
    if (edgeOn && view.focalFactor != 0) {
        Vec3 here = view.worldToView.TransformPoint(centre);
        Vec3 deeper = view.worldToView.TransformPoint(centre + Vec3(0, 0, 1));
        const bool placed = view.ProjectViewPoint(here) && view.ProjectViewPoint(deeper);
        edgeOn = placed && std::fabs(here.x - deeper.x) <= kEdgeOnLimit &&
                 std::fabs(here.y - deeper.y) <= kEdgeOnLimit;
    }
    if (edgeOn) {
        // Projection replaces x and y with window coordinates, while the view-space z is kept for
        // SpherePoint to rebuild a depth from.
        centreWindowDepth = view.worldToView.TransformPoint(centre);
        Vec3 window = centreWindowDepth;
        view.ProjectViewPoint(window);
        centreWindowDepth.x = window.x;
        centreWindowDepth.y = window.y;
        centreWindow[0] = window.x;
        centreWindow[1] = window.y;
        // The swapped components give the screen line along which the edge-on circle appears. An
        // upright axis (0,1,0) gives (1,0), so sideways mouse movement turns it; an axis (1,0,0)
        // gives (0,1).
        Vec2 direction(a.y, a.x);
        direction.Normalize();
        circleDirection[0] = direction.x;
        circleDirection[1] = direction.y;
        // Kept in view space because the sign of its z tells which half of the circle, near or
        // far, the handle was on.
        handleOffset = Rotated(view.worldToView, handlePoint - centre);
        const float screenRadius = handleOffset.Length() * view.HorizontalScale();
        screenRadiusSquared = screenRadius * screenRadius;
    } else {
        plane.Set(view, centre, newAxis);
    }
    pushToRadius = push;
    if (push)
        worldRadius = (handlePoint - centre).Length();
}

Vec3 DragProjector::SpherePoint(int x, int y) const {
    Vec3 result;
    const ViewGeometry* view = plane.geometry;
    if (edgeOn && view) {
        // Only the mouse movement along the circle's screen line counts; movement across it is
        // ignored.
        const float along = (float(x) - centreWindow[0]) * circleDirection[0] +
                            (float(y) - centreWindow[1]) * circleDirection[1];
        // The circle's equation gives the depth offset in pixels. With a screen radius of 50,
        // along = 30 gives 40. At along = 60 the difference is -1100, and the clamp makes the
        // height 0 instead of taking the root of a negative number.
        const float height = std::sqrt(std::max(screenRadiusSquared - along * along, 0.0f));
        float z = handleOffset.z < 0 ? -height : height;
        // Divided by the scale, the pixel height becomes a view-space distance that can be added
        // to the centre's depth.
        z = z / view->HorizontalScale() + centreWindowDepth.z;
        Vec3 point(centreWindow[0] + along * circleDirection[0],
                   centreWindow[1] + along * circleDirection[1], z);
        view->UnprojectToWorld(point);
        result = point;
    } else {
        result = plane.PointUnderMouse(x, y);
    }
    if (pushToRadius) {
        Vec3 direction = result - centre;
        const float length = direction.Length();
        // A point exactly on the centre has no direction to push along, so it is returned as it is
        // and the division by zero is avoided.
        if (length != 0)
            result = centre + direction * (worldRadius / length);
    }
    return result;
}

void ScreenDepthDrag::Begin(const ViewGeometry& view, const Vec3& worldPoint) {
    geometry = &view;
    viewPoint = view.worldToView.TransformPoint(worldPoint);
    lastPoint = worldPoint;
}

Vec3 ScreenDepthDrag::PointAt(int x, int y) {
    if (!geometry)
        return lastPoint;
    Vec3 point(float(x), float(y), viewPoint.z);
    // The last point is replaced only when the conversion succeeds, so a failed one leaves the
    // drag where it was.
    if (geometry->UnprojectToWorld(point))
        lastPoint = point;
    return lastPoint;
}

void RotationSphere::Init(const ViewGeometry& view, const Vec3& newCentre, float radius) {
    geometry = &view;
    centre = newCentre;
    radiusSquared = radius * radius;
    transformed = false;
}

void RotationSphere::Set(const ViewGeometry& view, const Vec3& newCentre, float radius,
                         const Matrix34& toWorld, const Matrix34& toSphere) {
    // Init clears the transformed flag, so it has to run before the flag is set below.
    Init(view, newCentre, radius);
    sphereToWorld = toWorld;
    worldToSphere = toSphere;
    transformed = true;
    sphereCentre = worldToSphere.TransformPoint(centre);
}

Vec3 RotationSphere::PointUnderMouse(int x, int y) const {
    if (!geometry)
        return centre;
    ViewRay ray = WorldRayThroughPoint(*geometry, float(x), float(y));
    Vec3 points[2];
    // The ray goes into the sphere's space and the hits come back to world space, so both branches
    // leave world points for the depth comparison.
    if (transformed) {
        ray.origin = worldToSphere.TransformPoint(ray.origin);
        ray.direction = Rotated(worldToSphere, ray.direction);
        IntersectRaySphere(ray, sphereCentre, radiusSquared, points);
        points[0] = sphereToWorld.TransformPoint(points[0]);
        points[1] = sphereToWorld.TransformPoint(points[1]);
    } else {
        IntersectRaySphere(ray, centre, radiusSquared, points);
    }
    // The larger view-space z is the nearer one. On a miss both points coincide, so either choice
    // is the same.
    const float first = geometry->worldToView.TransformPoint(points[0]).z;
    const float second = geometry->worldToView.TransformPoint(points[1]).z;
    return first > second ? points[0] : points[1];
}

bool RayHitsSphere(const ViewRay& ray, const Vec3& centre, float radiusSquared) {
    float along, discriminant;
    SphereTerms(ray, centre, radiusSquared, along, discriminant);
    // A discriminant of exactly 0 is a ray that just touches, and it counts as a hit.
    return discriminant >= 0;
}

void IntersectRaySphere(const ViewRay& ray, const Vec3& centre, float radiusSquared,
                        Vec3 points[2]) {
    float along, discriminant;
    SphereTerms(ray, centre, radiusSquared, along, discriminant);
    // Half the chord, or 0 on a miss, which makes both points the one nearest the centre. With
    // along 10 and a discriminant of 16, the points lie 6 and 14 along the ray.
    const float half = discriminant > 0 ? std::sqrt(discriminant) : 0.0f;
    points[0] = ray.origin + ray.direction * (along - half);
    points[1] = ray.origin + ray.direction * (along + half);
}

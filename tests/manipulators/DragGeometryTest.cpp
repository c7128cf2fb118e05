// The drag geometry: the mouse ray, planes, axes, rotation circles and spheres, points at a
// grabbed depth, projected boxes, and window points back into view space.
#include "ManipulatorViewFixture.h"

#include "foundation/ViewProjection.h"
#include "manipulators/DragGeometry.h"
#include "model/BoneCache.h"
#include "render/interactive/ViewRays.h"

#include <cmath>

namespace {

using DragGeometryTest = ManipulatorViewFixture;

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(DragGeometryTest, AnAxisSeenEndOnTakesViewX) {
    DragProjector projector;
    // In this fixture window (100, 100) is the view's origin, one pixel is one unit and window y
    // runs down. The axis points straight at the eye, so the plane is built from view X: (0, 0, 1)
    // cross (1, 0, 0) gives the normal (0, 1, 0).
    projector.BeginAxis(Context(), Vec3(2, 3, 4), Vec3(0, 0, 5));
    ExpectNear(projector.axis, Vec3(0, 0, 1), "the axis is made a unit");
    ExpectNear(projector.plane.normal, Vec3(0, 1, 0), "axis x view X");
    // The mouse over (7, -1) puts the point on the axis at the plane's depth.
    ExpectNear(projector.PointOnAxis(107, 101), Vec3(2, 3, 4), "end-on: the origin");

    projector.BeginAxis(Context(), Vec3(0, 0, 0), Vec3(1, 0, 0));
    ExpectNear(projector.plane.normal, Vec3(0, 0, 1), "a level axis takes view Y");
    // The mouse meets the plane z = 0 at (30, 40, 0), and dropping that onto the X axis leaves
    // (30, 0, 0).
    ExpectNear(projector.PointOnAxis(130, 60), Vec3(30, 0, 0), "the mouse's x along the axis");
}

TEST_F(DragGeometryTest, ARayParallelToThePlaneAnswersThePlanePoint) {
    DragPlane plane;
    plane.Set(Context(), Vec3(1, 2, 3), Vec3(1, 0, 0));
    ExpectNear(plane.PointUnderMouse(150, 20), Vec3(1, 2, 3), "parallel");
    plane.Set(Context(), Vec3(1, 2, -3), Vec3(0, 0, 1));
    ExpectNear(plane.PointUnderMouse(150, 20), Vec3(50, 80, -3), "facing");
}

TEST_F(DragGeometryTest, AMissedSphereGivesTheRaysPointNearestItsCentre) {
    RotationSphere sphere;
    sphere.Init(Context(), Vec3(0, 0, -10), 1);
    // The ray passes 5 units beside a sphere of radius 1. Its point nearest the centre keeps the
    // drag going at the centre's depth.
    ExpectNear(sphere.PointUnderMouse(105, 100), Vec3(5, 0, -10), "missed");
    ExpectNear(sphere.PointUnderMouse(100, 100), Vec3(0, 0, -9), "hit: the side nearer the eye");
    EXPECT_FALSE(RayHitsSphere(WorldRayThroughPoint(Context(), 105, 100), sphere.centre, 1));
    // At x = 1 the ray just touches the sphere, and touching counts as a hit.
    EXPECT_TRUE(RayHitsSphere(WorldRayThroughPoint(Context(), 101, 100), sphere.centre, 1));
}

TEST_F(DragGeometryTest, EdgeOnBeyondTheRadiusKeepsTheCentresDepth) {
    DragProjector projector;
    // The axis lies in the screen plane: the rotation is seen edge-on, a circle of radius 2
    // pixels along window x.
    projector.BeginSphere(Context(), Vec3(0, 0, -10), Vec3(0, 1, 0), Vec3(0, 0, -8), false);
    ASSERT_TRUE(projector.edgeOn);
    ExpectNear(projector.SpherePoint(150, 100), Vec3(50, 0, -10), "beyond the radius");
    // At x = 0 the near side lies one radius before the centre, -10 + 2 = -8. The mouse's height
    // of 30 plays no part in an edge-on circle.
    ExpectNear(projector.SpherePoint(100, 70), Vec3(0, 0, -8), "over the centre, the near side");
    projector.BeginSphere(Context(), Vec3(0, 0, -10), Vec3(0, 0, 1), Vec3(0, 3, -10), true);
    EXPECT_FALSE(projector.edgeOn);
    // The mouse is at (6, 8), which is 10 from the centre. Scaled to the radius of 3 it becomes
    // (1.8, 2.4).
    ExpectNear(projector.SpherePoint(106, 92), Vec3(1.8f, 2.4f, -10), "pushed to the radius");
}

TEST_F(DragGeometryTest, EdgeOnBoxFacesAreNotHit) {
    const Matrix34 identity = IdentityMatrix();
    Context().viewTransform = &identity;
    Vec3 solid[8], flat[8];
    MakeBoxCorners(Vec3(-10, -10, -10), Vec3(10, 10, 10), solid);
    MakeBoxCorners(Vec3(0, -10, -10), Vec3(0, 10, 10), flat);
    // Starts at 1 so that the 0 found after the hit shows the call wrote it.
    float depth = 1;
    EXPECT_TRUE(HitTestProjectedBox(Context(), 105, 95, depth, solid));
    EXPECT_FLOAT_EQ(depth, 0);
    // The box reaches window x 110, so 111 is one pixel outside.
    EXPECT_FALSE(HitTestProjectedBox(Context(), 111, 95, depth, solid));
    // The flat box projects to a line at window x 100, and neither the line nor the pixels beside
    // it count as a hit.
    for (int x : {100, 99, 101})
        EXPECT_FALSE(HitTestProjectedBox(Context(), x, 95, depth, flat)) << x;
    // A corner behind a perspective eye leaves the box unhit.
    Context().focalFactor = -1;
    EXPECT_FALSE(HitTestProjectedBox(Context(), 100, 100, depth, solid));
    // The context holds a pointer to the local matrix, so it is cleared before the matrix goes out
    // of scope.
    Context().viewTransform = nullptr;
}

TEST_F(DragGeometryTest, UnprojectViewPointUndoesProjectViewPoint) {
    struct Case {
        float focal, panX, panY, scale;
        Vec3 point;
    };
    const Case cases[] = {
        {0, 0, 0, 1, {0, 0, 0}},
        {0, 3, -7, 2.5f, {-120, 45, 9}},
        {0, -1, 1, 0.5f, {-1e4f, -1e4f, -3}},
        {-2, 0, 0, 1, {5, -5, -0.99f}},
        {-2, 0, 0, 40, {-3, 8, -250}},
        {-0.5f, 0, 0, 3, {1e2f, -1e2f, -1e3f}},
    };
    for (const Case& c : cases) {
        // Each case sets the four view values afresh, so nothing carries over from the case
        // before.
        Context().focalFactor = c.focal;
        Context().panX = c.panX;
        Context().panY = c.panY;
        Context().SetScale(c.scale);
        Vec3 window = c.point;
        ASSERT_TRUE(Context().ProjectViewPoint(window));
        ASSERT_TRUE(Context().UnprojectViewPoint(window));
        // Float error grows with the coordinates: (5, -5) is held to about 0.001, while (-10000,
        // -10000) is allowed about 2.
        const float tolerance = 1e-4f * (1 + std::fabs(c.point.x) + std::fabs(c.point.y));
        EXPECT_NEAR(window.x, c.point.x, tolerance) << c.focal << " " << c.point.x;
        EXPECT_NEAR(window.y, c.point.y, tolerance) << c.focal << " " << c.point.y;
        // Depth must come back bit for bit, because projecting leaves it in z for the way back to
        // use.
        EXPECT_EQ(window.z, c.point.z);
    }
    Context().focalFactor = -2;
    Vec3 behind(10, 20, -0.5f);
    EXPECT_FALSE(Context().UnprojectViewPoint(behind));
    ExpectNear(behind, Vec3(10, 20, -0.5f), "unchanged");
}

TEST_F(DragGeometryTest, WithoutAWindowPositionDragsAnswerThePreviousPoint) {
    Context().focalFactor = -1;
    ScreenDepthDrag drag;
    drag.Begin(Context(), Vec3(4, 5, -0.5f));
    // The grabbed point has no window position, so the drag goes on answering the point it began
    // with.
    ExpectNear(drag.PointAt(130, 20), Vec3(4, 5, -0.5f), "behind the eye");
    drag.Begin(Context(), Vec3(4, 5, -2));
    // The mouse at (30, 80) from the centre is scaled by the depth of 2 to (60, 160).
    ExpectNear(drag.PointAt(130, 20), Vec3(60, 160, -2), "in front: at the grabbed depth");

    float x = 7, y = 8;
    view->lastMouseX = 130;
    view->lastMouseY = 20;
    // With perspective on, depth 0 cannot be reached through the mouse, so the call answers false
    // and must leave x and y as they were.
    EXPECT_FALSE(view->MouseToViewPlane(x, y, 0));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    Context().focalFactor = 0;
    EXPECT_TRUE(view->MouseToViewPlane(x, y, 0));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 80);
}

} // namespace

// The arithmetic of moving a view: switching angles with a remembered zoom and pan, the pan and
// zoom drags, the zoom box, fitting to bounds, turns of the view and of a camera, and snapping.
#include "app/ViewNavigation.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A view at Front with the seven angles' entries of a new view.
struct NavigatedView {
    NavigatedView() {
        for (int i = 0; i < kStandardViewAngles; ++i)
            zoom[i] = -1;
    }
    ViewAngleMemory Memory() { return {zoom, panX, panY}; }
    void Set(float x, float y, float z) {
        view.panX = x;
        view.panY = y;
        view.SetZoom(z);
    }
    void Expect(float x, float y, float z) const {
        EXPECT_EQ(view.panX, x);
        EXPECT_EQ(view.panY, y);
        EXPECT_EQ(view.Zoom(), z);
        EXPECT_EQ(view.HorizontalScale(), view.unitScale * z);
    }
    ModelRenderInfo view;
    float zoom[kStandardViewAngles];
    float panX[kStandardViewAngles] = {};
    float panY[kStandardViewAngles] = {};
};

void ExpectNearVec3(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(ViewNavigationTest, SwitchingAnglesRemembersEachAnglesZoomAndPan) {
    NavigatedView v;
    v.Set(3.25f, -4.5f, 2.75f);
    EXPECT_FALSE(SwitchViewIndex(v.view, v.Memory(), 0, false));
    v.Expect(3.25f, -4.5f, 2.75f);

    // A first visit to Top takes Top's pan and keeps the zoom.
    ASSERT_TRUE(SwitchViewIndex(v.view, v.Memory(), 4, false));
    EXPECT_EQ(v.view.viewKind, 4);
    v.Expect(0, 0, 2.75f);
    v.Set(7, 8, 0.3f);
    // Back at Front, exactly as it was left.
    ASSERT_TRUE(SwitchViewIndex(v.view, v.Memory(), 0, false));
    v.Expect(3.25f, -4.5f, 2.75f);
    EXPECT_EQ(v.zoom[4], 0.3f);
    EXPECT_EQ(v.panX[4], 7);

    // A camera view starts from no pan and zoom 1; leaving it stores nothing.
    ASSERT_TRUE(SwitchViewIndex(v.view, v.Memory(), 100, false));
    v.Expect(0, 0, 1);
    EXPECT_EQ(v.zoom[0], 2.75f);
    v.Set(9, 9, 9);
    ASSERT_TRUE(SwitchViewIndex(v.view, v.Memory(), 4, false));
    v.Expect(7, 8, 0.3f);
    ASSERT_TRUE(SwitchViewIndex(v.view, v.Memory(), 200, false));
    v.Expect(0, 0, 1);

    // In a turn the view keeps its zoom and pan, and the angle it leaves keeps them too.
    ASSERT_TRUE(SwitchViewIndex(v.view, v.Memory(), 0, false));
    ASSERT_TRUE(SwitchViewIndex(v.view, v.Memory(), kBirdsEyeViewIndex, true));
    v.Expect(3.25f, -4.5f, 2.75f);
    EXPECT_EQ(v.zoom[0], 2.75f);
}

TEST(ViewNavigationTest, IndicesOutsideTheStandardAnglesNeedTheSceneToHoldThem) {
    ModelRenderInfo view;
    for (int index : {0, 3, 6})
        EXPECT_TRUE(IsViewIndexInScene(view, index)) << index;
    for (int index : {-1, 7, 99, 100, 150, 200, 32767})
        EXPECT_FALSE(IsViewIndexInScene(view, index)) << index;
}

TEST(ViewNavigationTest, PanMovesByTheMouseTravelInWorldUnits) {
    const struct {
        PanZoom start;
        int x0, y0, x, y;
        float panX, panY;
    } cases[] = {
        {{0, 0, 1}, 10, 10, 110, 10, 100, 0},
        {{0, 0, 4}, 10, 10, 110, 10, 25, 0},
        // Screen y grows downwards, pan y upwards.
        {{1, 2, 2}, 50, 50, 40, 70, -4, -8},
        {{0, 0, 0.5f}, 0, 0, -20, -30, -40, 60},
    };
    for (const auto& c : cases) {
        const PanZoom pan = PanDragStep(c.start, c.x0, c.y0, c.x, c.y);
        EXPECT_EQ(pan.panX, c.panX) << c.x;
        EXPECT_EQ(pan.panY, c.panY) << c.y;
        EXPECT_EQ(pan.zoom, c.start.zoom);
    }
}

TEST(ViewNavigationTest, ZoomDragSquaresTheRatioAndStaysPositive) {
    const struct {
        float start;
        int x0, x;
        float zoom;
    } cases[] = {{2, 50, 100, 8},
                 {1, 100, 50, 0.25f},
                 {1, 50, 0, kSmallestZoom},
                 {3, -10, -10, 3},
                 {1, 10, -10, 1}};
    for (const auto& c : cases) {
        const std::optional<float> zoom = ZoomDragStep(c.start, c.x0, c.x);
        ASSERT_TRUE(zoom) << c.x;
        EXPECT_FLOAT_EQ(*zoom, c.zoom) << c.x;
    }
    // A drag that starts at x = 0 never zooms.
    EXPECT_FALSE(ZoomDragStep(1, 0, 200));
    // Nor does one whose result overflows.
    EXPECT_FALSE(ZoomDragStep(3e38f, 1, 30000));
}

TEST(ViewNavigationTest, AZoomBoxComesToTheCentreAndZoomsByTheSideThatLimits) {
    // A 200 x 100 client area centred at (100, 50).
    const struct {
        DragRect box;
        PanZoom expected;
    } cases[] = {
        // 10 wide, 0 high: by the width.
        {{95, 50, 105, 50}, {0, 0, 201.0f / 10}},
        // 20 x 20 is taller than the window's shape: by the height.
        {{90, 40, 110, 60}, {0, 0, 101.0f / 20}},
        // Corners in any order, past the window's edges.
        {{50, 20, -50, -20}, {100, -50, 201.0f / 100}},
        // Integer halving of the centre: (11 + 0) / 2 = 5.
        {{0, 0, 11, 1}, {95, -50, 201.0f / 11}},
    };
    for (const auto& c : cases) {
        const PanZoom fit = FitZoomBox({0, 0, 1}, c.box, 100, 50, 200, 100);
        EXPECT_FLOAT_EQ(fit.panX, c.expected.panX) << c.box.left;
        EXPECT_FLOAT_EQ(fit.panY, c.expected.panY) << c.box.left;
        EXPECT_FLOAT_EQ(fit.zoom, c.expected.zoom) << c.box.left;
    }
    // The pan moves in world units of the zoom before the box.
    const PanZoom zoomed = FitZoomBox({10, 10, 2}, {140, 50, 160, 50}, 100, 50, 200, 100);
    EXPECT_FLOAT_EQ(zoomed.panX, -15);
    EXPECT_FLOAT_EQ(zoomed.zoom, 2 * 201.0f / 20);
    EXPECT_TRUE((DragRect{4, 4, 4, 4}.IsPoint()));
    EXPECT_FALSE((DragRect{4, 4, 4, 5}.IsPoint()));
}

TEST(ViewNavigationTest, FittingBoundsCentresThemAndZoomsWithATenthToSpare) {
    const struct {
        float minX, minY, maxX, maxY;
        float panX, panY;
        std::optional<float> zoom;
    } cases[] = {
        // A point-sized box only centres.
        {2, 3, 2.0005f, 3, -2.00025f, -3, std::nullopt},
        // Wider than the window: by the width.
        {-10, -1, 10, 1, 0, 0, 200 / 20.0f / 1.1f},
        // Taller: by the height.
        {0, 0, 10, 10, -5, -5, 100 / 10.0f / 1.1f},
        // A flat box fits its length.
        {0, 0, 0, 50, 0, -25, 100 / 50.0f / 1.1f},
        {0, 4, 50, 4, -25, -4, 200 / 50.0f / 1.1f},
    };
    for (const auto& c : cases) {
        const BoundsFit fit = FitBounds(c.minX, c.minY, c.maxX, c.maxY, 200, 100);
        EXPECT_FLOAT_EQ(fit.panX, c.panX) << c.maxX;
        EXPECT_FLOAT_EQ(fit.panY, c.panY) << c.maxX;
        ASSERT_EQ(fit.zoom.has_value(), c.zoom.has_value()) << c.maxX;
        if (c.zoom) {
            EXPECT_FLOAT_EQ(*fit.zoom, *c.zoom) << c.maxX;
        }
    }
}

TEST(ViewNavigationTest, TurnsOneDegreePerPixelAndCtrlTurnsBFromWhereTheMouseIs) {
    TurnDrag turn;
    const float start[3] = {30, 0, 30};
    float angles[3] = {30, 0, 30};
    turn.Begin(start, 100, 100);
    turn.Step(110, 130, false, angles);
    EXPECT_EQ(angles[0], 60);
    EXPECT_EQ(angles[1], 0);
    EXPECT_EQ(angles[2], 40);
    // Ctrl held from x = 110: B turns from there, C stays.
    turn.Step(110, 130, true, angles);
    EXPECT_EQ(angles[1], 0);
    EXPECT_EQ(angles[2], 40);
    turn.Step(125, 120, true, angles);
    EXPECT_EQ(angles[0], 50);
    EXPECT_EQ(angles[1], 15);
    EXPECT_EQ(angles[2], 40);
    // Ctrl released at x = 125: C turns on from there.
    turn.Step(125, 120, false, angles);
    EXPECT_EQ(angles[2], 40);
    turn.Step(120, 120, false, angles);
    EXPECT_EQ(angles[1], 15);
    EXPECT_EQ(angles[2], 35);
}

TEST(ViewNavigationTest, CameraTurnsDollyZoomLookAroundAndOrbit) {
    CameraTurn turn;
    // At z = 100 looking down -z at a target 100 away: heading -90, pitch 0.
    turn.Begin({0, 0, 100}, {0, 0, -1}, 50, 100, 200, 100);
    ExpectNearVec3(turn.target, {0, 0, 0});
    EXPECT_EQ(turn.heading, -90);
    EXPECT_EQ(turn.pitch, 0);

    const auto dolly = turn.DollyAt(200);
    ASSERT_TRUE(dolly);
    EXPECT_FLOAT_EQ(dolly->targetDistance, 200);
    ExpectNearVec3(dolly->position, {0, 0, 200});
    // The mouse above the window counts as y = 1.
    EXPECT_FLOAT_EQ(turn.DollyAt(-40)->targetDistance, 1);

    EXPECT_FLOAT_EQ(*turn.FocalLengthAt(300), 75);
    EXPECT_FLOAT_EQ(*turn.FocalLengthAt(-5), 0.25f);

    // Where the drag began, the camera looks where it looked.
    ExpectNearVec3(turn.LookAroundAt(200, 100), {0, 0, -100});
    // 360 pixels right: the heading turns 90 degrees the other way.
    ExpectNearVec3(turn.LookAroundAt(560, 100), {100, 0, 0});
    const CameraTurn::Orbit still = turn.OrbitAt(200, 100, 100);
    ExpectNearVec3(still.position, {0, 0, 100});
    ExpectNearVec3(still.orient, {0, 0, -100});
    // 360 pixels up: over the target, looking down.
    const CameraTurn::Orbit over = turn.OrbitAt(200, -260, 100);
    ExpectNearVec3(over.position, {0, 100, 0});
    ExpectNearVec3(over.orient, {0, -100, 0});

    // Nothing to scale from: no value, never a division by zero.
    CameraTurn atEdge;
    atEdge.Begin({0, 0, 100}, {0, 0, -1}, 50, 100, 0, 0);
    EXPECT_FALSE(atEdge.DollyAt(50));
    EXPECT_FALSE(atEdge.FocalLengthAt(50));
    CameraTurn noTarget;
    noTarget.Begin({0, 0, 100}, {0, 0, -1}, 50, 0, 10, 10);
    EXPECT_FALSE(noTarget.DollyAt(50));
    EXPECT_EQ(noTarget.heading, 0);
    EXPECT_EQ(noTarget.pitch, 0);
}

TEST(ViewNavigationTest, SnappingRoundsHalvesAwayFromZero) {
    const struct {
        float value, spacing, snapped;
    } cases[] = {{0.5f, 1, 1},
                 {-0.5f, 1, -1},
                 {0.49f, 1, 0},
                 {-0.49f, 1, 0},
                 {1.5f, 1, 2},
                 {-2.5f, 1, -3},
                 {0, 1, 0},
                 {7, 5, 5},
                 {8, 5, 10},
                 {-7.5f, 5, -10},
                 {0.3f, 0.25f, 0.25f},
                 // A spacing not above 0 leaves the value alone.
                 {0.7f, 0, 0.7f},
                 {0.7f, -1, 0.7f},
                 {0.7f, NAN, 0.7f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SnapToGrid(c.value, c.spacing), c.snapped)
            << c.value << " by " << c.spacing;
}

} // namespace

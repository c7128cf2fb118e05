// Spline segments of display lists from the screen positions their control points hold.
#include "DisplayListSupport.h"
#include "model/ControlPoint.h"
#include "render/interactive/InteractiveRenderOptions.h"

#include <gtest/gtest.h>

namespace {

// A free point of no model.
struct LonePoint : ControlPoint {};

// A point whose screen position and handles are already known to the view.
void Place(ControlPoint& point, Vec3 screen, Vec3 inHandle, Vec3 outHandle) {
    PointCacheRecord& record = point.Caches();
    record.screenPosition = screen;
    record.inHandleScreen = inHandle;
    record.outHandleScreen = outHandle;
    record.screenStamp = 0;
    point.flags |= CP_SCREEN_CACHE_BITS;
}

// The lines' end points as written: b then a per line.
std::vector<Vec3> LineEnds(const D3DDisplayList& list) {
    std::vector<Vec3> ends;
    const auto& node = *list.CurrentNode();
    for (int i = 0; i < node.vertexCount; ++i)
        ends.push_back({FloatAt(node.buffer, i * 32), FloatAt(node.buffer, i * 32 + 4),
                        FloatAt(node.buffer, i * 32 + 8)});
    return ends;
}

struct Segment : testing::Test {
    Segment() {
        p.next = &q;
        q.prev = &p;
    }
    ListView view{64, 64};
    LonePoint p, q;
};

TEST_F(Segment, AStraightShortSegmentIsTwoHalvesMeetingAtTheMidpoint) {
    // A control polygon folded back on its chord: no step estimate.
    Place(p, {10, 10, -50}, {12, 10, -50}, {10, 10, -50});
    Place(q, {14, 10, -50}, {14, 10, -50}, {10, 10, -50});
    auto list = view.NewList();
    list->BeginLines();
    list->DrawSplineSegment(&p, false);
    const auto ends = LineEnds(*list);
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_FLOAT_EQ(ends[0].x, 12); // the first line, from P to the midpoint, b first
    EXPECT_FLOAT_EQ(ends[1].x, 10);
    EXPECT_FLOAT_EQ(ends[2].x, 14);
    EXPECT_FLOAT_EQ(ends[3].x, 12);
}

// The segment is the curve of the handles that face each other: the point's handle toward its
// next point and the next point's handle back toward it. On a straight two-point spline both
// sit on the chord, and the handles facing away must not bend the line drawn.
TEST_F(Segment, ASegmentIsTheCurveOfTheHandlesFacingEachOther) {
    Place(p, {10, 40, -50}, {20, 40, -50}, {0, 52, -50});
    Place(q, {40, 40, -50}, {55, 25, -50}, {30, 40, -50});
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed steps" : "estimated steps");
        auto list = view.NewList();
        list->BeginLines();
        list->DrawSplineSegment(&p, fixed);
        const auto ends = LineEnds(*list);
        ASSERT_GE(ends.size(), 4u);
        for (const Vec3& end : ends) {
            EXPECT_NEAR(end.y, 40, 1e-3f);
            EXPECT_GE(end.x, 10 - 1e-3f);
            EXPECT_LE(end.x, 40 + 1e-3f);
        }
    }
}

TEST_F(Segment, FixedStepsComeFromTheSubdivisionsOption) {
    Place(p, {10, 40, -50}, {20, 10, -50}, {10, 40, -50});
    Place(q, {50, 40, -50}, {50, 40, -50}, {40, 10, -50});
    InteractiveRenderOptions.Subdivisions = 4;
    auto list = view.NewList();
    list->BeginLines();
    list->DrawSplineSegment(&p, true);
    const auto ends = LineEnds(*list);
    ASSERT_EQ(ends.size(), 8u);
    // The cubic runs from Q to P.
    EXPECT_FLOAT_EQ(ends[1].x, 50);
    EXPECT_NEAR(ends[6].x, 10, 1e-4f);
    InteractiveRenderOptions.Subdivisions = 2;
}

TEST_F(Segment, ASegmentOutsideTheViewOrWithoutANextPointDrawsNothing) {
    Place(p, {-10, 10, -50}, {-20, 10, -50}, {-10, 10, -50});
    Place(q, {-40, 30, -50}, {-40, 30, -50}, {-30, 30, -50});
    auto list = view.NewList();
    list->BeginLines();
    list->DrawSplineSegment(&p, false);
    list->DrawSplineSegment(&q, false);
    list->DrawSegmentChord(&q);
    EXPECT_EQ(list->CurrentNode()->vertexCount, 0);
    Place(q, {40, 30, -50}, {40, 30, -50}, {30, 30, -50});
    list->DrawSegmentChord(&p);
    EXPECT_EQ(list->CurrentNode()->vertexCount, 2);
}

TEST_F(Segment, AHalfSegmentDrawsOnlyTheStepsNextToItsPoint) {
    Place(p, {10, 40, -50}, {20, 10, -50}, {10, 40, -50});
    Place(q, {50, 40, -50}, {50, 40, -50}, {40, 10, -50});
    auto whole = view.NewList();
    whole->BeginLines();
    whole->DrawSplineSegmentHalf(&p, false);
    auto half = view.NewList();
    half->BeginLines();
    half->DrawSplineSegmentHalf(&p, true);
    const auto all = LineEnds(*whole), near = LineEnds(*half);
    ASSERT_EQ(all.size() % 4, 0u);
    ASSERT_EQ(near.size(), all.size() / 2);
    EXPECT_NEAR(near[near.size() - 2].x, 10, 1e-4f); // the last line ends at P
    for (const Vec3& end : near)
        EXPECT_LE(end.x, 30.01f);
}

TEST_F(Segment, AnEndBehindTheCameraStepsTheCurveInViewSpaceInsideTheView) {
    view.view.focalFactor = -1;
    view.view.SetScale(10);
    view.view.windowCenterX = view.view.windowCenterY = 32;
    Place(p, {32, 32, -2}, {36, 30, -1.8f}, {32, 32, -2});
    Place(q, {1, 1, -0.2f}, {1, 1, -0.2f}, {1, 1, -0.2f});
    auto list = view.NewList();
    list->BeginLines();
    list->DrawSplineSegment(&p, false);
    const auto ends = LineEnds(*list);
    EXPECT_GT(ends.size(), 0u);
    EXPECT_LE(ends.size(), 40u);
    for (const Vec3& end : ends) {
        EXPECT_GE(end.x, 0);
        EXPECT_LE(end.x, 63);
        EXPECT_GE(end.y, 0);
        EXPECT_LE(end.y, 63);
    }
    Place(p, {32, 32, -0.5f}, {36, 30, -0.5f}, {32, 32, -0.5f});
    auto behind = view.NewList();
    behind->BeginLines();
    behind->DrawSplineSegment(&p, false);
    EXPECT_EQ(behind->CurrentNode()->vertexCount, 0);
}

} // namespace

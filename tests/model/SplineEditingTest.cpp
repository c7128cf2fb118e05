// Spline edits: inserting, unlinking, deleting and reversing points of open and closed
// splines, hooks on reversed segments, and identifiers.
#include "ModelTestSupport.h"

#include "model/SplineEditing.h"

namespace {

TEST(SplineEditing, InsertIntoEmptyAndOpenSplines) {
    TestModel fixture;
    FigureCache& model = fixture.Model();
    model.greatestCPID = 7;
    ControlPoint* lone = model.InsertCPAfter(nullptr, {1, 2, 3}, false);
    ASSERT_TRUE(lone);
    EXPECT_TRUE(lone->flags & CP_SMOOTH);
    EXPECT_TRUE(lone->bias1.Equals(kNeutralBias) && lone->bias2.Equals(kNeutralBias));
    EXPECT_EQ(lone->prev, nullptr);
    EXPECT_EQ(lone->next, nullptr);
    EXPECT_EQ(lone->positionOwner, lone);
    EXPECT_EQ(lone->cpid, 8u);
    EXPECT_EQ(model.greatestCPID, 8u);
    EXPECT_TRUE(lone->position.Equals({1, 2, 3}));

    // A point inserted in the middle copies its predecessor's smoothness and bias triples;
    // one that keeps its identifier takes none.
    lone->flags &= ~CP_SMOOTH;
    lone->bias2 = Vec3(10, 0, 1);
    ControlPoint* end = model.InsertCPAfter(lone, {9, 9, 9}, false);
    ControlPoint* middle = model.InsertCPAfter(lone, {5, 5, 5}, true);
    EXPECT_EQ(middle->cpid, 0u);
    EXPECT_EQ(model.greatestCPID, 9u);
    EXPECT_FALSE(middle->flags & CP_SMOOTH);
    EXPECT_TRUE(middle->bias2.Equals({10, 0, 1}));
    EXPECT_EQ(lone->next, middle);
    EXPECT_EQ(middle->prev, lone);
    EXPECT_EQ(middle->next, end);
    EXPECT_EQ(end->prev, middle);
    EXPECT_EQ(middle->serial, end->serial + 1);
    for (ControlPoint* point : {lone, middle, end})
        DeleteControlPoint(point);
}

TEST(SplineEditing, InsertAtTheLoopEndAndAtTheStartOfAClosedSpline) {
    TestModel fixture;
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    ListNode* node = fixture.NodeOf(ring[0]);

    ControlPoint* after = fixture.Model().InsertCPAfter(ring[2], {0, 1, 0}, false);
    EXPECT_FALSE(ring[2]->flags & CP_LOOP_END);
    EXPECT_TRUE(after->flags & CP_LOOP_END);
    EXPECT_EQ(after->next, ring[0]);
    EXPECT_EQ(ring[0]->prev, after);
    EXPECT_EQ(SplinePoints(node).size(), 4u);

    ControlPoint* start = fixture.Model().InsertCPAtSplineStart(node, ring[0], {-1, 0, 0}, false);
    EXPECT_EQ(node->item, start);
    EXPECT_EQ(start->prev, after);
    EXPECT_EQ(after->next, start);
    EXPECT_EQ(start->next, ring[0]);
    EXPECT_EQ(ring[0]->prev, start);
    EXPECT_EQ(start->positionOwner, start);
    std::vector<ControlPoint*> walk = SplinePoints(node);
    EXPECT_EQ(walk.size(), 5u);
    EXPECT_EQ(walk.back(), after);
}

TEST(SplineEditing, UnlinkKeepsTheSplineAndStackWhole) {
    TestModel fixture;
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    auto other = fixture.AddSpline({{0, 0, 0}, {-1, 0, 0}});
    ListNode* node = fixture.NodeOf(ring[0]);
    Stack({ring[0], other[0]});

    // The first point: the node moves on, the ring closes over the gap, the stack gets a new
    // head.
    UnlinkCPFromSpline(node, ring[0]);
    EXPECT_EQ(node->item, ring[1]);
    EXPECT_EQ(ring[1]->prev, ring[3]);
    EXPECT_EQ(ring[3]->next, ring[1]);
    EXPECT_EQ(other[0]->stackPrev, nullptr);
    EXPECT_EQ(other[0]->positionOwner, other[0]);

    // The loop-closing point: its predecessor closes the loop now.
    UnlinkCPFromSpline(node, ring[3]);
    EXPECT_TRUE(ring[2]->flags & CP_LOOP_END);
    EXPECT_EQ(ring[2]->next, ring[1]);
    EXPECT_EQ(ring[1]->prev, ring[2]);
    EXPECT_EQ(SplinePoints(node), (std::vector<ControlPoint*>{ring[1], ring[2]}));
    EXPECT_EQ(fixture.segment->CountCPs(), 4);
}

TEST(SplineEditing, DeletingAClosedSplineFromAnyPointStopsAtItsLoopEnd) {
    TestModel fixture;
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    auto crossing = fixture.AddSpline({{1, 0, 0}, {2, 0, 0}});
    Stack({ring[1], crossing[0]});

    DeleteSplineCPs(ring[1]);
    // The first point was before the start of the walk and stays, now alone.
    EXPECT_EQ(fixture.segment->CountCPs(), 3);
    EXPECT_EQ(ring[0]->next, ring[0]);
    EXPECT_TRUE(ring[0]->flags & CP_LOOP_END);
    // The crossing spline's point left the deleted stack and heads its own.
    EXPECT_EQ(crossing[0]->stackPrev, nullptr);
    EXPECT_EQ(crossing[0]->positionOwner, crossing[0]);
}

TEST(SplineEditing, ReverseOpenAndClosedSplines) {
    TestModel fixture;
    auto line = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ListNode* lineNode = fixture.NodeOf(line[0]);
    line[1]->bias1 = Vec3(10, 20, 2);
    line[1]->bias2 = Vec3(30, 40, 3);
    ReverseSpline(lineNode);
    EXPECT_EQ(SplinePoints(lineNode), (std::vector<ControlPoint*>{line[2], line[1], line[0]}));
    EXPECT_EQ(line[2]->prev, nullptr);
    EXPECT_EQ(line[0]->next, nullptr);
    EXPECT_TRUE(line[1]->bias1.Equals({-30, -40, 3}));
    EXPECT_TRUE(line[1]->bias2.Equals({-10, -20, 2}));

    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    ListNode* ringNode = fixture.NodeOf(ring[0]);
    ReverseSpline(ringNode);
    EXPECT_EQ(ringNode->item, ring[2]);
    EXPECT_EQ(SplinePoints(ringNode), (std::vector<ControlPoint*>{ring[2], ring[1], ring[0]}));
    EXPECT_TRUE(ring[0]->flags & CP_LOOP_END);
    EXPECT_FALSE(ring[2]->flags & CP_LOOP_END);
    EXPECT_EQ(ring[0]->next, ring[2]);
    EXPECT_EQ(ring[2]->prev, ring[0]);
}

TEST(SplineEditing, ReversedTangentsPointTheOtherWay) {
    TestModel fixture;
    auto line = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ExpectNear(*line[1]->GetInTangent(), {-1, 0, 0});
    ReverseSpline(fixture.NodeOf(line[0]));
    ExpectNear(*line[1]->GetInTangent(), {1, 0, 0});
    ExpectNear(*line[1]->GetOutTangent(), {1, 0, 0});
}

TEST(SplineEditing, HooksMoveToTheReversedSegment) {
    TestModel fixture;
    auto host = fixture.AddSpline({{0, 0, 0}, {4, 0, 0}});
    auto first = fixture.AddSpline({{1, 0, 0}, {1, 3, 0}});
    auto second = fixture.AddSpline({{2, 0, 0}, {2, 3, 0}});
    HookControlPoint* quarter = ConvertToHook(first[0], 0.25f);
    HookControlPoint* half = ConvertToHook(second[0], 0.5f);
    ASSERT_TRUE(quarter && half);
    Stack({host[0], quarter, half});
    ASSERT_TRUE(host[0]->flags & CP_HOSTS_HOOKS);
    const Vec3 quarterSpot = *quarter->GetWorldPosition();
    const Vec3 halfSpot = *half->GetWorldPosition();
    ExpectNear(halfSpot, {2, 0, 0});
    // The ends' handles lie at a sixth of the segment, so a quarter of the parameter is short
    // of a quarter of the length.
    ExpectNear(quarterSpot, {0.8125f, 0, 0});

    ReverseSpline(fixture.NodeOf(host[0]));
    // The segment from host[0] to host[1] now runs from host[1] to host[0].
    EXPECT_EQ(host[0]->stackNext, nullptr);
    EXPECT_FALSE(host[0]->flags & CP_HOSTS_HOOKS);
    EXPECT_EQ(host[1]->stackNext, half);
    EXPECT_EQ(half->stackNext, quarter);
    EXPECT_EQ(quarter->stackNext, nullptr);
    EXPECT_EQ(half->stackPrev, host[1]);
    EXPECT_EQ(quarter->stackPrev, half);
    EXPECT_EQ(half->hookParameter, 0.5f);
    EXPECT_EQ(quarter->hookParameter, 0.75f);
    EXPECT_TRUE(host[1]->flags & CP_HOSTS_HOOKS);
    EXPECT_EQ(host[1]->positionOwner, host[1]);
    // Placed on the reversed curve, the hooks keep their spots.
    ExpectNear(*quarter->GetWorldPosition(), quarterSpot);
    ExpectNear(*half->GetWorldPosition(), halfSpot);
}

TEST(SplineEditing, HooksOnBothSegmentsAroundTheFirstPointOfARingStayInTheirStacks) {
    TestModel fixture;
    // a -> b -> c -> a; hooks on the first segment (hosted by a) and on the closing one
    // (hosted by c), so that the runs trade hosts across the ring's seam.
    auto ring = fixture.AddSpline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, true);
    auto first = fixture.AddSpline({{1, 0, 0}, {1, -3, 0}});
    auto closing = fixture.AddSpline({{2, 2, 0}, {-1, 3, 0}});
    HookControlPoint* onFirst = ConvertToHook(first[0], 0.25f);
    HookControlPoint* onClosing = ConvertToHook(closing[0], 0.5f);
    ASSERT_TRUE(onFirst && onClosing);
    Stack({ring[0], onFirst});
    Stack({ring[2], onClosing});

    ReverseSpline(fixture.NodeOf(ring[0]));
    // a -> b now runs b -> a, and c -> a runs a -> c.
    EXPECT_EQ(ring[1]->stackNext, onFirst);
    EXPECT_EQ(onFirst->stackPrev, ring[1]);
    EXPECT_EQ(onFirst->stackNext, nullptr);
    EXPECT_EQ(onFirst->hookParameter, 0.75f);
    EXPECT_EQ(ring[0]->stackNext, onClosing);
    EXPECT_EQ(onClosing->stackPrev, ring[0]);
    EXPECT_EQ(onClosing->stackNext, nullptr);
    EXPECT_EQ(onClosing->hookParameter, 0.5f);
    EXPECT_EQ(ring[2]->stackNext, nullptr);
    EXPECT_TRUE(ring[0]->flags & CP_HOSTS_HOOKS);
    EXPECT_TRUE(ring[1]->flags & CP_HOSTS_HOOKS);
    EXPECT_FALSE(ring[2]->flags & CP_HOSTS_HOOKS);
}

TEST(SplineEditing, AHookUnderItsOwnSplineNeighbourStaysPutWhenReversed) {
    // A damaged file can stack a spline's hook end under the point before it on the same
    // spline: the segment the hook lies on would then start at the hook itself.
    TestModel fixture;
    auto spline = fixture.AddSpline({{0, 0, 0}, {4, 0, 0}});
    HookControlPoint* hook = ConvertToHook(spline[1], 0.5f);
    ASSERT_TRUE(hook);
    Stack({spline[0], hook});

    ReverseSpline(fixture.NodeOf(spline[0]));
    EXPECT_EQ(spline[0]->stackNext, hook);
    EXPECT_EQ(hook->stackPrev, spline[0]);
    EXPECT_EQ(hook->stackNext, nullptr);
    EXPECT_EQ(hook->StackHead(), spline[0]);
}

TEST(SplineEditing, IdentifiersAreGivenToMissingAndForeignPoints) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    const std::uint32_t ids[] = {0, 3, 11, 10, 50};
    for (int i = 0; i < 5; ++i)
        points[i]->cpid = ids[i];
    EXPECT_EQ(GetGreatestCPID(fixture.Model().splines), 50u);
    EXPECT_EQ(GetGreatestCPID(nullptr), 0u);

    std::uint32_t counter = 10;
    AssignMissingCPIDs(fixture.Model().splines, counter);
    const std::uint32_t expected[] = {11, 3, 12, 10, 13};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(points[i]->cpid, expected[i]) << i;
    EXPECT_EQ(counter, 13u);
}

TEST(SplineEditing, FindTheSplineOfAPoint) {
    TestModel fixture;
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    auto line = fixture.AddSpline({{5, 0, 0}, {6, 0, 0}});
    ListNode* splines = fixture.Model().splines;
    EXPECT_EQ(FindSplineOfControlPoint(splines, ring[2]), fixture.NodeOf(ring[0]));
    EXPECT_EQ(FindSplineOfControlPoint(splines, line[1]), fixture.NodeOf(line[0]));
    ControlPoint* loose = fixture.Model().InsertCPAfter(nullptr, {0, 0, 0}, false);
    EXPECT_EQ(FindSplineOfControlPoint(splines, loose), nullptr);
    DeleteControlPoint(loose);
}

} // namespace

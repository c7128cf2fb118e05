// What selecting by complement, by area and by connection takes in, and the current point's
// steps through its stack.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "model/ControlPointSelection.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <algorithm>

namespace {

// Builds small splines, fills a ListNode chain with one collecting function and copies it into a
// vector, so membership and size can be checked together: a point taken twice would show in the
// count. The fixture holds eight points in three splines, with loop[0] and line[1] in one stack.
// The stack steps need no list; each step's result is fed into the next and the visits are
// compared in order.
std::vector<ControlPoint*> ListedPoints(ListNode* list) {
    std::vector<ControlPoint*> points;
    for (ListNode* node = list; node; node = node->next)
        points.push_back(node->item);
    return points;
}

bool Holds(const std::vector<ControlPoint*>& points, ControlPoint* point) {
    return std::find(points.begin(), points.end(), point) != points.end();
}

// A closed triangle whose corner is stacked with the middle of an open line, and an open line
// apart from both.
class SelectionCollect : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        loop = fixture.AddSpline({{0, 0, 0}, {4, 0, 0}, {2, 3, 0}}, true);
        line = fixture.AddSpline({{-2, 0, 0}, {0, 0, 0}, {0, -3, 0}});
        apart = fixture.AddSpline({{10, 10, 0}, {12, 10, 0}});
        Stack({loop[0], line[1]});
    }
    void TearDown() override {
        // The flags come off before the nodes go, since the points are reached through the nodes.
        for (ListNode* node = list; node; node = node->next)
            node->item->flags &= ~CP_IN_LIST;
        // Ends with list null, so a test can call TearDown halfway and collect again into an empty
        // list.
        while (list)
            RemoveListNode(list, list);
    }

    TestModel fixture;
    std::vector<ControlPoint*> loop, line, apart;
    ListNode* list = nullptr;
};

TEST_F(SelectionCollect, ComplementWorksByWholeStacks) {
    line[1]->flags |= CP_IN_LIST; // one member of the stack selected
    apart[1]->flags |= CP_HIDDEN;
    CollectUnselectedStacks(fixture.Model(), list);
    // This point was left out of the list, so TearDown would not clear its flag, and the second
    // collection would again pass over its stack.
    line[1]->flags &= ~CP_IN_LIST;
    const std::vector<ControlPoint*> taken = ListedPoints(list);
    EXPECT_FALSE(Holds(taken, loop[0]));
    EXPECT_FALSE(Holds(taken, line[1]));
    EXPECT_FALSE(Holds(taken, apart[1]));
    // Eight points less the two stacked ones and the hidden one.
    EXPECT_EQ(taken.size(), 5u);
    // An unselected stack comes in whole.
    TearDown();
    apart[1]->flags &= ~CP_HIDDEN;
    CollectUnselectedStacks(fixture.Model(), list);
    EXPECT_EQ(ListedPoints(list).size(), 8u);
}

TEST_F(SelectionCollect, ConnectedReachesLoopsAndSharedStacks) {
    // The only seed is loop[1]. loop[0] is reached along the loop, its stack leads to line[1], and
    // from there the rest of the line follows.
    AddCPToList(list, loop[1], true);
    CollectConnectedPoints(fixture.Model(), list);
    const std::vector<ControlPoint*> taken = ListedPoints(list);
    for (ControlPoint* point : loop)
        EXPECT_TRUE(Holds(taken, point));
    for (ControlPoint* point : line)
        EXPECT_TRUE(Holds(taken, point));
    EXPECT_FALSE(Holds(taken, apart[0]));
    EXPECT_EQ(taken.size(), 6u);
}

TEST_F(SelectionCollect, RectangleIncludesItsBordersAndSkipsHiddenPoints) {
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Bone* bone = figure->FindByCache(fixture.segment);
    bone->matrix3 = IdentityMatrix();
    bone->matrix5 = TranslationMatrix(0, 0, -10);
    fixture.Model().BindFigure(figure);
    ModelRenderInfo view;
    // With this scale and centre a point (x, y) lands at (320 + 10x, 240 - 10y): (4, 0) at (360,
    // 240), (2, 3) at (340, 210).
    view.SetScale(10);
    view.windowCenterX = 320;
    view.windowCenterY = 240;
    loop[2]->flags |= CP_HIDDEN;
    // Corners in either order; (-2, 0), (4, 0) and (2, 3) lie on the left, right and top
    // borders.
    CollectPointsInRect(fixture.Model(), view, 360, 210, 300, 240, list);
    const std::vector<ControlPoint*> taken = ListedPoints(list);
    EXPECT_TRUE(Holds(taken, loop[0]));
    EXPECT_TRUE(Holds(taken, line[1]));
    EXPECT_TRUE(Holds(taken, loop[1]));
    EXPECT_TRUE(Holds(taken, line[0]));
    // It lies on the top border, so only CP_HIDDEN keeps it out, whereas line[2] lands at (320,
    // 270), below the rectangle.
    EXPECT_FALSE(Holds(taken, loop[2]));
    EXPECT_FALSE(Holds(taken, line[2]));
    EXPECT_EQ(taken.size(), 4u);
    EXPECT_TRUE(loop[1]->flags & CP_IN_LIST);
}

TEST(StackSteps, NextVisitsEachMemberInBothDirections) {
    FreshHost();
    TestModel fixture;
    std::vector<ControlPoint*> a = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    std::vector<ControlPoint*> b = fixture.AddSpline({{0, 1, 0}, {1, 0, 0}});
    std::vector<ControlPoint*> c = fixture.AddSpline({{0, 2, 0}, {1, 0, 0}});
    Stack({a[1], b[1], c[1]});
    StackStep step{a[1], 0};
    std::vector<std::pair<ControlPoint*, int>> visits;
    for (int i = 0; i < 6; ++i) {
        step = NextInStack(step.point, step.direction != 0);
        visits.push_back({step.point, step.direction});
    }
    // Three members times two directions: direction 1, then 0, then the next member, until the
    // sixth step is back at the starting state.
    const std::vector<std::pair<ControlPoint*, int>> expected = {{b[1], 1}, {b[1], 0}, {c[1], 1},
                                                                 {c[1], 0}, {a[1], 1}, {a[1], 0}};
    EXPECT_EQ(visits, expected);
    // Previous at the base of a stack stays on it.
    EXPECT_EQ(PreviousInStack(a[1], true).point, a[1]);
    EXPECT_EQ(PreviousInStack(a[1], true).direction, 0);
    // Away from the base, stepping back retraces the expected visits: before c[1] with direction 1
    // comes b[1], and before c[1] with direction 0 comes direction 1.
    EXPECT_EQ(PreviousInStack(c[1], true).point, b[1]);
    EXPECT_EQ(PreviousInStack(c[1], false).direction, 1);
}

} // namespace

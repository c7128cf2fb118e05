// Control-point lists and groups: membership and marks, the spline complement, and moving the
// listed points of a bound model.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "foundation/Angles.h"
#include "model/GroupObject.h"
#include "model/ModelLists.h"

namespace {

std::vector<ControlPoint*> Members(ListNode* list) {
    std::vector<ControlPoint*> members;
    for (; list; list = list->next)
        members.push_back(list->item);
    return members;
}

TEST(ControlPointLists, MembershipAndMarks) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ListNode* list = nullptr;
    EXPECT_EQ(AddCPToList(list, points[0], false), 1);
    EXPECT_EQ(AddCPToList(list, points[1], true), 1);
    EXPECT_FALSE(points[0]->flags & CP_IN_LIST);
    EXPECT_TRUE(points[1]->flags & CP_IN_LIST);
    // A member is not added twice; the mark flag only marks it.
    EXPECT_EQ(AddCPToList(list, points[0], true), 1);
    EXPECT_EQ(Members(list), (std::vector<ControlPoint*>{points[0], points[1]}));
    EXPECT_TRUE(points[0]->flags & CP_IN_LIST);
    EXPECT_TRUE(points[0]->IsInList(list));
    EXPECT_FALSE(points[2]->IsInList(list));

    // Removing a point that is not a member leaves its mark alone.
    points[2]->flags |= CP_IN_LIST;
    RemoveCPFromList(list, points[2]);
    EXPECT_TRUE(points[2]->flags & CP_IN_LIST);
    RemoveCPFromList(list, points[0]);
    EXPECT_FALSE(points[0]->flags & CP_IN_LIST);
    EXPECT_EQ(Members(list), (std::vector<ControlPoint*>{points[1]}));

    // Prepending takes no membership test; freeing leaves the marks.
    EXPECT_EQ(PrependCPNode(list, points[1]), 1);
    EXPECT_EQ(PrependCPNode(list, points[2]), 1);
    EXPECT_EQ(Members(list), (std::vector<ControlPoint*>{points[2], points[1], points[1]}));
    RemoveListNode(list, list->next);
    EXPECT_EQ(Members(list), (std::vector<ControlPoint*>{points[2], points[1]}));
    FreeCPList(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(points[1]->flags & CP_IN_LIST);
}

TEST(ControlPointLists, ComplementingAClosedSpline) {
    TestModel fixture;
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    auto crossing = fixture.AddSpline({{1, 1, 0}, {2, 2, 0}});
    Stack({crossing[0], ring[2]});
    // The spot of ring[2] is selected through the crossing spline's point.
    ListNode* list = nullptr;
    AddCPToList(list, crossing[0], false);
    ComplementSplineSelection(fixture.Model().splines, ring[0], list);
    EXPECT_EQ(Members(list), (std::vector<ControlPoint*>{ring[0], ring[1], ring[3]}));
    for (ControlPoint* point : {ring[0], ring[1], ring[3]})
        EXPECT_TRUE(point->flags & CP_IN_LIST);
    EXPECT_FALSE(crossing[0]->flags & CP_IN_LIST);

    // Hidden points are neither added nor removed.
    ring[3]->flags |= CP_HIDDEN;
    ring[1]->flags |= CP_HIDDEN;
    ComplementSplineSelection(fixture.Model().splines, ring[2], list);
    EXPECT_EQ(Members(list), (std::vector<ControlPoint*>{ring[1], ring[3], ring[2]}));
    FreeCPList(list);
}

TEST(ControlPointLists, TranslatingMovesEveryStackOnce) {
    FreshHost();
    TestModel fixture;
    auto a = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    auto b = fixture.AddSpline({{0, 0, 0}, {0, 1, 0}});
    Stack({a[0], b[0]});
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    // The offset is turned into the segment's frame: a quarter turn about z.
    figure->FindByCache(fixture.segment)->matrix4 = RotationZ(kPi / 2);

    ListNode* list = nullptr;
    AddCPToList(list, b[0], true);
    AddCPToList(list, a[0], true);
    AddCPToList(list, a[1], true);
    TranslateCPList(list, {1, 0, 0});
    ExpectNear(a[0]->position, {0, 1, 0});
    ExpectNear(b[0]->position, {0, 1, 0});
    ExpectNear(a[1]->position, {1, 1, 0});
    ExpectNear(b[1]->position, {0, 1, 0});

    // Without a bound instance, or without points, nothing moves.
    TestModel unplaced;
    auto loose = unplaced.AddSpline({{3, 3, 3}});
    ListNode* other = nullptr;
    AddCPToList(other, loose[0], false);
    TranslateCPList(other, {1, 0, 0});
    EXPECT_TRUE(loose[0]->position.Equals({3, 3, 3}));
    TranslateCPList(nullptr, {1, 0, 0});
    FreeCPList(list);
    FreeCPList(other);
}

TEST(ControlPointLists, GroupsOwnTheirNodesNotTheirPoints) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    GroupObject* group = new GroupObject;
    fixture.Model().AppendChild(group);
    EXPECT_EQ(group->GetTypeId(), 6);
    EXPECT_FALSE(group->DeselectBeforeDelete());
    EXPECT_EQ(group->options, 0u);
    EXPECT_EQ(group->surfaceAttributes, nullptr);
    ExpectNear(group->transform.TransformPoint({1, 2, 3}), {1, 2, 3});
    AddCPToList(group->controlPoints, points[0], false);
    AddCPToList(group->controlPoints, points[1], false);
    std::uint32_t stamp = points[0]->worldStamp;
    group->InvalidateCPs(0);
    EXPECT_LT(points[0]->worldStamp, stamp);
    delete group;
    EXPECT_EQ(fixture.Model().CountCPs(), 2);
}

} // namespace

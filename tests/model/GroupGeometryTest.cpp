// A control-point group's frame: its box, and scaling, turning, flipping and snapping its
// points about the pivot.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "foundation/Angles.h"
#include "model/GroupObject.h"

namespace {

// Builds small models with a few splines, puts some of their points in a group and checks what the
// group's operations do to them. The group's transform sets the pivot and axes: bounds are
// measured in that frame, and scaling, turning and flipping act about it. Stacked points share one
// position, so several tests check points that the group doesn't list. Expected values are worked
// out by hand from short coordinates.
GroupObject* NewGroupOf(TestModel& fixture, std::initializer_list<ControlPoint*> members) {
    auto* group = new GroupObject;
    fixture.Model().AppendChild(group);
    for (ControlPoint* member : members)
        AddCPToList(group->controlPoints, member, true);
    return group;
}

// The translation sits in the w column of the three rows, and the rest stays the identity.
Matrix34 GroupTranslation(const Vec3& pivot) {
    Matrix34 matrix = IdentityMatrix();
    matrix.row[0].w = pivot.x;
    matrix.row[1].w = pivot.y;
    matrix.row[2].w = pivot.z;
    return matrix;
}

TEST(GroupGeometry, BoxCornersArePaddedByFourPixelsInTheGroupFrame) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {2, 1, 0}, {1, 3, -1}});
    GroupObject* group = NewGroupOf(fixture, {points[0], points[1], points[2]});
    Vec3 min, max;
    group->GetLocalBounds(min, max);
    ExpectNear(min, {0, 0, -1});
    ExpectNear(max, {2, 3, 0});

    // 4 window units per world unit: one unit of padding.
    Vec3 corners[8];
    group->GetBoxCorners(4, corners);
    // Corners 0 to 3 lie at the largest x and 4 to 7 at the smallest. Corner 0 is max + 1 and
    // corner 6, opposite it, is min - 1.
    const Vec3 expected[8] = {{3, 4, 1},  {3, 4, -2},  {3, -1, -2},  {3, -1, 1},
                              {-1, 4, 1}, {-1, 4, -2}, {-1, -1, -2}, {-1, -1, 1}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(corners[i], expected[i]);
    }

    // A turned and moved frame: the extent is measured along the group's axes and the corners
    // come back into world space.
    group->transform = MultiplyMatrix(GroupTranslation({10, 0, 0}), RotationZ(kPi / 2));
    group->GetLocalBounds(min, max);
    // In the group's frame a world point (x, y) becomes (y, 10 - x), so (0, 0) goes to (0, 10) and
    // (2, 1) to (1, 8).
    ExpectNear(min, {0, 8, -1}, 1e-4f);
    ExpectNear(max, {3, 10, 0}, 1e-4f);
    group->GetBoxCorners(4, corners);
    // Corner 0 is (4, 11, 1) in the frame; the quarter turn makes it (-11, 4, 1), and the move
    // adds 10 to x.
    ExpectNear(corners[0], {10 - 11, 4, 1}, 1e-4f);
    ExpectNear(corners[6], {10 - 7, -1, -2}, 1e-4f);
}

TEST(GroupGeometry, AnEmptyGroupIsTheMarginAlone) {
    TestModel fixture;
    GroupObject* group = NewGroupOf(fixture, {});
    group->transform = GroupTranslation({5, 5, 5});
    // Starts from values other than zero, to show that an empty group sets its bounds and doesn't
    // leave them as they were.
    Vec3 min(9, 9, 9), max(9, 9, 9);
    group->GetLocalBounds(min, max);
    EXPECT_TRUE(min.Equals({0, 0, 0}));
    EXPECT_TRUE(max.Equals({0, 0, 0}));
    Vec3 corners[8];
    group->GetBoxCorners(2, corners);
    // With no points, only the margin is left: 4 pixels / 2 = 2 units each way from the pivot at
    // 5.
    ExpectNear(corners[0], {7, 7, 7});
    ExpectNear(corners[6], {3, 3, 3});
    // With no first point to take a bone from, both calls must simply return.
    group->ScaleCPs({2, 2, 2});
    group->RotateCPs(RotationX(1));
}

TEST(GroupGeometry, PointsOnOtherBonesMoveThroughTheFirstPointsBone) {
    FreshHost();
    TestModel fixture;
    SegmentCache* other = fixture.AddSegment("Other");
    auto points = fixture.AddSpline({{1, 0, 0}, {1, 0, 0}});
    other->AssignCP(points[1]);
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Bone* first = figure->FindByCache(fixture.segment);
    // matrix3 and matrix4 undo each other here, as the way out to world space and back.
    first->matrix3 = GroupTranslation({10, 0, 0});
    first->matrix4 = GroupTranslation({-10, 0, 0});
    Bone* second = figure->FindByCache(other);
    second->matrix3 = GroupTranslation({0, 50, 0});
    second->matrix4 = GroupTranslation({0, -50, 0});

    GroupObject* group = NewGroupOf(fixture, {points[0], points[1]});
    // Doubling about the world origin seen through the first bone: 2 (p + 10) - 10.
    group->ScaleCPs({2, 2, 2});
    ExpectNear(points[0]->position, {12, 0, 0});
    // Through its own bone this point would land at (2, 50, 0). Ending beside the first point
    // shows that one bone serves the whole group.
    ExpectNear(points[1]->position, {12, 0, 0});
}

TEST(GroupGeometry, AStackMovesOnceAndEveryMemberFollows) {
    TestModel fixture;
    auto a = fixture.AddSpline({{2, 0, 0}, {4, 0, 0}});
    auto b = fixture.AddSpline({{2, 0, 0}, {2, 2, 0}});
    auto c = fixture.AddSpline({{2, 0, 0}});
    Stack({a[0], b[0], c[0]});
    // Lists two members of the same stack and leaves out c[0], so a stack moved once per listed
    // member or a member left behind would both show.
    GroupObject* group = NewGroupOf(fixture, {b[0], a[0], a[1]});
    group->transform = GroupTranslation({1, 0, 0});

    // About x = 1, 2 becomes 1 + 1 * 3 = 4. Scaling the stack a second time would take it to 10.
    group->ScaleCPs({3, 1, 1});
    for (ControlPoint* member : {a[0], b[0], c[0]})
        ExpectNear(member->position, {4, 0, 0});
    ExpectNear(a[1]->position, {10, 0, 0});
    // b[1] isn't in the group, so it stays although its spline neighbour moved.
    ExpectNear(b[1]->position, {2, 2, 0});

    // A quarter turn about the pivot's z axis.
    group->RotateCPs(RotationZ(kPi / 2));
    for (ControlPoint* member : {a[0], b[0], c[0]})
        ExpectNear(member->position, {1, 3, 0}, 1e-5f);
    ExpectNear(a[1]->position, {1, 9, 0}, 1e-5f);
}

TEST(GroupGeometry, FlippingTwiceRestoresPositionsAndAlphas) {
    TestModel fixture;
    auto points = fixture.AddSpline({{3, 1, 2}, {-1, 4, 0}});
    points[0]->bias1 = Vec3(20, 5, 1.5f);
    points[0]->bias2 = Vec3(-10, 0, 1);
    GroupObject* group = NewGroupOf(fixture, {points[0], points[1]});
    group->transform = GroupTranslation({1, 0, 0});
    // Building the model may have marked it, so the mark is cleared to show that the flip sets it.
    fixture.Model().SetModifiedState(false);

    group->FlipCPs({-1, 1, 1});
    // Mirrored about the pivot at x = 1, 3 becomes 1 - 2 = -1. The biases change sign in their
    // first component only and don't depend on the pivot.
    ExpectNear(points[0]->position, {-1, 1, 2});
    ExpectNear(points[1]->position, {3, 4, 0});
    ExpectNear(points[0]->bias1, {-20, 5, 1.5f});
    ExpectNear(points[0]->bias2, {10, 0, 1});
    EXPECT_TRUE(fixture.Model().IsModified());

    group->FlipCPs({-1, 1, 1});
    ExpectNear(points[0]->position, {3, 1, 2});
    ExpectNear(points[1]->position, {-1, 4, 0});
    ExpectNear(points[0]->bias1, {20, 5, 1.5f});
    ExpectNear(points[0]->bias2, {-10, 0, 1});

    group->FlipCPs({1, 1, -1});
    ExpectNear(points[0]->position, {3, 1, -2});
}

TEST(GroupGeometry, SnappingGoesToTheNearestMultipleHalfwayTowardZero) {
    TestModel fixture;
    auto a = fixture.AddSpline({{7.4f, 7.6f, -7.6f}, {2.5f, -2.5f, 12.5f}});
    auto b = fixture.AddSpline({{7.4f, 7.6f, -7.6f}});
    Stack({a[0], b[0]});
    GroupObject* group = NewGroupOf(fixture, {a[0], a[1]});
    fixture.Model().SetModifiedState(false);

    // A grid of zero or less has no multiples to snap to, so the call answers false and moves
    // nothing.
    EXPECT_FALSE(group->SnapCPsToGrid(0));
    EXPECT_FALSE(group->SnapCPsToGrid(-5));
    ExpectNear(a[0]->position, {7.4f, 7.6f, -7.6f});

    EXPECT_TRUE(group->SnapCPsToGrid(5));
    // The midpoint between 5 and 10 is 7.5, so 7.4 goes down and 7.6 up. b[0] follows through its
    // stack, though it isn't in the group.
    ExpectNear(a[0]->position, {5, 10, -10});
    ExpectNear(b[0]->position, {5, 10, -10});
    // Exact halves go toward zero: 2.5 and -2.5 both give 0, and 12.5 gives 10.
    ExpectNear(a[1]->position, {0, 0, 10});
    // Unlike FlipCPs, snapping leaves the model unmarked even when it answers true, so a caller
    // can't rely on it for the mark.
    EXPECT_FALSE(fixture.Model().IsModified());
}

} // namespace

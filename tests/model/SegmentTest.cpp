// Segment definitions: bounds, fitting a bone to its points, owning points, border lists,
// boolean cutters and the links that go when a segment goes.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "model/Bone.h"
#include "model/SplineEditing.h"

namespace {

// Checks what a segment derives from its bone line and its control points, and how it keeps
// points, segments and placed figures consistent. Most tests start from a TestModel, whose
// AddSpline hands new points to the fixture's own segment; AssignCP then moves some of them
// elsewhere. Derived data is refreshed by explicit calls, so Recompute, UpdateSegmentBorders or
// UpdateHasBooleans comes between a change and the checks on it. Tests that need a Bone or Segment
// instance place the model in a Chor and look the instance up by its cache; the instances work on
// the same control points as the model.
TEST(Segment, BoundsOfABoneWithoutPoints) {
    Owned<SegmentCache> segment(new SegmentCache);
    segment->end = Vec3(0, 0, 10);
    segment->ResetRollHandle();
    Bone::ComputeBaseOrientation(*segment);
    segment->Recompute();
    Vec3 corners[8];
    MakeBoxCorners({-0.6f, -0.6f, 0}, {0.6f, 0.6f, 10}, corners);
    // baseMatrix takes model space to bone space, so its inverse brings the expected corners back
    // to the model space in which the bounds are kept.
    Matrix34 modelFromBone = segment->baseMatrix.InverseRigid();
    for (int i = 0; i < 8; ++i)
        ExpectNear(segment->bounds[i], modelFromBone.TransformPoint(corners[i]));
}

// The box is the union of the bone's own box and the points. Here x runs from the bone's -0.6 to
// the point at 5, y from the point at -3 to the bone's 0.6, and z from the pivot at 0 to the point
// at 12.
TEST(Segment, BoundsCoverTheBoneAndItsPoints) {
    TestModel fixture;
    SegmentCache* segment = fixture.segment;
    segment->end = Vec3(0, 0, 10);
    segment->ResetRollHandle();
    Bone::ComputeBaseOrientation(*segment);
    fixture.AddSpline({{5, 0, 2}, {0, -3, 12}});
    segment->Recompute();
    Vec3 min, max;
    BoxOf(segment->bounds, min, max);
    ExpectNear(min, {-0.6f, -3, 0});
    ExpectNear(max, {5, 0.6f, 12});

    // A zero-length bone is boxed in model space.
    segment->end = segment->pivot;
    segment->Recompute();
    BoxOf(segment->bounds, min, max);
    // The 0.6 margin is gone with the bone's length, but the pivot still counts: the lowest point
    // has z 2, so the 0 comes from the pivot.
    ExpectNear(min, {0, -3, 0});
    ExpectNear(max, {5, 0, 12});
}

TEST(Segment, FittingABoneToItsPoints) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        Vec3 pivot, end;
    };
    // The bone runs along the longest side of the points' box, centred on the other two axes. Its
    // pivot is the end nearer the origin: x from -5 to 1 has its centre at -2, so the pivot goes
    // to 1 and the end to -5.
    const Case cases[] = {
        {"along x, centre on the negative side", {{-5, 0, 0}, {1, 0, 0}}, {1, 0, 0}, {-5, 0, 0}},
        {"along x, positive side", {{-1, 0, 0}, {5, 0, 0}}, {-1, 0, 0}, {5, 0, 0}},
        {"tallest along y", {{0, 0, 0}, {1, 8, 2}}, {0.5f, 0, 1}, {0.5f, 8, 1}},
        {"y and z tie: z", {{0, 0, 0}, {0, 4, 4}}, {0, 2, 0}, {0, 2, 4}},
        {"z beyond x", {{0, 0, 0}, {1, 0, 3}}, {0.5f, 0, 0}, {0.5f, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestModel fixture;
        // Each point becomes a spline of its own, since only the positions matter to the fit.
        for (const Vec3& point : c.points)
            fixture.AddSpline({point});
        fixture.segment->FitBoneToCPs();
        ExpectNear(fixture.segment->pivot, c.pivot);
        ExpectNear(fixture.segment->end, c.end);
        Vec3 offset = fixture.segment->rollHandle - fixture.segment->pivot;
        // The roll handle is placed anew at 0.4 of the bone's length from the pivot, 2.4 for the
        // bones of length 6.
        EXPECT_NEAR(offset.Length(), 0.4f * (c.end - c.pivot).Length(), 1e-4f);
        ExpectNear(fixture.segment->baseMatrix.TransformPoint(fixture.segment->pivot), {0, 0, 0});
    }

    // A single spot: a bone of zero length gets an end above its pivot.
    TestModel spot;
    spot.AddSpline({{2, 2, 2}});
    spot.segment->pivot = Vec3(7, 7, 7);
    spot.segment->end = Vec3(7, 7, 7);
    spot.segment->FitBoneToCPs();
    // The pivot does not move to the point at (2, 2, 2); only the end changes, to 10 above the
    // pivot along y.
    EXPECT_TRUE(spot.segment->end.Equals({7, 17, 7}));

    // No points: the bone stays where it was.
    TestModel empty;
    empty.segment->end = Vec3(0, 0, 10);
    empty.segment->FitBoneToCPs();
    EXPECT_TRUE(empty.segment->pivot.Equals({0, 0, 0}));
    EXPECT_TRUE(empty.segment->end.Equals({0, 0, 10}));
}

TEST(Segment, AssigningPoints) {
    TestModel fixture;
    SegmentCache* other = fixture.AddSegment("Other");
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // The list holds the points newest first.
    ListNode* list = fixture.segment->controlPoints;
    EXPECT_EQ(list->item, points[2]);
    EXPECT_EQ(list->next->next->item, points[0]);

    // Assigning a point to the segment that already owns it succeeds without listing it twice or
    // moving it from its place in the list.
    EXPECT_EQ(fixture.segment->AssignCP(points[1]), 1);
    EXPECT_EQ(fixture.segment->CountCPs(), 3);
    EXPECT_EQ(fixture.segment->controlPoints->next->item, points[1]);

    // The bit is set by hand to show that a change of owner clears it.
    points[1]->flags |= CP_IN_LIST;
    EXPECT_EQ(other->AssignCP(points[1]), 1);
    EXPECT_FALSE(points[1]->flags & CP_IN_LIST);
    EXPECT_EQ(points[1]->segment, other);
    EXPECT_EQ(fixture.segment->CountCPs(), 2);
    EXPECT_EQ(other->CountCPs(), 1);
}

TEST(Segment, BorderListsOfARing) {
    TestModel fixture;
    SegmentCache* a = fixture.segment;
    SegmentCache* b = fixture.AddSegment("B");
    // The spline is closed, so ring[3] and ring[0] are neighbours and the two segments meet at two
    // places.
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    b->AssignCP(ring[2]);
    b->AssignCP(ring[3]);
    fixture.Model().UpdateSegmentBorders();
    // a1 - a2 - b1 - b2: b1 follows a2, b2 precedes a1.
    ASSERT_EQ(a->borderPoints->item, ring[3]);
    ASSERT_EQ(a->borderPoints->next->item, ring[2]);
    EXPECT_EQ(a->borderPoints->next->next, nullptr);
    // CP_BORDER_AFTER marks a point whose predecessor belongs to another segment, CP_BORDER_BEFORE
    // one whose successor does. ring[2] follows A's ring[1], and ring[3] precedes A's ring[0].
    EXPECT_TRUE(ring[2]->flags & CP_BORDER_AFTER);
    EXPECT_TRUE(ring[3]->flags & CP_BORDER_BEFORE);
    EXPECT_TRUE(ring[0]->flags & CP_BORDER_AFTER);
    EXPECT_TRUE(ring[1]->flags & CP_BORDER_BEFORE);

    // b1 moves to A: the old bits go before the new ones are set. It was A's border after a2;
    // now it borders B's b2 from before.
    a->AssignCP(ring[2]);
    fixture.Model().UpdateSegmentBorders();
    EXPECT_EQ(ring[2]->flags & (CP_BORDER_BEFORE | CP_BORDER_AFTER), CP_BORDER_BEFORE);
    EXPECT_FALSE(ring[1]->flags & (CP_BORDER_BEFORE | CP_BORDER_AFTER));
    // ring[3] is now B's only point, with A's ring[2] before it and A's ring[0] after it, so it
    // carries both bits.
    EXPECT_EQ(ring[3]->flags & (CP_BORDER_BEFORE | CP_BORDER_AFTER),
              CP_BORDER_BEFORE | CP_BORDER_AFTER);
    // A foreign point next to two own points is listed twice.
    EXPECT_EQ(a->borderPoints->item, ring[3]);
    EXPECT_EQ(a->borderPoints->next->item, ring[3]);
}

TEST(Segment, APointListedAsBorderByTwoSegmentsLeavesBothLists) {
    FreshHost();
    TestModel fixture;
    SegmentCache* before = fixture.AddSegment("Before");
    SegmentCache* middle = fixture.AddSegment("Middle");
    SegmentCache* after = fixture.AddSegment("After");
    auto line = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    before->AssignCP(line[0]);
    middle->AssignCP(line[1]);
    after->AssignCP(line[2]);
    fixture.Model().UpdateSegmentBorders();
    // line[1] is the only neighbour of both line[0] and line[2], so each outer segment lists it as
    // its border.
    ASSERT_TRUE(line[1]->IsInList(before->borderPoints));
    ASSERT_TRUE(line[1]->IsInList(after->borderPoints));

    // The first segment goes and takes the point's border bits with it, though the last
    // segment still lists the point.
    delete before;
    UnlinkCPFromSpline(fixture.NodeOf(line[0]), line[1]);
    // line[1] was the only entry, so the list must be empty once the point is unlinked, whatever
    // its border bits say by then.
    EXPECT_EQ(after->borderPoints, nullptr);
}

TEST(Segment, OnlyCurvedSegmentsInvalidateTheirBorders) {
    FreshHost();
    TestModel fixture;
    SegmentCache* b = fixture.AddSegment("B");
    auto line = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    b->AssignCP(line[2]);
    fixture.Model().UpdateSegmentBorders();
    // Declared after the fixture, the scene is destroyed before the model placed in it.
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Segment* instance = static_cast<Segment*>(figure->FindByCache(fixture.segment));
    for (int mode : {kDrawModeVector, kDrawModeBound, kDrawModeCurved}) {
        fixture.segment->SetDrawMode(mode);
        // The stamps are read afresh for each mode, so an earlier pass cannot affect a later one.
        std::uint32_t border = line[2]->worldStamp, own = line[1]->worldStamp;
        instance->InvalidateBorderCPs();
        std::uint32_t expected = mode == kDrawModeCurved ? 1 : 0;
        // Invalidating lowers a point's stamp by exactly one. The unsigned difference stays 1 even
        // if the stamp wraps below zero.
        EXPECT_EQ(border - line[2]->worldStamp, expected) << mode;
        // line[1] belongs to the segment itself but lies next to the border, so it is invalidated
        // along with line[2].
        EXPECT_EQ(own - line[1]->worldStamp, expected) << mode;
    }
}

TEST(Segment, DefaultSegmentsAndUnownedPoints) {
    Owned<FigureCache> model(new FigureCache);
    ListNode* node = AppendListNode(model->splines);
    // Without a predecessor the new point is in no spline list; the model reaches it only through
    // the node that names it.
    node->item = model->InsertCPAfter(nullptr, {0, 0, 0}, false);
    model->InsertCPAfter(node->item, {1, 0, 0}, false);
    // No segment to give points to: nothing happens.
    model->AssignUnownedCPs();
    EXPECT_EQ(node->item->segment, nullptr);

    SegmentCache* segment = model->AddDefaultSegment("Bone1");
    EXPECT_EQ(model->GetFirstChild(), segment);
    EXPECT_EQ(segment->owner, model.get());
    EXPECT_EQ(segment->color, DefaultBoneColor(0));
    // Adding the default segment also gives it the points that had no owner.
    EXPECT_EQ(segment->CountCPs(), 2);
    EXPECT_EQ(model->CountCPs(), 2);

    ControlPoint* late = model->InsertCPAfter(node->item->next, {2, 0, 0}, false);
    model->AssignUnownedCPs();
    EXPECT_EQ(late->segment, segment);
}

TEST(Segment, BooleanCuttersOfAModel) {
    TestModel fixture;
    // The second segment is a child of the first, so the flag must be worked out from nested
    // segments too.
    SegmentCache* second = fixture.AddSegment("Second", fixture.segment);
    fixture.segment->options |= kSegmentBooleanCutter;
    second->options |= kSegmentBooleanCutter;
    fixture.Model().UpdateHasBooleans();
    EXPECT_TRUE(fixture.Model().modelFlags & kModelHasBooleans);
    fixture.segment->options &= ~kSegmentBooleanCutter;
    fixture.Model().UpdateHasBooleans();
    // One remaining cutter is enough to keep the model's flag; it goes only when the last one is
    // cleared.
    EXPECT_TRUE(fixture.Model().modelFlags & kModelHasBooleans);
    second->options &= ~kSegmentBooleanCutter;
    fixture.Model().UpdateHasBooleans();
    EXPECT_FALSE(fixture.Model().modelFlags & kModelHasBooleans);
}

TEST(Segment, ADestroyedSegmentIsForgotten) {
    FreshHost();
    TestModel fixture;
    SegmentCache* doomed = fixture.AddSegment("Doomed");
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    doomed->AssignCP(points[1]);
    fixture.Model().UpdateSegmentBorders();
    fixture.Model().currentSegment = doomed;
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    // The figure must have a bone for the segment beforehand, or the null result after the
    // deletion would prove nothing.
    ASSERT_TRUE(figure->FindByCache(doomed));

    delete doomed;
    EXPECT_EQ(fixture.Model().currentSegment, nullptr);
    EXPECT_EQ(points[1]->segment, nullptr);
    // points[0] had this bit because its successor belonged to the deleted segment.
    EXPECT_FALSE(points[0]->flags & CP_BORDER_BEFORE);
    EXPECT_EQ(figure->FindByCache(doomed), nullptr);
    // The point is evaluated at rest until it is given a segment again.
    ExpectNear(*points[1]->GetWorldPosition(), {1, 0, 0});
    fixture.Model().AssignUnownedCPs();
    EXPECT_EQ(points[1]->segment, fixture.segment);
}

} // namespace

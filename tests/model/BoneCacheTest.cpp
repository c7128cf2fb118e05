// Bone definitions: defaults, roll handles, boxes, default colours, duplication, and moving and
// copying definitions between bones and models.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "app/SchemeItems.h"
#include "model/Bone.h"

#include <algorithm>
#include <cmath>

namespace {

// Exercises bone definitions alone and inside models. The first tests set the pivot, end and roll
// handle of loose bones and check what is derived from them: direction, handle, box and default
// colour. The later ones build one or two test models and duplicate, move or copy bones, then
// check both sides: the names, owners and flags of the result, and what the source still holds.
// Moving keeps the same objects and copying makes new ones, so they treat control points and links
// differently.
TEST(BoneCache, Defaults) {
    Owned<BoneCache> plain(new BoneCache);
    EXPECT_TRUE(plain->end.Equals({0, 0, 0}));
    EXPECT_TRUE(plain->rollHandle.Equals({1, 0, 0}));
    EXPECT_EQ(plain->color, 0u);
    EXPECT_EQ(plain->boneFlags, 0x1Cu);
    EXPECT_EQ(plain->GetDrawMode(), kDrawModeCurved);
    EXPECT_EQ(plain->GetTypeId(), 17);
    EXPECT_EQ(plain->RenamesInstances(), 1);
    EXPECT_EQ(plain->boundInstance, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(plain->baseMatrix.row[i].w, 0);
    EXPECT_EQ(plain->baseMatrix.row[0].x * plain->baseMatrix.row[1].y * plain->baseMatrix.row[2].z,
              1);
    Owned<BoneCache> named(BoneCache::BoneCacheWithName("Sensor"));
    EXPECT_STREQ(named->GetName().CStr(), "Sensor");
    EXPECT_EQ(named->boneFlags, 0x1Cu);
    // A zero-length bone has no direction to normalise.
    EXPECT_TRUE(plain->GetDirection().Equals({0, 0, 0}));
    // The length is 5, so the direction becomes (0, 3/5, 4/5).
    plain->end = Vec3(0, 3, 4);
    ExpectNear(plain->GetDirection(), {0, 0.6f, 0.8f});
}

TEST(BoneCache, ResetRollHandlePutsTheHandleBesideTheBone) {
    struct Case {
        Vec3 pivot, end;
        Vec3 expectedEnd;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 10}, {0, 0, 10}},
        {{1, 2, 3}, {11, 2, 3}, {11, 2, 3}},
        {{0, 0, 0}, {3, 4, 0}, {3, 4, 0}},
    };
    for (const Case& c : cases) {
        BoneCache bone;
        bone.pivot = c.pivot;
        bone.end = c.end;
        EXPECT_EQ(bone.ResetRollHandle(), &bone);
        // The handle is checked by two properties and not by its exact place: it lies 0.4 of the
        // bone's length from the pivot, at a right angle to the bone. The third case has length 5,
        // so its distance is 2.
        Vec3 offset = bone.rollHandle - bone.pivot;
        Vec3 axis = bone.end - bone.pivot;
        EXPECT_NEAR(offset.Length(), 0.4f * axis.Length(), 1e-4f) << Show(c.end);
        EXPECT_NEAR(offset.Dot(axis), 0, 1e-3f) << Show(c.end);
    }
    BoneCache straightUp;
    straightUp.end = Vec3(0, 0, 10);
    straightUp.ResetRollHandle();
    // The bone is 10 long, so the handle sits 0.4 x 10 = 4 from the pivot, here along y.
    ExpectNear(straightUp.rollHandle, {0, 4, 0});

    // A zero-length bone first gets an end above its pivot.
    BoneCache empty;
    empty.pivot = Vec3(1, 1, 1);
    empty.end = Vec3(1, 1, 1);
    empty.ResetRollHandle();
    // The new end lies 10 above the pivot along y, which gives the bone a length to place the
    // handle by.
    EXPECT_TRUE(empty.end.Equals({1, 11, 1}));
}

TEST(BoneCache, BoxesAndCorners) {
    Vec3 corners[8];
    MakeBoxCorners({0, 1, 2}, {3, 4, 5}, corners);
    // The corners go round the face at the lower x first and then round the opposite face in the
    // same order, so corner i + 4 faces corner i.
    const Vec3 order[8] = {{0, 1, 2}, {0, 1, 5}, {0, 4, 5}, {0, 4, 2},
                           {3, 1, 2}, {3, 1, 5}, {3, 4, 5}, {3, 4, 2}};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(corners[i].Equals(order[i])) << i;

    BoneCache bone;
    bone.pivot = Vec3(10, 0, 0);
    bone.end = Vec3(10, 0, 50);
    // The steps run in this order: the handle from pivot and end, then the base orientation, then
    // the bounds.
    bone.ResetRollHandle();
    Bone::ComputeBaseOrientation(bone);
    bone.Recompute();
    Vec3 min, max;
    BoxOf(bone.bounds, min, max);
    // The box reaches 0.06 of the bone's length to each side: 50 gives 3, so x runs from 7 to 13
    // around the pivot's 10.
    ExpectNear(min, {7, -3, 0});
    ExpectNear(max, {13, 3, 50});

    Vec3 grownMin(0, 0, 0), grownMax(0, 0, 0);
    // The box passed in is only ever widened. The moved bone spans z from -100 to -50, yet the
    // upper z stays at 0 and the lower x at 0, because the box began at the origin.
    bone.ExtendBoundsTransformed(TranslationMatrix(0, 0, -100), grownMin, grownMax);
    ExpectNear(grownMin, {0, -3, -100});
    ExpectNear(grownMax, {13, 3, 0});
}

TEST(BoneCache, DefaultColoursAvoidTheSchemesReservedColours) {
    SchemeItem* scheme = SchemeItemTable();
    // The scheme table is shared beyond this test, so the two entries changed here are saved by
    // value and put back at the end.
    const SchemeItem saved[2] = {scheme[kSchemeBackground], scheme[kSchemeManipulators]};
    scheme[kSchemeBackground].colour = MakeRGBColor(0, 128, 128);
    scheme[kSchemeManipulators].colour = MakeRGBColor(255, 255, 0);
    EXPECT_EQ(DefaultBoneColor(0), MakeRGBColor(255, 0, 0));
    // The palette has 23 entries and the index wraps, so 23 gives the first colour again.
    EXPECT_EQ(DefaultBoneColor(23), DefaultBoneColor(0));
    EXPECT_EQ(DefaultBoneColor(22), MakeRGBColor(255, 128, 64));
    // Entry 1 is the manipulators' yellow: the next entry is taken.
    EXPECT_EQ(DefaultBoneColor(1), MakeRGBColor(0, 255, 255));
    // The next entry is not tested again.
    scheme[kSchemeBackground].colour = MakeRGBColor(0, 255, 255);
    EXPECT_EQ(DefaultBoneColor(1), MakeRGBColor(0, 255, 255));
    scheme[kSchemeBackground] = saved[0];
    scheme[kSchemeManipulators] = saved[1];
}

TEST(BoneCache, DuplicatesCopyValuesButNotPointsOrBounds) {
    FreshHost();
    TestModel fixture;
    SegmentCache* original = fixture.segment;
    original->pivot = Vec3(1, 2, 3);
    original->end = Vec3(4, 5, 6);
    original->rollHandle = Vec3(7, 8, 9);
    original->color = MakeRGBColor(1, 2, 3);
    // 0x40 is not among the flags that are copied; the check below expects the other three alone.
    // In the same way kSegmentEvaluatesModifiers is left out of the copied options.
    original->boneFlags = kBoneChained | kBoneHidden | kBoneShaded | 0x40;
    original->options = kSegmentBooleanCutter | kSegmentOption4 | kSegmentEvaluatesModifiers;
    // A marker that no real bounds of this bone would contain, to show that the copy does not take
    // over the old values.
    original->bounds[0] = Vec3(99, 99, 99);
    original->SetFlags(ObjectFlags::Expanded);
    fixture.AddSpline({{0, 0, 0}});

    // The copy has no parent yet, so the test has to own it. Its name stays "Bone1", the same as
    // the original's.
    Owned<BoneCache> copy(DuplicateBoneCache(original));
    ASSERT_TRUE(copy);
    SegmentCache* segment = copy->AsSegmentCache();
    ASSERT_TRUE(segment);
    EXPECT_STREQ(copy->GetName().CStr(), "Bone1");
    EXPECT_TRUE(copy->HasFlags(ObjectFlags::Expanded));
    EXPECT_TRUE(copy->pivot.Equals({1, 2, 3}) && copy->end.Equals({4, 5, 6}));
    EXPECT_TRUE(copy->rollHandle.Equals({7, 8, 9}));
    EXPECT_EQ(copy->color, MakeRGBColor(1, 2, 3));
    EXPECT_EQ(copy->boneFlags, kBoneChained | kBoneHidden | kBoneShaded);
    EXPECT_EQ(segment->options, kSegmentBooleanCutter | kSegmentOption4);
    EXPECT_EQ(segment->controlPoints, nullptr);
    EXPECT_FALSE(copy->bounds[0].Equals({99, 99, 99}));
}

// A plain BoneCache is not a segment, so duplicating it returns null and shows a single message.
TEST(BoneCache, ABogusDefinitionIsNotDuplicated) {
    HeadlessHost& host = FreshHost();
    Owned<BoneCache> plain(new BoneCache);
    EXPECT_EQ(DuplicateBoneCache(plain.get()), nullptr);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "Error: Bogus Bone Cache");
    EXPECT_EQ(host.Messages()[0].kind, kMessageInformation);
    EXPECT_EQ(host.Messages()[0].caption, "Vesk 3D Animation");
}

TEST(BoneCache, MoveWithinAModelKeepsThePoints) {
    FreshHost();
    TestModel fixture;
    SegmentCache* arm = fixture.AddSegment("Arm");
    SegmentCache* hand = fixture.AddSegment("Hand", arm);
    // The flag ties the bone to its parent. It has to be dropped when the bone gets another
    // parent.
    hand->boneFlags |= kBoneChained;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    hand->AssignCP(points[1]);

    BoneCache::MoveUnder(hand, fixture.segment, nullptr);
    EXPECT_EQ(hand->GetParent(), fixture.segment);
    EXPECT_EQ(fixture.segment->GetFirstChild(), hand);
    EXPECT_EQ(arm->GetFirstChild(), nullptr);
    // The bone stays in the same model, so the point assigned to it remains valid and is kept.
    EXPECT_EQ(points[1]->segment, hand);
    EXPECT_FALSE(hand->boneFlags & kBoneChained);
    EXPECT_STREQ(hand->GetName().CStr(), "Hand");
}

TEST(BoneCache, MoveToAnotherModelLeavesThePointsBehind) {
    FreshHost();
    TestModel source, target;
    SegmentCache* tail = source.AddSegment("Tail");
    // The name matches a bone that the target already has, so the move has to rename this one to
    // "Bone2".
    SegmentCache* tip = source.AddSegment("Bone1", tail);
    auto points = source.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    tail->AssignCP(points[1]);
    tip->AssignCP(points[2]);
    Owned<Chor> scene(new Chor);
    Figure* placed = target.Place(*scene);
    Figure* sourcePlaced = source.Place(*scene);
    // Placing the source model links its segments to the placed figure's modifier table. Without
    // this check the test for null after the move could pass with no link ever made.
    ASSERT_EQ(tip->modifierTable, &sourcePlaced->modifierTable);
    // The source model's links to a moved segment would outlive it once the target deletes it,
    // and the segments' links into the source's placed model would outlive that.
    source.Model().currentSegment = tip;
    source.Model().importTarget = tip;

    BoneCache::MoveUnder(tail, target.segment, nullptr);
    EXPECT_EQ(source.Model().currentSegment, nullptr);
    EXPECT_EQ(source.Model().importTarget, nullptr);
    for (SegmentCache* moved : {tail, tip})
        EXPECT_EQ(moved->modifierTable, nullptr);
    EXPECT_EQ(tail->owner, &target.Model());
    EXPECT_EQ(tip->owner, &target.Model());
    EXPECT_EQ(tail->GetParent(), target.segment);
    EXPECT_EQ(tail->controlPoints, nullptr);
    EXPECT_EQ(tip->controlPoints, nullptr);
    // The points stay in the source model and fall back to its first segment, including those that
    // belonged to the moved bones.
    for (ControlPoint* point : points)
        EXPECT_EQ(point->segment, source.segment);
    // Names are made unique in the target model; the placed instance is rebuilt with the new
    // bones.
    EXPECT_STREQ(tip->GetName().CStr(), "Bone2");
    EXPECT_TRUE(placed->FindByCache(tip));
    EXPECT_EQ(source.Model().FindFirstSegmentCache(nullptr), source.segment);
}

TEST(BoneCache, CopiesGetUniqueNamesAndAreNeverChained) {
    FreshHost();
    TestModel source, target;
    SegmentCache* leg = source.AddSegment("Bone1", source.segment);
    leg->boneFlags |= kBoneChained;
    // Both bones are flagged so that the copy can show the difference: the top bone loses the flag
    // under its new parent, while the leg keeps it because its parent was copied along with it.
    source.segment->boneFlags |= kBoneChained;
    leg->pivot = Vec3(0, 0, 0);
    leg->end = Vec3(0, 0, 10);

    BoneCache* copy = BoneCache::CopyUnder(source.segment, target.segment, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetParent(), target.segment);
    EXPECT_EQ(copy->owner, &target.Model());
    EXPECT_FALSE(copy->boneFlags & kBoneChained);
    // The target already has a "Bone1". The top copy takes "Bone2" first, which leaves "Bone3" for
    // the leg.
    EXPECT_STREQ(copy->GetName().CStr(), "Bone2");
    BoneCache* copiedLeg = copy->GetFirstChildCache();
    ASSERT_TRUE(copiedLeg);
    EXPECT_STREQ(copiedLeg->GetName().CStr(), "Bone3");
    EXPECT_TRUE(copiedLeg->boneFlags & kBoneChained);
    EXPECT_TRUE(copiedLeg->IsModified());
    // The bounds were recomputed in the target.
    Vec3 min, max;
    BoxOf(copiedLeg->bounds, min, max);
    // The leg is 10 long, and 0.06 x 10 gives the 0.6 on each side.
    ExpectNear(max, {0.6f, 0.6f, 10});
    // The source is untouched.
    EXPECT_EQ(source.segment->GetParent(), &source.Model());
    EXPECT_TRUE(source.segment->boneFlags & kBoneChained);
}

TEST(BoneCache, AFailedCopyInsertsNothing) {
    FreshHost();
    TestModel source, target;
    // A plain bone cannot be duplicated, but its parent can. The copy therefore fails below the
    // top bone, after part of the work could already be done.
    BoneCache* plain = new BoneCache;
    plain->owner = &source.Model();
    source.segment->AppendChild(plain);

    EXPECT_EQ(BoneCache::CopyUnder(source.segment, target.segment, nullptr), nullptr);
    // The target must not be left with the half of the subtree that could be copied.
    EXPECT_EQ(target.segment->GetFirstChild(), nullptr);
}

} // namespace

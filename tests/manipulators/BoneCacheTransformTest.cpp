// The geometry under the bones-mode drags: the roll handle turning with its bone, attached
// bones kept joined, a subtree moved by one matrix with or without its control points, and
// the snapshot a drag restores each step.
#include "../model/ModelTestSupport.h"
#include "TestSupport.h"

#include "manipulators/BoneCacheTransforms.h"
#include "model/Bone.h"

namespace {

void SetBoneCache(BoneCache& cache, const Vec3& pivot, const Vec3& end, const Vec3& roll) {
    cache.pivot = pivot;
    cache.end = end;
    cache.rollHandle = roll;
    Bone::ComputeBaseOrientation(cache);
    cache.Recompute();
}

TEST(BoneCacheRollHandle, TurnsWithTheBoneAtFourTenthsOfItsLength) {
    struct Case {
        Vec3 newEnd;
        Vec3 expectedRoll;
    };
    // A bone from the origin along +z, rolled to +y.
    const Case cases[] = {
        {{10, 0, 0}, {0, 4, 0}},  // turned about y: the roll direction is unchanged
        {{0, -20, 0}, {0, 0, 8}}, // turned about x: +y goes to +z, 0.4 of the new length
        {{0, 0, 5}, {0, 2, 0}},   // shortened only
        {{0, 0, 0}, {0, 0, 0}},   // collapsed: the roll handle meets the pivot
    };
    for (const Case& c : cases) {
        BoneCache cache;
        cache.end = c.newEnd;
        cache.PlaceRollHandle({0, 0, 10}, {0, 1, 0});
        ExpectNear(cache.rollHandle, c.expectedRoll);
    }
    // Turned right around: some half turn, still at right angles and finite.
    BoneCache reversed;
    reversed.end = {0, 0, -10};
    reversed.PlaceRollHandle({0, 0, 10}, {0, 1, 0});
    ASSERT_TRUE(IsFinite(reversed.rollHandle));
    EXPECT_NEAR(reversed.rollHandle.Length(), 4, 1e-4f);
    EXPECT_NEAR(reversed.rollHandle.z, 0, 1e-4f);
}

class BoneJointFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        upper = fixture.segment;
        lower = fixture.AddSegment("Lower", upper);
        loose = fixture.AddSegment("Loose", upper);
        SetBoneCache(*upper, {0, 0, 0}, {0, 0, 10}, {0, 4, 0});
        SetBoneCache(*lower, {0, 0, 10}, {0, 0, 20}, {0, 4, 10});
        SetBoneCache(*loose, {0, 0, 10}, {0, 0, 30}, {0, 8, 10});
        lower->boneFlags |= kBoneChained;
        scene.reset(new Chor);
        figure = fixture.Place(*scene);
    }
    Bone* InstanceOf(BoneCache* cache) { return figure->FindByCache(cache); }

    TestModel fixture;
    SegmentCache* upper = nullptr;
    SegmentCache* lower = nullptr;
    SegmentCache* loose = nullptr;
    Owned<Chor> scene;
    Figure* figure = nullptr;
};

TEST_F(BoneJointFixture, AnEndDragCarriesOnlyAttachedChildren) {
    upper->end = {0, 10, 10};
    InstanceOf(upper)->UpdateChainedJoints(1);
    ExpectNear(lower->pivot, {0, 10, 10});
    ExpectNear(lower->end, {0, 0, 20});
    // The roll handle turned with the bone: at right angles to it, at 0.4 of its new length.
    Vec3 roll = lower->rollHandle - lower->pivot;
    Vec3 bone = lower->end - lower->pivot;
    EXPECT_NEAR(roll.Dot(bone), 0, 1e-3f);
    EXPECT_NEAR(roll.Length(), 0.4f * bone.Length(), 1e-3f);
    ExpectNear(loose->pivot, {0, 0, 10});
}

TEST_F(BoneJointFixture, APivotDragCarriesTheParentEndOneLevelUp) {
    lower->pivot = {5, 0, 10};
    InstanceOf(lower)->UpdateChainedJoints(0);
    ExpectNear(upper->end, {5, 0, 10});
    ExpectNear(upper->pivot, {0, 0, 0});
    // Only one level: the model's own end stays.
    EXPECT_FALSE(fixture.Model().end.Equals({5, 0, 10}));

    // The roll handle and other modes move nothing.
    Vec3 parentEnd = upper->end;
    lower->pivot = {9, 9, 9};
    InstanceOf(lower)->UpdateChainedJoints(2);
    ExpectNear(upper->end, parentEnd);
}

TEST_F(BoneJointFixture, AnUnattachedBoneLeavesItsParentAlone) {
    loose->pivot = {3, 3, 3};
    InstanceOf(loose)->UpdateChainedJoints(3);
    ExpectNear(upper->end, {0, 0, 10});
}

class BoneCacheTreeFixture : public BoneJointFixture {
protected:
    void SetUp() override {
        BoneJointFixture::SetUp();
        sibling = fixture.AddSegment("Sibling");
        SetBoneCache(*sibling, {10, 0, 0}, {20, 0, 0}, {10, 4, 0});
        upperPoints = fixture.AddSpline({{1, 0, 0}, {1, 0, 5}});
        lowerPoints = fixture.AddSpline({{1, 0, 15}, {1, 0, 18}});
        lower->AssignCP(lowerPoints[0]);
        lower->AssignCP(lowerPoints[1]);
        siblingPoints = fixture.AddSpline({{12, 0, 0}});
        sibling->AssignCP(siblingPoints[0]);
        // A point of the sibling stacked below one of the lower bone's points.
        stacked = fixture.AddSpline({{1, 0, 15}});
        sibling->AssignCP(stacked[0]);
        Stack({lowerPoints[0], stacked[0]});
    }

    SegmentCache* sibling = nullptr;
    std::vector<ControlPoint*> upperPoints, lowerPoints, siblingPoints, stacked;
};

TEST_F(BoneCacheTreeFixture, TransformMovesTheSubtreeAndWithPointsTheirPoints) {
    TransformBoneCacheTree(upper, TranslationMatrix(0, 5, 0), false, false);
    ExpectNear(upper->pivot, {0, 5, 0});
    ExpectNear(lower->end, {0, 5, 20});
    ExpectNear(loose->rollHandle, {0, 13, 10});
    ExpectNear(upperPoints[0]->position, {1, 0, 0});
    ExpectNear(sibling->pivot, {10, 0, 0});
    // The base orientation follows: the pivot goes to the origin.
    ExpectNear(lower->baseMatrix.TransformPoint(lower->pivot), {0, 0, 0});

    TransformBoneCacheTree(upper, TranslationMatrix(0, 5, 0), true, false);
    ExpectNear(upperPoints[1]->position, {1, 5, 5});
    ExpectNear(lowerPoints[1]->position, {1, 5, 18});
    // A point stacked below another moves with its head, even in a segment left alone.
    ExpectNear(stacked[0]->position, {1, 5, 15});
    ExpectNear(siblingPoints[0]->position, {12, 0, 0});
    ExpectNear(sibling->end, {20, 0, 0});
}

TEST_F(BoneCacheTreeFixture, ANonFiniteMatrixMovesNothing) {
    Matrix34 broken = ScaleMatrix(std::nanf(""), 1, 1);
    TransformBoneCacheTree(upper, broken, true, false);
    ExpectNear(upper->end, {0, 0, 10});
    ExpectNear(upperPoints[1]->position, {1, 0, 5});
}

TEST_F(BoneCacheTreeFixture, SnapshotRestoresBonesAndOnlyOnRequestPoints) {
    std::unique_ptr<BoneCacheSnapshot> snapshot = SaveBoneCacheSnapshot(upper);
    ASSERT_TRUE(snapshot);
    // The upper bone, its two children, then the following sibling.
    ASSERT_EQ(snapshot->records.size(), 4u);
    EXPECT_EQ(snapshot->records[1].pointPositions.size(), 2u);

    Matrix34 turn = RotationX(1.0f);
    TransformBoneCacheTree(upper, turn, true, false);
    RestoreBoneCacheSnapshot(upper, *snapshot, false);
    ExpectNear(lower->end, {0, 0, 20});
    ExpectNear(lower->bounds[3], snapshot->records[1].corners[3]);
    EXPECT_FALSE(lowerPoints[1]->position.Equals({1, 0, 18}));

    RestoreBoneCacheSnapshot(upper, *snapshot, true);
    ExpectNear(lowerPoints[1]->position, {1, 0, 18});
    ExpectNear(upperPoints[0]->position, {1, 0, 0});
}

} // namespace

// Bone instances: defaults, lookups in a bone tree, parents and chains, the base orientation
// of a definition, and the marks that make a scene evaluate again.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "model/Bone.h"

namespace {

TEST(Bone, Defaults) {
    Owned<Bone> bone(new Bone);
    EXPECT_TRUE(bone->orient.Equals({0, 0, 1}));
    EXPECT_TRUE(bone->scale.Equals({1, 1, 1}));
    EXPECT_TRUE(bone->translate.Equals({0, 0, 0}));
    EXPECT_EQ(bone->roll, 0);
    EXPECT_EQ(bone->evaluatedTime, 0);
    EXPECT_TRUE(bone->HasFlags(ObjectFlags::Evaluated));
    for (const Matrix34* m : {&bone->matrix1, &bone->matrix2, &bone->matrix3, &bone->matrix4,
                              &bone->matrix5, &bone->matrix6, &bone->restMatrix})
        ExpectNear(m->TransformPoint({1, 2, 3}), {1, 2, 3});
    EXPECT_EQ(bone->GetTypeId(), 75);
    EXPECT_EQ(bone->IsBone(), 1);
    EXPECT_FALSE(bone->CanBeModified());
    Matrix34 local;
    bone->ComputeLocalMatrix(local, true);
    ExpectNear(local.TransformPoint({1, 2, 3}), {1, 2, 3});
}

TEST(Bone, ParentsAndLookups) {
    FreshHost();
    TestModel fixture;
    SegmentCache* arm = fixture.AddSegment("Arm", fixture.segment);
    SegmentCache* sibling = fixture.AddSegment("Leg");
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Bone* root = figure->FindByCache(fixture.segment);
    Bone* armBone = figure->FindByCache(arm);
    Bone* legBone = figure->FindByCache(sibling);
    ASSERT_TRUE(root && armBone && legBone);
    EXPECT_EQ(armBone->GetParent(), root);

    // A bone's lookup does not walk its own following siblings.
    EXPECT_EQ(root->FindByCache(sibling), nullptr);
    EXPECT_EQ(root->FindByCache(arm), armBone);
    EXPECT_EQ(figure->FindByCache(&fixture.Model()), figure);

    // A bone's parent is a bone up to the placed model, whose own parent (the scene) is not:
    // its transform is an identity matrix shared by every such caller.
    root->matrix3 = TranslationMatrix(5, 0, 0);
    root->matrix4 = TranslationMatrix(-5, 0, 0);
    EXPECT_EQ(&armBone->GetParentTransform(), &root->matrix3);
    EXPECT_EQ(&GetParentBoneTransform(*armBone), &root->matrix4);
    EXPECT_EQ(&root->GetParentTransform(), &figure->matrix3);
    Owned<Bone> loose(new Bone);
    EXPECT_EQ(&figure->GetParentTransform(), &loose->GetParentTransform());
    ExpectNear(loose->GetParentTransform().TransformPoint({1, 2, 3}), {1, 2, 3});
    EXPECT_EQ(&GetParentBoneTransform(*figure), &loose->GetParentTransform());

    fixture.segment->end = Vec3(0, 0, 5);
    ExpectNear(armBone->GetParentDirection(), {0, 0, 1});
    ExpectNear(root->GetParentDirection(), {0, 0, 1});
    EXPECT_TRUE(loose->GetParentDirection().Equals({0, 0, 0}));
    EXPECT_TRUE(loose->GetParentRollDirection().Equals({0, 0, 0}));

    // Chains: a bone that is not Chained is in a chain through a Chained child.
    EXPECT_FALSE(root->IsInChain());
    arm->boneFlags |= kBoneChained;
    EXPECT_TRUE(root->HasChainedChild());
    EXPECT_TRUE(root->IsInChain());
    EXPECT_TRUE(armBone->IsInChain());
    EXPECT_FALSE(legBone->IsInChain());
}

TEST(Bone, BaseOrientation) {
    struct Case {
        Vec3 pivot, end, rollHandle;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 10}, {0, 4, 0}},
        {{1, 2, 3}, {11, 2, 3}, {1, 2, 7}},
        {{0, 0, 0}, {0, -10, 0}, {-3, 0, 0}},
        {{5, 5, 5}, {6, 7, 8}, {9, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.end));
        BoneCache bone;
        bone.pivot = c.pivot;
        bone.end = c.end;
        bone.rollHandle = c.rollHandle;
        Bone::ComputeBaseOrientation(bone);
        ExpectNear(bone.baseMatrix.TransformPoint(c.pivot), {0, 0, 0});
        Vec3 end = bone.baseMatrix.TransformPoint(c.end);
        ExpectNear(end, {0, 0, (c.end - c.pivot).Length()});
        Vec3 roll = bone.baseMatrix.TransformPoint(c.rollHandle);
        EXPECT_NEAR(roll.x, 0, 1e-4f);
        EXPECT_GE(roll.y, 0);
    }
}

TEST(Bone, ChangesMakeTheSceneEvaluateAgain) {
    FreshHost();
    TestModel fixture;
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Bone* bone = figure->FindByCache(fixture.segment);
    bone->SetSceneTime(12);
    EXPECT_EQ(scene->lastEvaluatedTime, 12);
    EXPECT_FALSE(bone->IsSceneTimeStale(12));
    EXPECT_TRUE(bone->IsSceneTimeStale(13));
    figure->figureState = 0;
    bone->InvalidateFigure();
    EXPECT_EQ(scene->lastEvaluatedTime, 0);
    EXPECT_TRUE(figure->figureState & kFigureNeedsUpdate);
}

TEST(Bone, TransformsRestOnTheDefinitions) {
    FreshHost();
    TestModel fixture;
    fixture.segment->pivot = Vec3(0, 0, 0);
    fixture.segment->end = Vec3(10, 0, 0);
    fixture.segment->ResetRollHandle();
    Bone::ComputeBaseOrientation(*fixture.segment);
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Bone* bone = figure->FindByCache(fixture.segment);
    bone->lastRoll = 5;
    figure->UpdateTransforms();
    // The rest matrix takes the bone's frame back to model space.
    ExpectNear(bone->restMatrix.TransformPoint({0, 0, 10}), {10, 0, 0});
    EXPECT_EQ(bone->lastRoll, 0);
}

} // namespace

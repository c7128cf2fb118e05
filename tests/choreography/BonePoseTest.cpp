// Pose evaluation of a placed two-bone model bound to an action: channel values to pose,
// pose to matrices, and the inverses.
#include "RigFixture.h"

#include "model/Bone.h"

namespace {

class Pose : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        hipChannel = ChannelFor("Hip", cache);
        thighChannel = ChannelFor("Thigh", cache);
        action = Place(cache);
        hipBone = BoneNamed("Hip");
        thighBone = BoneNamed("Thigh");
    }

    // Keys the items at frame 1 and evaluates the bone there again.
    void Key(SkeletalChannel* channel, Bone* bone,
             std::initializer_list<std::pair<int, float>> items) {
        for (auto [item, value] : items)
            channel->SetItemKey(item, 1, value);
        bone->ClearFlags(ObjectFlags::Evaluated);
        bone->EvaluateChannels();
    }

    SkeletalChannel* hipChannel = nullptr;
    SkeletalChannel* thighChannel = nullptr;
    Action* action = nullptr;
    Bone* hipBone = nullptr;
    Bone* thighBone = nullptr;
};

TEST_F(Pose, BonesMeetTheirChannelsByName) {
    EXPECT_EQ(hipBone->channel, hipChannel);
    EXPECT_EQ(thighBone->channel, thighChannel);
    EXPECT_EQ(hipBone->currentAction, action);
    EXPECT_EQ(figure->boundAction, action);
    EXPECT_EQ(action->GetTime(), 1.0f);
}

TEST_F(Pose, WithoutAChannelTheBoneRestsAndItsPoseIsTheIdentity) {
    hipBone->translate = Vec3(3, 4, 5);
    hipBone->channel = nullptr;
    hipBone->EvaluateChannels();
    ExpectNear(hipBone->translate, {0, 0, 0});
    ExpectNear(hipBone->scale, {1, 1, 1});
    ExpectNear(hipBone->orient, {0, 0, 1});
    EXPECT_EQ(hipBone->roll, 0);
    ExpectIdentity(hipBone->ComputePoseMatrix());
    // An unkeyed channel gives the same pose from its slot defaults.
    thighBone->EvaluateChannels();
    ExpectNear(thighBone->orient, {0, 0, 1});
    ExpectIdentity(thighBone->ComputeWorldTransform());
}

TEST_F(Pose, ChannelValuesTurnScaleAndMoveTheBoneInItsRestFrame) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, float>> items;
        Vec3 point;
        Vec3 expected;
    };
    const Case cases[] = {
        {"orient (0,0,100) keeps +z", {{kItemZOrient, 100}}, {0, 0, 1}, {0, 0, 1}},
        {"orient (100,0,0) turns +z onto +x",
         {{kItemXOrient, 100}, {kItemZOrient, 0}},
         {0, 0, 1},
         {1, 0, 0}},
        {"roll 90 turns +x onto +y", {{kItemRoll, 90}}, {1, 0, 0}, {0, 1, 0}},
        {"scale (50,100,200)", {{kItemXScale, 50}, {kItemZScale, 200}}, {1, 1, 1}, {0.5f, 1, 2}},
        {"translate", {{kItemXTranslate, 3}, {kItemYTranslate, -2}}, {0, 0, 0}, {3, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int item = 0; item < kSkeletalItemCount; ++item)
            hipChannel->DeleteItem(item);
        Key(hipChannel, hipBone, c.items);
        ExpectNear(hipBone->ComputeWorldTransform() * c.point, c.expected);
    }
}

TEST_F(Pose, TranslationsFollowTheActionsScaleFactor) {
    action->scaleFactor = 2;
    Key(hipChannel, hipBone, {{kItemXTranslate, 3}});
    ExpectNear(hipBone->translate, {6, 0, 0});
}

TEST_F(Pose, EvaluationIsCachedPerActionTimeUntilAKeyChanges) {
    Key(hipChannel, hipBone, {{kItemXTranslate, 3}});
    // What a constraint made of the pose at this time stays while no key changed.
    hipBone->translate = Vec3(5, 0, 0);
    hipBone->EvaluateChannels();
    ExpectNear(hipBone->translate, {5, 0, 0});
    // A key changed at the same time is read, by whatever figure it was keyed through.
    hipChannel->SetItemKey(kItemXTranslate, 1, 8);
    hipBone->EvaluateChannels();
    ExpectNear(hipBone->translate, {8, 0, 0});
    action->SetActionTime(2);
    hipBone->EvaluateChannels();
    ExpectNear(hipBone->translate, {8, 0, 0});
    EXPECT_EQ(hipBone->evaluatedTime, 2.0f);
}

TEST_F(Pose, AChildBoneTurnsAboutItsOwnPivot) {
    // The thigh lies along +x from (0,0,10); orient (0,100,0) turns its +z (the model's +x)
    // onto its +y, which its roll handle puts on the model's +y.
    Key(thighChannel, thighBone, {{kItemYOrient, 100}, {kItemZOrient, 0}});
    Matrix34 world = thighBone->ComputeWorldTransform();
    ExpectNear(world * Vec3(0, 0, 10), {0, 0, 10});
    ExpectNear(world * Vec3(10, 0, 10), {0, 10, 10});
}

TEST_F(Pose, TheInverseUndoesTheWorldTransform) {
    Key(thighChannel, thighBone,
        {{kItemXTranslate, 2},
         {kItemYTranslate, -3},
         {kItemZTranslate, 1},
         {kItemXScale, 50},
         {kItemYScale, 150},
         {kItemZScale, 80},
         {kItemXOrient, 40},
         {kItemYOrient, 30},
         {kItemZOrient, 60},
         {kItemRoll, 35}});
    Matrix34 inverse;
    Matrix34 world = thighBone->ComputeTransforms(inverse);
    ExpectIdentity(MultiplyMatrix(inverse, world));
    ExpectIdentity(MultiplyMatrix(thighBone->ComputeInverseChannelMatrix(), world));
}

TEST_F(Pose, AZeroScaleGivesAFiniteInverse) {
    Key(hipChannel, hipBone, {{kItemYScale, 0}, {kItemRoll, 20}, {kItemXTranslate, 4}});
    Matrix34 inverse;
    Matrix34 world = hipBone->ComputeTransforms(inverse);
    for (const Vec4& row : inverse.row) {
        EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z) &&
                    std::isfinite(row.w));
    }
    // The axes that are kept still come back.
    Vec3 alongX(1, 0, 0);
    Vec3 back = inverse * (world * alongX);
    EXPECT_NEAR(back.x, 1, 1e-4f);
    EXPECT_NEAR(back.z, 0, 1e-4f);
}

TEST_F(Pose, PlacedObjectsAimByYawAndPitch) {
    struct Case {
        Vec3 orient;
        Vec3 point;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        figure->orient = c.orient;
        Matrix34 rotation;
        figure->ComputeLocalMatrix(rotation, true);
        ExpectNear(rotation * c.point, c.expected);
    }
}

TEST_F(Pose, TheRestRotationToTheParentDefinition) {
    // The hip rests along +z, so the thigh's rest frame is its own: its direction, the
    // hip's +x, is the thigh's +z.
    Mat3 toParent = thigh->GetRestRotationToParent();
    Vec3 out;
    TransformVector(out, toParent, Vec3(1, 0, 0));
    ExpectNear(out, {0, 0, 1});
    TransformVector(out, toParent, Vec3(0, 1, 0));
    ExpectNear(out, {0, 1, 0});
    // A definition whose parent is no definition has none to turn to.
    Mat3 root = model->GetRestRotationToParent();
    ExpectNear(root.row[0], {1, 0, 0});
    ExpectNear(root.row[2], {0, 0, 1});
}

TEST_F(Pose, CreatingAChannelForABoneUsesItsActionsCache) {
    ActionCache* other = ActionCache::ActionCacheInParent("Action2", project->GetActionsFolder());
    Action* second = Action::ActionWithOwner(figure, other);
    hipBone->currentAction = second;
    SkeletalChannel* made = hipBone->CreateChannel(false);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetParent(), other);
    EXPECT_TRUE(made->GetName().Equals("Hip"));
    ExpectNear(made->boneDirection, {0, 0, 1});
    ExpectNear(made->parentDirection, {0, 0, 1});
    EXPECT_EQ(hipBone->CreateChannel(true), nullptr);
    hipBone->currentAction = nullptr;
    EXPECT_EQ(hipBone->CreateChannel(false), nullptr);
}

} // namespace

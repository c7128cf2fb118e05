// Asking a bone for the channel its keys go into, in an action: the channel made once under
// the current action's cache, the cache and its actions grown to the key, the bone and its
// figure marked for evaluation.
#include "animation/SkeletalChannel.h"

#include "RigFixture.h"

namespace {

class BoneKeying : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        action = Place(cache);
        hip = BoneNamed("Hip");
    }

    int SkeletalChannelsInCache() const {
        int count = 0;
        for (VeskObject* child = cache->GetFirstChild(); child; child = child->GetNextSibling())
            count += child->GetTypeId() == SkeletalChannel::kTypeId;
        return count;
    }

    Action* action = nullptr;
    Bone* hip = nullptr;
};

TEST_F(BoneKeying, TheFirstKeyMakesOneChannelNamedLikeTheBoneAndLaterKeysReuseIt) {
    ASSERT_EQ(hip->channel, nullptr);
    SkeletalChannel* made = hip->GetOrCreateChannel(5, false, true);
    ASSERT_TRUE(made);
    EXPECT_EQ(hip->channel, made);
    EXPECT_EQ(hip->currentAction, action);
    EXPECT_EQ(made->GetParent(), cache);
    EXPECT_STREQ(made->GetName().CStr(), "Hip");
    EXPECT_NE(made->GetTreeItem(), 0u);
    EXPECT_EQ(hip->GetOrCreateChannel(9, false, false), made);
    EXPECT_EQ(SkeletalChannelsInCache(), 1);
    // Within the cache's frames nothing grows.
    EXPECT_EQ(cache->frameCount, 30);
    EXPECT_EQ(action->cropEnd, 30);
}

TEST_F(BoneKeying, AKeyPastTheEndGrowsTheCacheAndTheActionsThatReachedItsEnd) {
    Action* cropped = Action::ActionWithOwner(figure, cache);
    ASSERT_TRUE(cropped);
    cropped->cropEnd = 20;
    cropped->length = 20;
    ASSERT_TRUE(hip->GetOrCreateChannel(40.7f, false, false));
    EXPECT_EQ(cache->frameCount, 40);
    EXPECT_EQ(action->cropEnd, 40);
    EXPECT_EQ(action->length, 40);
    EXPECT_EQ(cropped->cropEnd, 20);
    EXPECT_GE(scene->frameCount, 40.7f);
}

TEST_F(BoneKeying, KeyingMarksThePoseForEvaluationAndTheFigureForUpdate) {
    hip->EvaluateChannels();
    hip->SetFlags(ObjectFlags::Evaluated);
    figure->figureState = 0;
    scene->lastEvaluatedTime = 5;
    ASSERT_TRUE(hip->GetOrCreateChannel(5, false, false));
    EXPECT_FALSE(hip->HasFlags(ObjectFlags::Evaluated));
    EXPECT_TRUE(figure->figureState & kFigureNeedsUpdate);
    EXPECT_EQ(scene->lastEvaluatedTime, 0);
}

TEST_F(BoneKeying, ABoneWithoutAnActionToKeyInGetsNoChannel) {
    figure->UnbindActions();
    EXPECT_EQ(hip->GetOrCreateChannel(5, false, false), nullptr);
    EXPECT_EQ(SkeletalChannelsInCache(), 0);
}

} // namespace

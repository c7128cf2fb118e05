// Actions and action caches: the time map both ways, the active test, display names, growing
// past the last frame, the frame count and finding channels.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Deleter {
    // Deletes through the base class, which works for the derived objects because VeskObject's
    // destructor is virtual.
    void operator()(VeskObject* object) const { delete object; }
};
template <class T> using Owned = std::unique_ptr<T, Deleter>;

class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        // Without a parent the cache belongs to the test alone, and the frame count is set by hand
        // because there are no keys to take it from.
        cache.reset(ActionCache::ActionCacheInParent("Action1", nullptr));
        cache->frameCount = 30;
    }

    // An action on the cache placed on an object of a scene of the given kind.
    Action* PlaceInScene(bool ofProject) {
        // The returned action lives in the scene's object and must not be put into an Owned. A
        // second call replaces the scene and ends the life of the action returned before.
        scene.reset(Chor::ChorWithFlag(ofProject));
        ScriptObject* object = new ScriptObject;
        scene->AppendChild(object);
        return Action::ActionWithOwner(object, cache.get());
    }

    // The order matters: members are destroyed last to first, so the scene and its action go while
    // the cache they refer to still exists.
    Owned<ActionCache> cache;
    Owned<Chor> scene;
};

TEST_F(Actions, AFreshActionUsesTheWholeCache) {
    Owned<Action> action(Action::ActionWithOwner(nullptr, cache.get()));
    EXPECT_EQ(action->cropStart, 1);
    EXPECT_EQ(action->cropEnd, 30);
    EXPECT_EQ(action->startFrame, 1);
    EXPECT_EQ(action->length, 30);
    EXPECT_EQ(action->GetTime(), 1.0f);
    EXPECT_EQ(action->scaleFactor, 1.0f);
    EXPECT_STREQ(action->GetDisplayName().CStr(), "Shortcut to Action1 [1-30]");
    EXPECT_EQ(cache->users->action, action.get());
    EXPECT_TRUE(action->IsOrRefersTo(cache.get()));

    // For a cache with a path, the title drops the folder and the extension and adds the crop
    // range.
    Owned<ActionCache> walk(ActionCache::ActionCacheInParent("/home/anim/Moves/walk.act", nullptr));
    walk->frameCount = 30;
    Owned<Action> walking(Action::ActionWithOwner(nullptr, walk.get()));
    EXPECT_STREQ(walking->GetTitle().CStr(), "walk [1-30]");

    // Deleting an action takes it out of its cache's list; otherwise `users` would point to a dead
    // object.
    action.reset();
    EXPECT_EQ(cache->users, nullptr);
}

TEST_F(Actions, SceneTimeToActionTimeAndBack) {
    struct Case {
        std::int16_t cropStart, cropEnd, length;
        float scene, action;
    };
    // The expected values fit 1 + (scene - start) * (cropEnd - cropStart) / (length - 1). For crop
    // 1-30 over 59 frames, scene 30 gives 1 + 29 * 29 / 58 = 15.5. Action time counts from 1 at
    // the crop start, so crop 10-30 begins at 1, not at 10. With a length of 1 or 0 there is
    // nothing to divide by, and the scene time comes back as it is.
    const Case cases[] = {
        {1, 30, 30, 10, 10},  {1, 30, 59, 59, 30}, {1, 30, 59, 30, 15.5f}, {10, 30, 21, 1, 1},
        {10, 30, 21, 21, 21}, {1, 30, 1, 7, 7},    {10, 30, 0, 7, 7},      {5, 5, 1, 3, 3},
    };
    Owned<Action> action(Action::ActionWithOwner(nullptr, cache.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "crop " << c.cropStart << "-" << c.cropEnd << " length "
                                        << c.length << " scene " << c.scene);
        action->cropStart = c.cropStart;
        action->cropEnd = c.cropEnd;
        action->length = c.length;
        EXPECT_FLOAT_EQ(action->SceneToActionTime(c.scene), c.action);
        // The stored time must agree with the direct calculation.
        action->SetSceneTime(c.scene);
        EXPECT_FLOAT_EQ(action->GetTime(), c.action);
        // A length of 0 or 1 spans no range to map back onto, so those cases are checked one way
        // only.
        if (c.length > 1) {
            EXPECT_FLOAT_EQ(action->ActionToSceneTime(c.action), c.scene);
        }
    }
    // With a start frame the map moves along.
    action->cropStart = 1;
    action->cropEnd = 30;
    action->length = 30;
    // Scene frame 11 is now action frame 1, so 20 gives 1 + (20 - 11) = 10 at the unstretched
    // rate.
    action->startFrame = 11;
    EXPECT_FLOAT_EQ(action->SceneToActionTime(20), 10);
    EXPECT_FLOAT_EQ(action->ActionToSceneTime(10), 20);
}

TEST_F(Actions, ACropSpanOfZeroMapsBackToTheStartFrame) {
    Owned<Action> action(Action::ActionWithOwner(nullptr, cache.get()));
    // The way back divides by the crop span, which is 0 here, so any action time has to give the
    // start frame. The way forward needs no special case: 1 + 4 * 0 / 9 = 1.
    action->cropStart = action->cropEnd = 12;
    action->startFrame = 4;
    action->length = 10;
    EXPECT_EQ(action->ActionToSceneTime(1), 4.0f);
    EXPECT_EQ(action->ActionToSceneTime(9), 4.0f);
    EXPECT_EQ(action->SceneToActionTime(8), 1.0f);
}

TEST_F(Actions, StrideTimingWithoutAPathKeepsTheSceneTime) {
    Owned<Action> action(Action::ActionWithOwner(nullptr, cache.get()));
    action->actionFlags |= kActionUseStride;
    // A start frame other than 1 makes the two rules differ: the ordinary map would turn 17.5 into
    // 13.5.
    action->startFrame = 5;
    EXPECT_EQ(action->SceneToActionTime(17.5f), 17.5f);
}

TEST_F(Actions, AProjectChoreographyRunsAnActionOnlyOverItsFrames) {
    Action* action = PlaceInScene(true);
    action->startFrame = 5;
    action->length = 10;
    struct Case {
        float time;
        bool active;
    };
    // The start frame belongs to the action and the end doesn't: 5 + 10 = 15 is the first inactive
    // frame, so an action starting at 15 could follow without overlap.
    const Case cases[] = {{4.9f, false}, {5, true}, {10, true}, {14.99f, true}, {15, false}};
    for (const Case& c : cases) {
        action->UpdateActive(c.time);
        EXPECT_EQ(action->IsActive(), c.active) << "time " << c.time;
    }
    // The return value tells whether the state changed. The loop ends inactive at 15, so frame 6
    // switches the action on and frame 7 changes nothing.
    EXPECT_TRUE(action->UpdateActive(6));
    EXPECT_FALSE(action->UpdateActive(7));
    EXPECT_EQ(action->GetChor(), scene.get());
}

TEST_F(Actions, AWindowsPrivateSceneRunsItsActionAlways) {
    Action* action = PlaceInScene(false);
    action->startFrame = 5;
    action->length = 10;
    // Times before the start and past the end are included, since the frame range must not matter
    // in such a scene.
    for (float time : {-3.0f, 1.0f, 5.0f, 100.0f}) {
        action->UpdateActive(time);
        EXPECT_TRUE(action->IsActive()) << "time " << time;
    }
}

TEST_F(Actions, GrowingPastTheLastFrame) {
    Action* whole = PlaceInScene(true);
    Owned<Action> cropped(Action::ActionWithOwner(nullptr, cache.get()));
    // Ends before the cache's last frame, unlike `whole`, which ends on it. That decides which of
    // the two follows the cache when it grows.
    cropped->cropEnd = 20;
    cropped->length = 20;

    // Frame 30 is already inside the cache, so nothing grows and the answer is false.
    EXPECT_FALSE(cache->GrowToFrame(30));
    EXPECT_TRUE(cache->GrowToFrame(40.7f));
    EXPECT_EQ(cache->frameCount, 40);
    EXPECT_EQ(whole->cropEnd, 40);
    EXPECT_EQ(whole->length, 40);
    EXPECT_EQ(cropped->cropEnd, 20);
    EXPECT_EQ(cropped->length, 20);
    // The action's scene grows to the action's end, and the scrub bar follows.
    EXPECT_FLOAT_EQ(scene->frameCount, 40.7f);
    // The scene keeps the fraction of 40.7, while the cache and the scrub bar work in whole frames
    // and get 40.
    const auto& ranges = DefaultHeadlessHost().Workspace().ScrubRanges();
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.back(), std::make_pair(1, 40));
    // Extending never shortens: 12 lies inside the scene, so this reports no change.
    EXPECT_FALSE(scene->ExtendFrames(12));
}

TEST_F(Actions, FrameNumbersAreHeldInsideSixteenBits) {
    struct Case {
        double frame;
        std::int16_t held;
    };
    // Fractions are cut toward zero, so -3.9 gives -3. The limits have to be applied before the
    // conversion, because converting a double outside the range of the 16-bit type is undefined.
    const Case cases[] = {{40.7, 40},     {-3.9, -3},       {32767.9, 32767},
                          {40000, 32767}, {-40000, -32768}, {1e30, 32767}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampFrame(c.frame), c.held) << c.frame;
    // Made before the cache grows and covering all of it, so its crop end and length follow to the
    // limit and must not wrap to negative numbers.
    Owned<Action> action(Action::ActionWithOwner(nullptr, cache.get()));
    EXPECT_TRUE(cache->GrowToFrame(70000));
    EXPECT_EQ(cache->frameCount, 32767);
    EXPECT_EQ(action->cropEnd, 32767);
    EXPECT_EQ(action->length, 32767);
    EXPECT_STREQ(action->GetDisplayName().CStr(), "Shortcut to Action1 [1-32767]");
}

TEST_F(Actions, TheFrameCountFollowsTheLastKeys) {
    SkeletalChannel* hip = SkeletalChannel::SkeletalChannelForBone(
        "Hip", cache.get(), Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
    SkeletalChannel* knee = SkeletalChannel::SkeletalChannelForBone(
        "Knee", cache.get(), Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
    // The 30 set by the fixture is dropped: without keys the count is 0.
    cache->UpdateFrameCount();
    EXPECT_EQ(cache->frameCount, 0);
    // The count is the latest key over all channels, here the knee's 25 rather than the hip's
    // 12.4.
    hip->SetItemKey(kItemRoll, 12.4f, 30);
    knee->SetItemKey(kItemXScale, 25, 50);
    cache->UpdateFrameCount();
    EXPECT_EQ(cache->frameCount, 25);
}

TEST_F(Actions, ChannelsAreFoundByTheFileNamePartOfAName) {
    SkeletalChannel* thigh = SkeletalChannel::SkeletalChannelForBone(
        "Thigh", cache.get(), Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
    EXPECT_EQ(cache->FindSkeletalChannel("thigh"), thigh);
    // Both kinds of separator are cut, so a name saved with a folder still finds its channel, in
    // any case.
    EXPECT_EQ(cache->FindSkeletalChannel("C:\\Rigs\\THIGH"), thigh);
    EXPECT_EQ(cache->FindSkeletalChannel("Rigs/Thigh"), thigh);
    EXPECT_EQ(cache->FindSkeletalChannel("Knee"), nullptr);
}

TEST_F(Actions, TheStrideFromItsTwoEnds) {
    cache->strideStartPosition = Vec3(0, 0, 0);
    // A 3-4-5 triangle: 30 and 40 give a length of 50. The frames are 25 - 5 = 20, and 20 / 50 =
    // 0.4.
    cache->strideEndPosition = Vec3(30, 40, 0);
    cache->strideStartFrame = 5;
    cache->strideEndFrame = 25;
    cache->UpdateStride();
    EXPECT_FLOAT_EQ(cache->strideLength, 50);
    EXPECT_FLOAT_EQ(cache->strideFrames, 20);
    EXPECT_FLOAT_EQ(cache->framesPerUnit, 0.4f);
    // Both ends now coincide, so the length is 0 and the ratio can't be divided out.
    cache->strideEndPosition = Vec3(0, 0, 0);
    cache->UpdateStride();
    EXPECT_FLOAT_EQ(cache->framesPerUnit, 0.4f); // kept while the stride has no length
}

} // namespace

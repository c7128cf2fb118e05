// The "ACTIONSHORTCUT" section: the cache found by its name, the crop range and length kept as
// read, and the sections that name no cache.
#include "ActionFileTestSupport.h"

#include "animation/Action.h"
#include "animation/SkeletalChannel.h"
#include "foundation/FileReference.h"

namespace {

class ActionShortcutFileTest : public ActionFileTest {
protected:
    void SetUp() override {
        ActionFileTest::SetUp();
        cache_ = ActionCache::ActionCacheInParent("Action1", folder_);
        // The key at frame 30 is what gives the cache its last frame, once UpdateFrameCount has
        // run. The crop tests below depend on that 30.
        SkeletalChannel* channel = SkeletalChannel::SkeletalChannelForBone(
            "Bone1", cache_, Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
        channel->SetItemKey(kItemZOrient, 30, 45);
        cache_->UpdateFrameCount();
    }
    // "Name=Anything" is there to be ignored, since an action takes its name from its cache. The
    // result is null when the section made no action, and otherwise belongs to the holder.
    Action* ReadShortcut(SectionHolder& holder, const std::string& body) {
        EXPECT_TRUE(
            holder.Read("[ACTIONSHORTCUT]\nName=Anything\n" + body + "[ENDACTIONSHORTCUT]\n"));
        return dynamic_cast<Action*>(holder.GetFirstChild());
    }

    ActionCache* cache_ = nullptr;
};

std::string SectionOf(Action& action) {
    MemoryStream stream;
    EXPECT_TRUE(action.Save(stream));
    return TextOf(stream);
}

} // namespace

TEST_F(ActionShortcutFileTest, AStretchedActionReadsBackAsSaved) {
    // The four numbers are crop start, crop end, start frame and length: frames 1 to 30 of the
    // cache, placed at frame 5 and stretched over 60 frames.
    const std::string body = "ShortcutTo=Action1\nActionSequence=1 30 5 60\nUseStride=TRUE\n"
                             "Overlapping=FALSE\n";
    SectionHolder holder;
    Action* action = ReadShortcut(holder, body);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->cache, cache_);
    // The link runs both ways; the cache reaches its actions through `users`, which is how growing
    // it can adjust them.
    EXPECT_EQ(cache_->users->action, action);
    EXPECT_STREQ(action->GetName().CStr(), "Shortcut to Action1");
    EXPECT_EQ(action->cropStart, 1);
    EXPECT_EQ(action->cropEnd, 30);
    EXPECT_EQ(action->startFrame, 5);
    EXPECT_EQ(action->length, 60);
    // Compared as a whole, so "Overlapping=FALSE" must not leave a bit behind.
    EXPECT_EQ(action->actionFlags, kActionUseStride);

    const std::string saved = SectionOf(*action);
    EXPECT_EQ(saved, Crlf("[ACTIONSHORTCUT]\nName=Shortcut to Action1\n" + body +
                          "[ENDACTIONSHORTCUT]\n"));
    // The first action is still alive, so the cache has two users during this second read. Saving
    // the copy must give the same text.
    SectionHolder again;
    ASSERT_TRUE(again.Read(std::string("[ACTIONSHORTCUT]\nName=Shortcut to Action1\n") + body +
                           "[ENDACTIONSHORTCUT]\n"));
    auto* read = dynamic_cast<Action*>(again.GetFirstChild());
    ASSERT_TRUE(read);
    EXPECT_EQ(SectionOf(*read), saved);
}

TEST_F(ActionShortcutFileTest, TheCropEndNeverPassesTheCachesLastFrame) {
    SectionHolder holder;
    // The crop end of 45 is cut to the cache's last frame, 30. The length stays 20 as read and
    // isn't worked out again from the shorter range. The cache is found although its name is in
    // other case.
    Action* action = ReadShortcut(holder, "ShortcutTo=ACTION1\nActionSequence=10 45 1 20\n");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->cropStart, 10);
    EXPECT_EQ(action->cropEnd, 30);
    EXPECT_EQ(action->length, 20);

    // Without an "ActionSequence" the action uses the whole cache, as a new one does.
    SectionHolder plain;
    action = ReadShortcut(plain, "ShortcutTo=Action1\n");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->cropEnd, 30);
    EXPECT_EQ(action->length, 30);
}

TEST_F(ActionShortcutFileTest, AShortcutToAnActionFileLoadsItIntoTheActionsFolder) {
    String path = CopyFixture("animation/Objects.act", "Objects.act");
    // Relative names in a section are looked up in the folder of this path; Scene.prj itself is
    // never written.
    SetReferenceFolder(ScratchPath("Scene.prj"));
    SectionHolder holder;
    Action* action = ReadShortcut(holder, "ShortcutTo=Objects.act\n");
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->cache);
    // The cache goes to the Actions folder, not to the object holding the shortcut, so other
    // shortcuts can find it there.
    EXPECT_EQ(action->cache->GetParent(), folder_);
    EXPECT_TRUE(SameName(action->cache->GetName(), path));
    // 20 is the frame count of the fixture, so the file was read before the crop range was set.
    EXPECT_EQ(action->cropEnd, 20);
    // Saved relative to the reference folder again, though the cache's own name is the full path.
    EXPECT_NE(SectionOf(*action).find("ShortcutTo=Objects.act\r\n"), std::string::npos);
}

TEST_F(ActionShortcutFileTest, AShortcutThatNamesNoCacheIsDropped) {
    SetReferenceFolder(ScratchPath("Scene.prj"));
    for (const char* body :
         {"ShortcutTo=Missing.act\nActionSequence=1 30 1 30\n", "", "ShortcutTo=\n"}) {
        SectionHolder holder;
        // Dropping the section is no read error: the rest of the text is still read and the call
        // succeeds.
        EXPECT_TRUE(holder.Read(std::string("[ACTIONSHORTCUT]\n") + body + "[ENDACTIONSHORTCUT]\n"))
            << body;
        EXPECT_EQ(holder.GetFirstChild(), nullptr) << body;
    }
    // No half-made action may stay linked to the cache that does exist, and the missing file must
    // not leave an empty cache in the folder.
    EXPECT_EQ(cache_->users, nullptr);
    EXPECT_EQ(CacheCount(), 1);
}

// A new action in the Actions folder, and clearing an action cache from its tree item: what
// goes, what stays, and what its users and the documents that edit it are told.
#include "ActionFileTestSupport.h"
#include "MenuStateRecorder.h"

#include "animation/Action.h"
#include "animation/MuscleChannel.h"
#include "animation/SkeletalChannel.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

#include <set>

namespace {

// Exercises ActionCache through the fixture's project, folder and host: the naming of new actions,
// clearing, menu greying and the choice of a model for the editor. The effects on documents and
// windows are read back from the host's workspace, which keeps what it was told, so a test that
// checks a single step clears that record first.
class ActionClear : public ActionFileTest {};

TEST_F(ActionClear, NewActionsTakeTheFirstFreeNumberAndAreMarkedAndShown) {
    auto* actions = project_->GetActionsFolder();
    // The upper-case name still occupies number 2, which shows that names are compared without
    // regard to case: the two new actions become Action1 and Action3.
    ActionCache::ActionCacheInParent("ACTION2", folder_);
    ActionCache* first = actions->NewActionCache(false);
    ActionCache* third = actions->NewActionCache(true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(first->GetName().CStr(), "Action1");
    EXPECT_STREQ(third->GetName().CStr(), "Action3");
    EXPECT_TRUE(first->IsModified());
    EXPECT_NE(first->GetTreeItem(), 0u);
    EXPECT_EQ(third->GetParent(), folder_);
}

TEST_F(ActionClear, TheFirstChildsKindGoesTheRestStaysAndTheUsersStartAgainAtFrameOne) {
    ActionCache* cache = ActionCache::ActionCacheInParent("Walk", folder_);
    // The muscle container sits between two skeletal channels, so the test shows that the later
    // channel of the first child's kind goes too and not just the first child.
    cache->AppendChild(new SkeletalChannel);
    auto* muscles = new MuscleChannelContainer;
    cache->AppendChild(muscles);
    cache->AppendChild(new SkeletalChannel);
    Action* user = Action::ActionWithOwner(nullptr, cache);
    ASSERT_NE(user, nullptr);
    // A time other than 1 is needed for the reset to show.
    user->SetActionTime(12.0f);
    // Building the cache may have left marks and records of its own; with both cleared, the checks
    // below see the command's effects alone.
    cache->ClearModified();
    host_->Workspace().Clear();

    EXPECT_EQ(cache->HandleCommand(32894, 0), 1);
    ASSERT_EQ(cache->GetFirstChild(), muscles);
    EXPECT_EQ(muscles->GetNextSibling(), nullptr);
    EXPECT_EQ(user->GetTime(), 1.0f);
    EXPECT_TRUE(cache->IsModified());
    ASSERT_EQ(host_->Workspace().DocumentTimes().size(), 1u);
    EXPECT_EQ(host_->Workspace().DocumentTimes()[0].first, cache);
    EXPECT_EQ(host_->Workspace().DocumentTimes()[0].second, 1.0f);
    EXPECT_EQ(host_->Workspace().PosesToClearWith(), std::vector<VeskObject*>{cache});

    // With the muscle folder first, it goes alone; an empty cache is only marked.
    cache->Clear();
    EXPECT_EQ(cache->GetFirstChild(), nullptr);
    // The mark is taken off again so that clearing the now empty cache has to set it by itself.
    cache->ClearModified();
    cache->Clear();
    EXPECT_TRUE(cache->IsModified());
    // The action was made with a null owner, so the test deletes it.
    delete user;
}

TEST_F(ActionClear, TheMenuGreysSaveAndClearByWhatTheActionHolds) {
    ActionCache* cache = ActionCache::ActionCacheInParent("Walk", folder_);
    // Empty, unmodified and not embedded: all three commands are greyed. A child and a
    // modification then free them all.
    cache->ClearEmbedded();
    cache->ClearModified();
    MenuStateRecorder untouched;
    cache->UpdateMenu(untouched);
    EXPECT_EQ(untouched.greyed, (std::set<int>{32904, 32946, 32894}));
    cache->AppendChild(new SkeletalChannel);
    cache->SetModified();
    MenuStateRecorder changed;
    cache->UpdateMenu(changed);
    EXPECT_TRUE(changed.greyed.empty());
    // The cache is still modified and still has its child, so embedding alone greys 32904 and
    // 32946 again, while 32894 stays available.
    cache->SetEmbedded();
    MenuStateRecorder embedded;
    cache->UpdateMenu(embedded);
    EXPECT_EQ(embedded.greyed, (std::set<int>{32904, 32946}));
}

TEST_F(ActionClear, TheEditorOpensOnTheOnlyModelOrTheOneTheUserChooses) {
    ActionCache* cache = ActionCache::ActionCacheInParent("Walk", folder_);
    // No model, and the file dialog cancelled: nothing opens.
    EXPECT_EQ(ActionCache::ChooseModel(), nullptr);
    // This attempt must leave no window behind; the single entry expected after the next
    // OpenDocument depends on it.
    EXPECT_EQ(cache->OpenDocument(), nullptr);
    EXPECT_TRUE(host_->Workspace().WindowsOpened().empty());

    FigureCache* only = project_->GetObjectsFolder()->NewModel(false);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(ActionCache::ChooseModel(), only);
    cache->OpenDocument();
    EXPECT_EQ(host_->Workspace().WindowsOpened(), std::vector<VeskObject*>{cache});
    EXPECT_EQ(host_->Workspace().ActionWindowModels(), std::vector<VeskObject*>{only});

    // Several: the user's choice, here none, so nothing more opens.
    ASSERT_NE(project_->GetObjectsFolder()->NewModel(false), nullptr);
    EXPECT_EQ(cache->OpenDocument(), nullptr);
    // The count covers the whole test: one selection in total means that neither the case without
    // a model nor the one with a single model asked the user.
    EXPECT_EQ(host_->Workspace().ModelSelections(), 1);
    EXPECT_EQ(host_->Workspace().WindowsOpened().size(), 1u);
    // Passing a null model straight to the editor opens nothing either.
    EXPECT_EQ(OpenActionEditor(cache, nullptr), nullptr);
}

} // namespace

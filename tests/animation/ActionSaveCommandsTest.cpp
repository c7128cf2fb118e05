// An action's own file from the project tree: Save, Save As onto a taken title, and the name
// that retitles the documents editing the cache.
#include "ActionFileTestSupport.h"

#include "app/RecentFileList.h"
#include "app/VeskApp.h"

#include <filesystem>
#include <memory>

namespace {

class ActionSaveCommands : public ActionFileTest {
protected:
    // The list belongs to the application object, not to the project, so it needs its own setup
    // here and its own release in TearDown, after the base class has deleted the project.
    void SetUp() override {
        ActionFileTest::SetUp();
        GetApp().RecentFiles =
            std::make_unique<RecentFileList>(0, "Recent File List", "File%d", 4, 30);
    }
    void TearDown() override {
        ActionFileTest::TearDown();
        GetApp().RecentFiles.reset();
    }
    // The flag makes the name a plain title inside the project instead of the path of a file.
    ActionCache* EmbeddedAction(const char* name) {
        ActionCache* cache = ActionCache::ActionCacheInParent(name, folder_);
        cache->SetFlags(ObjectFlags::Embedded);
        return cache;
    }
};

TEST_F(ActionSaveCommands, SaveAsOntoAnotherActionsTitleAsksAgainAndCancelKeepsTheName) {
    ActionCache* other = EmbeddedAction("Walk");
    ActionCache* cache = EmbeddedAction("Action2");
    // Differs from "Walk" in case and has a folder and an extension. The clash is on the title
    // alone, so this must still count as taken.
    const std::string taken = (scratch_ / "WALK.act").string();
    // Making the two actions may already have recorded renames; after this, the empty list checked
    // below speaks for SaveFileAs alone.
    host_->Workspace().Clear();
    // The answers are used in the order given: the first dialog gets the taken name, the second,
    // opened after the refusal, is cancelled.
    host_->ScriptFileDialogAnswer(taken);
    host_->ScriptFileDialogAnswer(std::nullopt);
    EXPECT_FALSE(cache->SaveFileAs());
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text,
              "Invalid file name [" + taken + "].\nThis file is already in use by this project.");
    ASSERT_EQ(host_->FileDialogs().size(), 2u);
    EXPECT_EQ(host_->FileDialogs()[0].title, "Save Action As");
    // The name and the embedded mark must change only once a name has been accepted, so a cancel
    // after a refusal leaves both, and no file appears.
    EXPECT_STREQ(cache->GetName().CStr(), "Action2");
    EXPECT_TRUE(cache->IsEmbedded());
    EXPECT_FALSE(std::filesystem::exists(taken));
    EXPECT_TRUE(host_->Workspace().DocumentRenames().empty());
    EXPECT_STREQ(other->GetName().CStr(), "Walk");
}

TEST_F(ActionSaveCommands, SaveAsNamesTheFileRetitlesTheDocumentsAndWritesTheAction) {
    ActionCache* cache = Load(CopyFixture("animation/Objects.act", "Objects.act"));
    ASSERT_NE(cache, nullptr);
    // The loaded action has a file of its own; marking it embedded lets the test see that Save As
    // takes the mark away.
    cache->SetFlags(ObjectFlags::Embedded);
    project_->ClearModified();
    // Loading into the folder leaves it marked, or may do so; cleared here, the mark checked below
    // can only come from Save As.
    folder_->ClearModified();
    const std::string chosen = (scratch_ / "Copy.act").string();
    host_->Workspace().Clear();
    host_->ScriptFileDialogAnswer(chosen);
    EXPECT_TRUE(cache->SaveFileAs());
    EXPECT_TRUE(host_->Messages().empty());
    EXPECT_STREQ(cache->GetName().CStr(), chosen.c_str());
    EXPECT_FALSE(cache->IsEmbedded());
    // The two marks part ways: the action itself has just been written and is clean, while the
    // folder has to be saved because its action now goes by another file.
    EXPECT_FALSE(cache->IsSubtreeModified());
    EXPECT_TRUE(folder_->IsModified());
    ASSERT_TRUE(std::filesystem::exists(chosen));
    // An item name from the fixture shows that the channels were written, not just an empty
    // action.
    EXPECT_NE(ReadWholeFile(chosen).find("Focal Length"), std::string::npos);
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), chosen.c_str());
    ASSERT_FALSE(host_->Workspace().DocumentRenames().empty());
    EXPECT_EQ(host_->Workspace().DocumentRenames().back().first, cache);
    EXPECT_EQ(host_->Workspace().DocumentRenames().back().second, chosen);
}

TEST_F(ActionSaveCommands, SaveWritesTheFileAgainOnlyForAnActionInAFileOfItsOwn) {
    ActionCache* embedded = EmbeddedAction("Inline");
    const String path = CopyFixture("animation/Objects.act", "Objects.act");
    ActionCache* cache = Load(path);
    ASSERT_NE(cache, nullptr);
    // With the file gone, its existence after the call proves that SaveFile wrote it.
    std::filesystem::remove(path.CStr());
    // Puts another entry first, so finding the path in front later shows that saving moved it
    // there.
    GetApp().RecentFiles->Add("elsewhere.act");
    // The mark is set on a channel below the action; a save has to clear the whole subtree, not
    // just the cache's own mark.
    cache->GetFirstChild()->SetModified();
    EXPECT_TRUE(cache->SaveFile());
    EXPECT_TRUE(std::filesystem::exists(path.CStr()));
    EXPECT_FALSE(cache->IsSubtreeModified());
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), path.CStr());

    // An embedded action is saved with the project: nothing written, its marks kept.
    embedded->SetModified();
    // False here means there was nothing to write. The mark has to stay, because the change is
    // still unsaved until the project is.
    EXPECT_FALSE(embedded->SaveFile());
    EXPECT_TRUE(embedded->IsModified());
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), path.CStr());
}

// Menu 181's Save As and Save, as the tree hands them to the cache.
TEST_F(ActionSaveCommands, TheMenusSaveAsAsksAgainForATakenTitleAndItsSaveWritesTheFile) {
    EmbeddedAction("Walk");
    ActionCache* cache = EmbeddedAction("Action2");
    const std::string taken = (scratch_ / "walk.act").string();
    const std::string chosen = (scratch_ / "Stroll.act").string();
    host_->ScriptFileDialogAnswer(taken);
    host_->ScriptFileDialogAnswer(chosen);
    // 1 is the answer for a handled command. The taken title is refused and the dialog opens again
    // inside this one call, which then writes the second name.
    EXPECT_EQ(cache->HandleCommand(32905, 0), 1);
    ASSERT_EQ(host_->Messages().size(), 1u);
    // rfind with position 0 tests whether the text starts with this prefix.
    EXPECT_EQ(host_->Messages()[0].text.rfind("Invalid file name [", 0), 0u);
    EXPECT_EQ(host_->FileDialogs().size(), 2u);
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_FALSE(std::filesystem::exists(taken));

    std::filesystem::remove(chosen);
    GetApp().RecentFiles->Add("elsewhere.act");
    cache->SetModified();
    // Save works now because Save As gave the action its own file; while embedded it would have
    // been turned down.
    EXPECT_EQ(cache->HandleCommand(32904, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), chosen.c_str());
}

TEST_F(ActionSaveCommands, SetNameRetitlesEveryDocumentOfTheCache) {
    ActionCache* cache = EmbeddedAction("Walk");
    host_->Workspace().Clear();
    cache->SetName("Run");
    // One record per cache: the workspace is given the cache and the new name and finds the
    // documents from that.
    ASSERT_EQ(host_->Workspace().DocumentRenames().size(), 1u);
    EXPECT_EQ(host_->Workspace().DocumentRenames()[0].first, cache);
    EXPECT_EQ(host_->Workspace().DocumentRenames()[0].second, "Run");
    EXPECT_STREQ(cache->GetName().CStr(), "Run");
}

} // namespace

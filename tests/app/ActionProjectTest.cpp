// Projects with actions: an embedded cache and one referenced from its action file, the saves
// that write the action file only when it changed, and the files that are missing or cannot be
// written.
#include "KeptUnreadMessage.h"
#include "TestSupport.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/SkeletalChannel.h"
#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Figure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ActionProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &FreshHost();
        fs::copy_file(TestDataPath("app/Actions.prj"), scratch_ / "Actions.prj");
        fs::copy_file(ExamplePath("Walk.act"), scratch_ / "Walk.act");
        // An old time stamp, so that a rewrite of the file shows.
        fs::last_write_time(scratch_ / "Walk.act", fs::file_time_type::clock::now() - 1h);
    }
    void TearDown() override { delete GetCurrentProject(); }

    bool Open() { return OpenProjectFile((scratch_ / "Actions.prj").c_str()); }
    ActionCache* Cache(const char* title) {
        Project* project = GetCurrentProject();
        VeskObject* found =
            project ? project->GetActionsFolder()->FindChildByTitle(title, 16) : nullptr;
        return static_cast<ActionCache*>(found);
    }
    std::string Saved() { return ReadWholeFile(scratch_ / "Actions.prj"); }

    HeadlessHost* host_ = nullptr;
    ScratchFolder scratch_;
};

} // namespace

TEST_F(ActionProjectTest, EmbeddedAndReferencedActionsLoadAndSaveAsWrittenAndOnlyChangesRewrite) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(host_->Messages().empty());
    ActionCache* embedded = Cache("Action1");
    ActionCache* walk = Cache("Walk");
    ASSERT_TRUE(embedded && walk);
    EXPECT_TRUE(embedded->IsEmbedded());
    EXPECT_STREQ(embedded->GetName().CStr(), "Action1");
    EXPECT_EQ(embedded->frameCount, 30);
    EXPECT_FALSE(walk->IsEmbedded());
    EXPECT_TRUE(walk->HasFlags(ObjectFlags::HasFile));
    EXPECT_STREQ(walk->GetName().CStr(), (scratch_ / "Walk.act").c_str());
    EXPECT_FALSE(walk->IsSubtreeModified());
    EXPECT_EQ(walk->frameCount, 30);
    EXPECT_FLOAT_EQ(walk->framesPerUnit, 0.5f);

    const std::string walkBytes = ReadWholeFile(scratch_ / "Walk.act");
    const auto walkTime = fs::last_write_time(scratch_ / "Walk.act");
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(Saved(), ReadWholeFile(TestDataPath("app/Actions.saved.prj")));
    EXPECT_EQ(ReadWholeFile(scratch_ / "Walk.act"), walkBytes);
    EXPECT_EQ(fs::last_write_time(scratch_ / "Walk.act"), walkTime);

    // A second round trip changes no byte.
    const std::string first = Saved();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(Saved(), first);
    EXPECT_EQ(fs::last_write_time(scratch_ / "Walk.act"), walkTime);

    // One changed key rewrites the action file, and only it.
    Cache("Walk")->FindSkeletalChannel("Hip")->SetItemKey(kItemZTranslate, 30, 31);
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(Saved(), first);
    const std::string rewritten = ReadWholeFile(scratch_ / "Walk.act");
    EXPECT_NE(rewritten, walkBytes);
    EXPECT_NE(rewritten.find("30 31\r\n"), std::string::npos);
    EXPECT_FALSE(Cache("Walk")->IsSubtreeModified());
}

TEST_F(ActionProjectTest, AMissingActionFileIsDroppedOrStopsTheLoad) {
    fs::remove(scratch_ / "Walk.act");
    host_->ScriptMessageAnswer(kAnswerYes);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Cache("Walk"), nullptr);
    EXPECT_TRUE(Cache("Action1"));
    ASSERT_EQ(host_->Messages().size(), 2u);
    EXPECT_EQ(host_->Messages()[0].text, "Continue loading project?");
    EXPECT_EQ(host_->Messages()[0].kind, kMessageYesNo);
    EXPECT_EQ(host_->Messages()[1].text, kKeptUnread);

    host_->ClearRecords();
    host_->ScriptMessageAnswer(kAnswerNo);
    EXPECT_FALSE(Open());
    EXPECT_EQ(GetCurrentProject(), nullptr);
}

TEST_F(ActionProjectTest, AnActionFileThatCannotBeWrittenFailsTheSaveAndKeepsItsMarks) {
    ASSERT_TRUE(Open());
    const std::string walkBytes = ReadWholeFile(scratch_ / "Walk.act");
    const std::string projectBytes = Saved();
    ActionCache* walk = Cache("Walk");
    walk->FindSkeletalChannel("Hip")->SetItemKey(kItemZTranslate, 30, 31);
    // The file's place is taken by a folder, which no save may replace.
    fs::create_directory(scratch_ / "Walk2.act");
    walk->SetName((scratch_ / "Walk2.act").c_str());
    host_->ClearRecords();
    EXPECT_FALSE(GetCurrentProject()->SaveFile());
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Unable to save " + (scratch_ / "Walk2.act").string() +
                                             ". The file on disk was left as it was.");
    EXPECT_TRUE(walk->IsSubtreeModified());
    EXPECT_TRUE(GetCurrentProject()->IsModified());
    EXPECT_TRUE(fs::is_directory(scratch_ / "Walk2.act"));
    EXPECT_EQ(ReadWholeFile(scratch_ / "Walk.act"), walkBytes);
    // The project file on disk keeps the references it held.
    EXPECT_EQ(Saved(), projectBytes);
}

// The project opened by its full path from the command line: its scene's shortcut to an action
// file keeps the name the scene wrote, in the tree and in the saved scene, not one made of the
// action file's path.
TEST_F(ActionProjectTest, AShortcutToAnActionFileKeepsTheNameItsSceneWrote) {
    for (const char* name : {"Studio.prj", "Stage.cho", "Box.mdl", "Lift.act"})
        fs::copy_file(ExamplePath(name), scratch_ / name);
    const std::string scene = ReadWholeFile(scratch_ / "Stage.cho");
    ASSERT_TRUE(OpenCommandLineDocument((scratch_ / "Studio.prj").c_str()));
    Chor* stage = dynamic_cast<Chor*>(GetCurrentProject()->FindChildByTitle("Stage", 0));
    ASSERT_NE(stage, nullptr);
    Action* lift = nullptr;
    for (Figure* figure = stage->firstFigure; figure && !lift; figure = figure->nextFigure)
        lift = figure->firstAction;
    ASSERT_NE(lift, nullptr);
    EXPECT_STREQ(lift->GetName().CStr(), "Shortcut to Lift");
    EXPECT_EQ(host_->ProjectTree().FindItem(lift->GetTreeItem())->text, "Shortcut to Lift [1-30]");

    stage->SetModified();
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(ReadWholeFile(scratch_ / "Stage.cho"), scene);
}

// The project's own commands headless: Save without a file, Revert, Import Choreography, the
// greyed items of its menu, its panel page, and the current object read as a group or a placed
// object.
#include "MenuStateRecorder.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "choreography/ScriptObject.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "platform/Profile.h"
#include "platform/PropertyDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

// The command numbers that HandleCommand acts on and that UpdateMenu greys. They are repeated here
// as plain numbers, so a change on the project's side must be made here too.
constexpr int kMenuSave = 32904;
constexpr int kMenuSaveAs = 32905;
constexpr int kMenuNewChoreography = 32979;
constexpr int kMenuImportChoreography = 32980;
constexpr int kMenuRevert = 33048;

// Counts direct children and does not go down into them; an object without children gives 0.
int ChildCountOf(const VeskObject& parent) {
    int count = 0;
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        ++count;
    return count;
}

// Each test works on copies of the example files in its own scratch folder, so it may save over or
// delete them. The default profile is shared by the whole process and is therefore cleared both
// before and after.
class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        DefaultMemoryProfile().Clear();
        for (const char* name : {"Studio.prj", "Stage.cho", "Box.mdl", "Lift.act"})
            std::filesystem::copy_file(ExamplePath(name), folder.Path() / name);
    }
    void TearDown() override {
        // Asks for the current project instead of keeping a pointer, since a test may have
        // replaced its project or ended with none.
        delete GetCurrentProject();
        DefaultMemoryProfile().Clear();
    }
    String PathOf(const char* name) const { return String((folder.Path() / name).c_str()); }
    Project* OpenStudio() {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // can't be used in a function that returns one. Callers get whatever project is current,
        // even after a failed open.
        EXPECT_TRUE(OpenProjectFile(PathOf("Studio.prj")));
        return GetCurrentProject();
    }

    ScratchFolder folder;
    HeadlessHost* host = nullptr;
};

TEST_F(ProjectCommandsTest, SaveWithoutAFileAsksForOneAndItsCancelChangesNothing) {
    Project* project = CreateProject(String("Project1"));
    project->SetModified();
    // An empty optional stands for the user cancelling the dialog.
    host->ScriptFileDialogAnswer(std::nullopt);
    // The result 1 says that the command was recognised, not that anything was saved: it is 1 even
    // though the dialog is cancelled.
    EXPECT_EQ(project->HandleCommand(kMenuSave, 0), 1);
    ASSERT_EQ(host->FileDialogs().size(), 1u);
    EXPECT_EQ(host->FileDialogs()[0].title, "Save Project As");
    EXPECT_TRUE(host->FileDialogs()[0].save);
    EXPECT_STREQ(project->GetName().CStr(), "Project1");
    EXPECT_FALSE(project->HasFlags(ObjectFlags::HasFile));
    EXPECT_TRUE(project->IsModified());

    // Save As to a file: the name, the file and the remembered folder.
    host->ScriptFileDialogAnswer(PathOf("Saved.prj").CStr());
    EXPECT_EQ(project->HandleCommand(kMenuSaveAs, 0), 1);
    EXPECT_STREQ(project->GetName().CStr(), PathOf("Saved.prj").CStr());
    EXPECT_TRUE(project->HasFlags(ObjectFlags::HasFile));
    EXPECT_FALSE(project->IsSubtreeModified());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "Saved.prj"));
}

TEST_F(ProjectCommandsTest, RevertAsksThenReopensTheFileOrLeavesNoProjectWhenItIsGone) {
    Project* project = OpenStudio();
    // Marks a folder below the project, not the project itself, so the question has to come from a
    // look at the whole subtree.
    project->GetObjectsFolder()->SetModified();
    host->ScriptMessageAnswer(kAnswerNo);
    EXPECT_EQ(project->HandleCommand(kMenuRevert, 0), 1);
    // Answering No must keep the very same project object, with its change still marked.
    ASSERT_EQ(GetCurrentProject(), project);
    EXPECT_TRUE(project->IsSubtreeModified());
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "Studio has been modified.  Abandon changes?");
    EXPECT_EQ(host->Messages()[0].kind, kMessageYesNo);

    host->ScriptMessageAnswer(kAnswerYes);
    project->HandleCommand(kMenuRevert, 0);
    // Reverting puts a new project in place of the old one, so the earlier pointer must not be
    // used from here on.
    Project* reopened = GetCurrentProject();
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->IsSubtreeModified());
    EXPECT_STREQ(reopened->GetName().CStr(), PathOf("Studio.prj").CStr());
    // Finding the box model shows that the contents were read again, not just the name.
    EXPECT_NE(reopened->GetObjectsFolder()->FindChildByTitle(String("Box"), 0), nullptr);

    // With its file gone, the project can't be reopened. The old one is given up all the same once
    // the user agrees, which leaves no current project, and the pointer must not be used after the
    // call.
    std::filesystem::remove(folder.Path() / "Studio.prj");
    reopened->GetObjectsFolder()->SetModified();
    host->ScriptMessageAnswer(kAnswerYes);
    reopened->Revert();
    EXPECT_EQ(GetCurrentProject(), nullptr);
}

TEST_F(ProjectCommandsTest, ImportChoreographyRefusesAModelFileAndTakesAChoreography) {
    Project* project = OpenStudio();
    const int children = ChildCountOf(*project);
    host->ScriptFileDialogAnswer(PathOf("Box.mdl").CStr());
    EXPECT_EQ(project->HandleCommand(kMenuImportChoreography, 0), 1);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "Invalid choreography file: " + folder.Path().string() + "/Box.mdl");
    // The refused file must leave nothing behind, so the count is compared with the one taken
    // before the import.
    EXPECT_EQ(ChildCountOf(*project), children);
    ASSERT_EQ(host->FileDialogs().size(), 1u);
    EXPECT_EQ(host->FileDialogs()[0].title, "Import Choreography");
    EXPECT_FALSE(host->FileDialogs()[0].save);

    // The key word remembers the last choreography, which the next dialog proposes.
    host->ScriptFileDialogAnswer(PathOf("Stage.cho").CStr());
    project->ImportChoreography();
    EXPECT_EQ(ChildCountOf(*project), children + 1);
}

TEST_F(ProjectCommandsTest, NewChoreographyFromTheMenuAddsTheNextNumberedOne) {
    Project* project = CreateProject(String("Project1"));
    EXPECT_EQ(project->HandleCommand(kMenuNewChoreography, 0), 1);
    EXPECT_NE(project->FindChildByTitle(String("Choreography1"), 0), nullptr);
    // A number the project does not know gives 0, which leaves the command to some other handler.
    EXPECT_EQ(project->HandleCommand(12345, 0), 0);
}

TEST_F(ProjectCommandsTest, TheMenuGreysRevertAndSaveUntilTheProjectHasAFileAndAChange) {
    // Uses a new recorder for each call, so items greyed by an earlier update can't linger in the
    // result.
    const auto greyedOf = [](Project& project) {
        MenuStateRecorder menu;
        project.UpdateMenu(menu);
        return menu.greyed;
    };
    const std::set<int> both = {kMenuRevert, kMenuSave};
    Project* fresh = CreateProject(String("Project1"));
    EXPECT_EQ(greyedOf(*fresh), both);
    fresh->SetModified();
    EXPECT_EQ(greyedOf(*fresh), both); // no file yet
    // Deleting skips the question that Close would ask about the change marked above.
    delete fresh;

    Project* project = OpenStudio();
    EXPECT_EQ(greyedOf(*project), both); // no change yet
    // A change anywhere below the project is enough. Together with the file it already has, this
    // enables both commands, while either condition alone leaves both greyed.
    project->GetObjectsFolder()->SetModified();
    EXPECT_TRUE(greyedOf(*project).empty());
}

TEST_F(ProjectCommandsTest, ThePanelPaintsAgainOnlyForItsOwnPageOrAll) {
    Project* project = CreateProject(String("Project1"));
    // The recorder is shared between tests, so it is cleared here and again at the end.
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    panel.Clear();
    // With page 192 shown, a fill for 192 repaints, -1 means all pages and repaints too, and 193
    // is ignored, which makes two.
    panel.SetShownPageId(192);
    project->FillPropertyPanel(192);
    project->FillPropertyPanel(-1);
    project->FillPropertyPanel(193);
    EXPECT_EQ(panel.Repaints(), 2);
    panel.Clear();
}

TEST_F(ProjectCommandsTest, TheCurrentObjectIsAGroupOrAPlacedObjectOnlyWhenItIsOne) {
    Project* project = OpenStudio();
    EXPECT_EQ(project->GetCurrentGroup(), nullptr);
    EXPECT_EQ(project->GetCurrentScriptObject(), nullptr);

    VeskObject* box = project->GetObjectsFolder()->FindChildByTitle(String("Box"), 0);
    ASSERT_NE(box, nullptr);
    // A model is neither a group nor a placed object, so both getters must give null instead of
    // casting it to the wrong type.
    project->SetCurrentObject(box);
    EXPECT_EQ(project->GetCurrentGroup(), nullptr);
    EXPECT_EQ(project->GetCurrentScriptObject(), nullptr);

    VeskObject* group = box->FindChildByTitle(String("Top"), 0);
    ASSERT_NE(dynamic_cast<GroupObject*>(group), nullptr);
    project->SetCurrentObject(group);
    // The getters depend on the object's real type, so with a group current one answers and with a
    // camera shortcut the other does.
    EXPECT_EQ(project->GetCurrentGroup(), group);

    ScriptObject* camera = project->FindChorObjectByName(String("Shortcut to Camera1"));
    ASSERT_NE(camera, nullptr);
    project->SetCurrentObject(camera);
    EXPECT_EQ(project->GetCurrentScriptObject(), camera);
    EXPECT_EQ(project->GetCurrentGroup(), nullptr);
    // Leaves nothing current before TearDown deletes the project and the objects in it.
    project->SetCurrentObject(nullptr);
}

} // namespace

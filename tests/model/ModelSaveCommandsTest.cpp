// A model's own file from the project tree: Save, Save As onto a taken title, and the name that
// retitles the model's documents.
#include "app/Project.h"
#include "app/RecentFileList.h"
#include "app/VeskApp.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Each test gets a fresh headless host and a new project with its own recent file list. Dialog
// answers are queued on the host before a save runs, and the messages, dialogs and document
// renames it recorded are read back afterwards.
class ModelSaveCommands : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        project = CreateProject("Project1");
        ASSERT_NE(project, nullptr);
        folder = project->GetObjectsFolder();
        GetApp().RecentFiles =
            std::make_unique<RecentFileList>(0, "Recent File List", "File%d", 4, 30);
    }
    // Runs even when the assertion in SetUp fails; deleting a null project does nothing. The
    // recent file list hangs on the application, not the fixture, so it is dropped here to keep it
    // out of the next test.
    void TearDown() override {
        delete GetCurrentProject();
        GetApp().RecentFiles.reset();
    }

    HeadlessHost* host = nullptr;
    Project* project = nullptr;
    ObjectCacheContainer* folder = nullptr;
    ScratchFolder scratch;
};

TEST_F(ModelSaveCommands, SaveAsOntoAnotherModelsTitleAsksAgainAndCancelKeepsTheName) {
    FigureCache* other = folder->NewModel(false);
    FigureCache* model = folder->NewModel(false);
    ASSERT_STREQ(model->GetName().CStr(), "Model2");
    // The folder of the chosen path does not matter: titles are compared, ignoring case.
    const std::string taken = (scratch / "MODEL1.mdl").string();
    // Forgets what creating the models recorded, so the empty rename list below speaks for the
    // save alone.
    host->Workspace().Clear();
    host->ScriptFileDialogAnswer(taken);
    // No path stands for a cancelled dialog. The first answer is refused with a message, the
    // dialog opens a second time and this answer ends the save: one message, two dialogs.
    host->ScriptFileDialogAnswer(std::nullopt);
    EXPECT_FALSE(model->SaveFileAs());
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "Invalid file name [" + taken + "].\nThis file is already in use by this project.");
    EXPECT_EQ(host->Messages()[0].caption, "Vesk 3D Animation");
    ASSERT_EQ(host->FileDialogs().size(), 2u);
    EXPECT_EQ(host->FileDialogs()[0].title, "Save Model As");
    EXPECT_STREQ(model->GetName().CStr(), "Model2");
    EXPECT_TRUE(model->IsEmbedded());
    // The clash came from the titles in the project, as no such file is on disk, and the refused
    // save wrote none.
    EXPECT_FALSE(std::filesystem::exists(taken));
    EXPECT_TRUE(host->Workspace().DocumentRenames().empty());
    EXPECT_STREQ(other->GetName().CStr(), "Model1");
}

TEST_F(ModelSaveCommands, SaveAsNamesTheFileRetitlesTheDocumentsAndWritesTheModel) {
    FigureCache* model = folder->NewModel(false);
    // With the marks of the model's creation cleared, a modified folder after the save shows that
    // the save itself marked it.
    project->ClearModified();
    folder->ClearModified();
    const std::string chosen = (scratch / "Robot.mdl").string();
    host->ScriptFileDialogAnswer(chosen);
    EXPECT_TRUE(model->SaveFileAs());
    EXPECT_TRUE(host->Messages().empty());
    EXPECT_STREQ(model->GetName().CStr(), chosen.c_str());
    EXPECT_FALSE(model->IsEmbedded());
    EXPECT_TRUE(model->HasFlags(ObjectFlags::HasFile));
    EXPECT_FALSE(model->IsSubtreeModified());
    EXPECT_TRUE(folder->IsModified());
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_NE(ReadWholeFile(chosen).find("Bone1"), std::string::npos);
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), chosen.c_str());
    // The list was not cleared after the model was created, so only the last entry is examined,
    // and it must exist before back() is called.
    ASSERT_FALSE(host->Workspace().DocumentRenames().empty());
    EXPECT_EQ(host->Workspace().DocumentRenames().back().first, model);
    EXPECT_EQ(host->Workspace().DocumentRenames().back().second, chosen);

    // Its own title is no other model's.
    host->ScriptFileDialogAnswer(chosen);
    EXPECT_TRUE(model->SaveFileAs());
    EXPECT_TRUE(host->Messages().empty());
}

TEST_F(ModelSaveCommands, SaveWritesTheFileAgainOnlyForAModelInAFileOfItsOwn) {
    FigureCache* embedded = folder->NewModel(false);
    FigureCache* model = folder->NewModel(false);
    const std::string chosen = (scratch / "Saved.mdl").string();
    host->ScriptFileDialogAnswer(chosen);
    ASSERT_TRUE(model->SaveFileAs());

    // With the file gone and another entry put in front of the list, both checks after the save
    // can pass only if it writes the file and moves its path to the front again.
    std::filesystem::remove(chosen);
    GetApp().RecentFiles->Add("elsewhere.mdl");
    // Marking a child instead of the model shows that saving clears the marks below the model too.
    model->GetFirstChild()->SetModified();
    EXPECT_TRUE(model->SaveFile());
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_FALSE(model->IsSubtreeModified());
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), chosen.c_str());

    // An embedded model is saved with the project: nothing written, its marks kept.
    EXPECT_FALSE(embedded->SaveFile());
    EXPECT_TRUE(embedded->IsModified());
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), chosen.c_str());
}

TEST_F(ModelSaveCommands, SetNameRetitlesEveryDocumentOfTheModel) {
    FigureCache* model = folder->NewModel(false);
    host->Workspace().Clear();
    model->SetName("Renamed");
    ASSERT_EQ(host->Workspace().DocumentRenames().size(), 1u);
    EXPECT_EQ(host->Workspace().DocumentRenames()[0].first, model);
    EXPECT_EQ(host->Workspace().DocumentRenames()[0].second, "Renamed");
    EXPECT_STREQ(model->GetName().CStr(), "Renamed");
}

} // namespace

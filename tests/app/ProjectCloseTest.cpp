// Closing the project: the question about its changes and the "Last Project" it leaves; a
// project file that names model and action files opens unmodified, and changes saved to those
// files leave it so.
#include "TestSupport.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "foundation/ProfileHelpers.h"
#include "model/ObjectCacheContainer.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kStudio = TestDataPath("../../examples/Studio.prj");

class ProjectCloseTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        DefaultMemoryProfile().Clear();
    }
    void TearDown() override {
        delete GetCurrentProject();
        DefaultMemoryProfile().Clear();
    }
    std::string LastProject() {
        String value;
        return ProfileReadString(value, "General", "Last Project", "<missing>").CStr();
    }
    HeadlessHost* host = nullptr;
};

// The first object of the subtree whose title is `title`.
VeskObject* FindObjectByTitle(VeskObject& parent, const char* title) {
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (SameName(child->GetTitle(), String(title)))
            return child;
        if (VeskObject* found = FindObjectByTitle(*child, title))
            return found;
    }
    return nullptr;
}

TEST_F(ProjectCloseTest, AProjectJustOpenedClosesWithoutAQuestion) {
    ASSERT_TRUE(OpenProjectFile(kStudio.c_str()));
    Project* project = GetCurrentProject();
    EXPECT_FALSE(project->IsModified());
    EXPECT_FALSE(project->IsSubtreeModified());
    EXPECT_TRUE(project->Close());
    EXPECT_EQ(GetCurrentProject(), nullptr);
    EXPECT_TRUE(host->Messages().empty());
    EXPECT_EQ(LastProject(), kStudio.string());
}

struct CloseCase {
    int answer;
    bool closes;
};

TEST_F(ProjectCloseTest, AModifiedProjectClosesOnlyWhenTheUserLetsIt) {
    const CloseCase cases[] = {{kAnswerCancel, false}, {kAnswerNo, true}};
    for (const CloseCase& c : cases) {
        DefaultMemoryProfile().Clear();
        host->ClearRecords();
        ASSERT_TRUE(OpenProjectFile(kStudio.c_str()));
        Project* project = GetCurrentProject();
        project->GetObjectsFolder()->SetModified();
        host->ScriptMessageAnswer(c.answer);
        EXPECT_EQ(project->Close(), c.closes);
        ASSERT_EQ(host->Messages().size(), 1u);
        EXPECT_EQ(host->Messages()[0].text, "Save changes to Studio?");
        EXPECT_EQ(GetCurrentProject() == nullptr, c.closes);
        EXPECT_EQ(LastProject(), c.closes ? kStudio.string() : "<missing>");
        delete GetCurrentProject();
    }
}

// It has no file for the next start to open.
TEST_F(ProjectCloseTest, ANeverSavedProjectIsNotRememberedAsTheLastOne) {
    ASSERT_NE(CreateProject("Project1"), nullptr);
    EXPECT_TRUE(GetCurrentProject()->Close());
    EXPECT_EQ(LastProject(), "");
}

} // namespace

// A change saved to the file of the object that holds it (Save Action, Save Model, Save on a
// choreography or material of its own file) leaves the project file nothing new: the project
// loses its mark and closing asks nothing. A change still unsaved elsewhere, or one of the
// project file itself (a choreography given a file of its own), keeps the question.
TEST_F(ProjectCloseTest, AChangeSavedToItsObjectsOwnFileLeavesNothingToAskAbout) {
    ScratchFolder scratch;
    for (const char* name : {"Studio.prj", "Stage.cho", "Box.mdl", "Lift.act"})
        std::filesystem::copy_file(ExamplePath(name), scratch / name);
    const std::string path = (scratch / "Studio.prj").string();
    const struct {
        const char* edited;
        const char* alsoEdited;
        bool asks;
    } cases[] = {{"Lift", nullptr, false}, {"Stage", nullptr, false}, {"Lift", "Box", true}};
    for (const auto& c : cases) {
        host->ClearRecords();
        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        Project* project = GetCurrentProject();
        VeskObject* edited = FindObjectByTitle(*project, c.edited);
        ASSERT_NE(edited, nullptr) << c.edited;
        edited->SetModified();
        if (c.alsoEdited)
            FindObjectByTitle(*project, c.alsoEdited)->SetModified();
        ASSERT_TRUE(edited->SaveFile()) << c.edited;
        EXPECT_EQ(project->IsSubtreeModified(), c.asks) << c.edited;
        host->ScriptMessageAnswer(kAnswerNo);
        EXPECT_TRUE(project->Close());
        EXPECT_EQ(host->Messages().size(), c.asks ? 1u : 0u) << c.edited;
    }

    ASSERT_TRUE(OpenProjectFile(path.c_str()));
    Chor* chor = GetCurrentProject()->NewChoreography(false);
    ASSERT_NE(chor, nullptr);
    host->ScriptFileDialogAnswer((scratch / "New.cho").string());
    ASSERT_TRUE(chor->SaveFileAs());
    EXPECT_TRUE(GetCurrentProject()->IsSubtreeModified());
}

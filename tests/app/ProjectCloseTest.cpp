// Closing the project: the question about its changes and the "Last Project" it leaves; and a
// project file that names model and action files opens unmodified.
#include "TestSupport.h"

#include "app/Project.h"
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

TEST_F(ProjectCloseTest, ANeverSavedProjectLeavesItsName) {
    ASSERT_NE(CreateProject("Project1"), nullptr);
    EXPECT_TRUE(GetCurrentProject()->Close());
    EXPECT_EQ(LastProject(), "Project1");
}

} // namespace

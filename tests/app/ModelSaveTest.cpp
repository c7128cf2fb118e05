// A model that joined the project from a folder of its own and whose images were missing on the
// way (the user let the load go on): it keeps its image maps, and saving the project leaves its
// file as it was, then and after the project is opened again.
#include "TestSupport.h"

#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "model/ObjectCacheContainer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the test in the scratch folder, so that the model's maps named relative to the working
// folder are missing wherever the tests are started (from the repository, examples/ would hold
// them).
class ModelSaveWorkingFolder {
public:
    explicit ModelSaveWorkingFolder(const fs::path& folder) { fs::current_path(folder); }
    ~ModelSaveWorkingFolder() { fs::current_path(before_); }

private:
    fs::path before_ = fs::current_path();
};

TEST(ModelSaveTest, AModelWhoseImagesWereMissingWhileLoadingIsNotRewrittenByAProjectSave) {
    HeadlessHost& host = FreshHost(); // Cancel to Locate File, Yes to "Continue loading?"
    ScratchFolder scratch;
    const ModelSaveWorkingFolder workingFolder(scratch.Path());
    fs::create_directories(scratch / "project");
    fs::create_directories(scratch / "elsewhere");
    for (const fs::directory_entry& example :
         fs::directory_iterator(ExamplePath("Studio.prj").parent_path()))
        if (example.path().stem() != "Labels" && example.path().stem() != "Label")
            fs::copy_file(example.path(), scratch / "project" / example.path().filename());
    // Without its image beside it, and its other maps named relative to the working folder.
    const fs::path model = scratch / "elsewhere" / "Labels.mdl";
    fs::copy_file(ExamplePath("Labels.mdl"), model);
    fs::last_write_time(model, fs::file_time_type::clock::now() - 1h);
    const fs::file_time_type stamp = fs::last_write_time(model);
    const std::string bytes = ReadWholeFile(model);
    const fs::path project = scratch / "project" / "Studio.prj";

    ASSERT_TRUE(OpenCommandLineDocument(project.c_str()));
    ASSERT_TRUE(OpenCommandLineDocument(model.c_str()));
    int continued = 0;
    for (const auto& message : host.Messages())
        continued += message.text == "Continue loading?";
    // Once for the one file that the decals, the environment map and the rotoscope name.
    EXPECT_EQ(continued, 1);
    VeskObject* labels = GetCurrentProject()->GetObjectsFolder()->FindChildByTitle("Labels", 14);
    ASSERT_NE(labels, nullptr);
    EXPECT_FALSE(labels->IsSubtreeModified());
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(ReadWholeFile(model), bytes);
    EXPECT_EQ(fs::last_write_time(model), stamp);
    EXPECT_NE(ReadWholeFile(project).find("Labels.mdl"), std::string::npos);

    // Opened again, the project reads the model through its reference, with the same maps
    // missing.
    ASSERT_TRUE(OpenCommandLineDocument(project.c_str()));
    labels = GetCurrentProject()->GetObjectsFolder()->FindChildByTitle("Labels", 14);
    ASSERT_NE(labels, nullptr);
    EXPECT_FALSE(labels->IsSubtreeModified());
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(ReadWholeFile(model), bytes);
    EXPECT_EQ(fs::last_write_time(model), stamp);
    delete GetCurrentProject();
}

} // namespace

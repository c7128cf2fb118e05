// Renaming what other documents name: a camera, a light, a model, a material and an action that a
// choreography and a model of files of their own refer to. The project saved and printed again by
// the program holds every reference, under the new names.
#include "BuildOutputs.h"
#include "TestSupport.h"

#include "app/Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Renaming {
    const char* oldName;
    const char* newName;
    // The lines of the program's report that show the object's name; the line with the new name
    // must take the old one's place.
    std::vector<std::string> reportLines;
};

const std::vector<Renaming> kRenamings = {
    {"Camera1", "CamA", {"    CameraCache \"%\""}},
    {"Light1", "LampA", {"    LightCache \"%\""}},
    {"Crate", "Chest", {"    FigureCache \"%\"", "Model %: ", "Model % point "}},
    {"Gloss", "Shine", {"    MaterialCache \"%\"", "%/Attribute/"}},
    {"Lift",
     "Raise",
     {"    ActionCache \"%\"", "Action %: ", "%/Bone1/", "Action \"Shortcut to %\""}},
};

std::string WithName(std::string line, const std::string& name) {
    return line.replace(line.find('%'), 1, name);
}

// The report with the object's lines under its new name.
std::string Renamed(std::string report, const std::vector<std::string>& lines,
                    const std::string& oldName, const std::string& newName) {
    for (const std::string& line : lines) {
        const std::string before = WithName(line, oldName);
        EXPECT_NE(report.find(before), std::string::npos) << before << "\n" << report;
        for (std::size_t at = report.find(before); at != std::string::npos;
             at = report.find(before, at + 1))
            report.replace(at, before.size(), WithName(line, newName));
    }
    return report;
}

// The fixture's project, choreography and model file in `folder`; answers the project's path.
fs::path CopyOfFixture(const ScratchFolder& folder) {
    for (const char* name : {"Renames.prj", "Stage.cho", "Lid.mdl"})
        fs::copy_file(TestDataPath(std::string("app/rename/") + name), folder / name);
    return folder / "Renames.prj";
}

std::string PrintedAtFrame5(const fs::path& project) {
    bool ok = false;
    const std::string report =
        RunProgram({VeskProgramFile(), "--print", "--frame", "5", project.string()}, ok);
    EXPECT_TRUE(ok) << report;
    return report;
}

// Each object alone, so that no other rename marks the documents that name it.
TEST(RenameReferencesTest, ARenamedDefinitionKeepsEveryReferenceThroughASave) {
    for (const Renaming& renaming : kRenamings) {
        SCOPED_TRACE(renaming.oldName);
        HeadlessHost& host = FreshHost();
        ScratchFolder scratch;
        const fs::path path = CopyOfFixture(scratch);
        const std::string expected = Renamed(PrintedAtFrame5(path), renaming.reportLines,
                                             renaming.oldName, renaming.newName);

        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        VeskObject* object = project->FindInTreeByTitle(renaming.oldName, 0);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->CanRename());
        object->Rename(renaming.newName);
        EXPECT_STREQ(object->GetName().CStr(), renaming.newName);
        EXPECT_TRUE(host.Messages().empty());
        ASSERT_TRUE(project->SaveFile());
        EXPECT_FALSE(project->IsSubtreeModified());
        delete project;

        EXPECT_EQ(PrintedAtFrame5(path), expected);
    }
}

// Saved under a file of its own, a definition is named by that file from then on.
TEST(RenameReferencesTest, ADefinitionSavedAsAFileOfItsOwnKeepsEveryReference) {
    // The report names a definition with a file of its own by the file's path; a placed action
    // keeps the name its scene writes, the file's title.
    const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
        {"Crate.mdl", {"    FigureCache \"%\""}},
        {"Gloss.mat", {"    MaterialCache \"%\""}},
        {"Lift.act", {"    ActionCache \"%\""}},
    };
    for (const auto& [file, reportLines] : files) {
        const std::string title = fs::path(file).stem().string();
        SCOPED_TRACE(title);
        HeadlessHost& host = FreshHost();
        ScratchFolder scratch;
        const fs::path path = CopyOfFixture(scratch);
        const std::string saved = (scratch / file).string();
        const std::string expected = Renamed(PrintedAtFrame5(path), reportLines, title, saved);

        ASSERT_TRUE(OpenProjectFile(path.c_str()));
        Project* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        VeskObject* object = project->FindInTreeByTitle(title.c_str(), 0);
        ASSERT_NE(object, nullptr);
        host.ScriptFileDialogAnswer(saved);
        ASSERT_TRUE(object->SaveFileAs());
        ASSERT_EQ(object->GetName().CStr(), saved);
        ASSERT_TRUE(project->SaveFile());
        delete project;

        EXPECT_EQ(PrintedAtFrame5(path), expected);
    }
}

} // namespace

// Names written back as they were read: each example project and choreography opened from a
// folder other than the one it was made in, every object marked changed, saved, reopened and
// saved again. No name may pick up a path of this machine.
#include "TestSupport.h"

#include "app/CommandLineDocument.h"
#include "app/Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using NamesByFile = std::map<std::string, std::vector<std::string>>;

// Every "Name=" line of every document file in the folder, sorted, by file name.
NamesByFile NameLines(const fs::path& folder) {
    NamesByFile names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".prj" && extension != ".cho" && extension != ".act" &&
            extension != ".mdl" && extension != ".mat")
            continue;
        std::istringstream text(ReadWholeFile(entry.path()));
        std::vector<std::string>& lines = names[entry.path().filename().string()];
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("Name=", 0) == 0)
                lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
    }
    return names;
}

// "file: line" for each name line of `before` that `after` lacks (counted, as names repeat), and
// for each of `after` that holds the folder's path.
std::vector<std::string> LostOrMachineNames(const NamesByFile& before, const NamesByFile& after,
                                            const fs::path& folder) {
    std::vector<std::string> faults;
    for (const auto& [file, names] : before) {
        const auto found = after.find(file);
        std::vector<std::string> missing;
        if (found != after.end())
            std::set_difference(names.begin(), names.end(), found->second.begin(),
                                found->second.end(), std::back_inserter(missing));
        else
            missing = names;
        for (const std::string& name : missing)
            faults.push_back(file + " lost " + name);
    }
    for (const auto& [file, names] : after)
        for (const std::string& name : names)
            if (name.find(folder.string()) != std::string::npos)
                faults.push_back(file + " holds " + name);
    return faults;
}

// The names of the objects below `object`, in tree order.
void CollectNames(const VeskObject& object, std::vector<std::string>& names) {
    for (const VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling()) {
        names.push_back(child->GetName().CStr());
        CollectNames(*child, names);
    }
}

void MarkSubtreeModified(VeskObject& object) {
    object.SetModified();
    for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
        MarkSubtreeModified(*child);
}

// Every object of the open project changed, then each file of its own written.
void SaveEverything() {
    Project* project = GetCurrentProject();
    ASSERT_NE(project, nullptr);
    MarkSubtreeModified(*project);
    std::vector<VeskObject*> owners;
    std::vector<VeskObject*> pending{project};
    while (!pending.empty()) {
        VeskObject* object = pending.back();
        pending.pop_back();
        if (object != project && object->HasFlags(ObjectFlags::HasFile))
            owners.push_back(object);
        for (VeskObject* child = object->GetFirstChild(); child; child = child->GetNextSibling())
            pending.push_back(child);
    }
    for (VeskObject* owner : owners)
        EXPECT_TRUE(owner->SaveFile()) << owner->GetName().CStr();
    if (project->HasFlags(ObjectFlags::HasFile)) {
        EXPECT_TRUE(project->SaveFile());
    }
}

class SavedNamesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { FreshHost(); }
    void TearDown() override { delete GetCurrentProject(); }
    ScratchFolder scratch;
};

TEST_P(SavedNamesTest, EveryNameIsWrittenAndReadBackUnchanged) {
    const fs::path folder = scratch.Path() / "Elsewhere";
    fs::create_directory(folder);
    for (const auto& entry : fs::directory_iterator(ExamplePath("")))
        fs::copy(entry.path(), folder / entry.path().filename());
    const auto written = NameLines(folder);
    const fs::path document = folder / GetParam();

    ASSERT_TRUE(OpenCommandLineDocument(String(document.c_str())));
    std::vector<std::string> opened;
    CollectNames(*GetCurrentProject(), opened);
    ASSERT_NO_FATAL_FAILURE(SaveEverything());
    delete GetCurrentProject();
    // A project may list more than it did (the model and action its choreography brought), but
    // nothing of what was written goes.
    const NamesByFile saved = NameLines(folder);
    EXPECT_EQ(LostOrMachineNames(written, saved, folder), std::vector<std::string>{});

    ASSERT_TRUE(OpenCommandLineDocument(String(document.c_str())));
    std::vector<std::string> reopened;
    CollectNames(*GetCurrentProject(), reopened);
    EXPECT_EQ(reopened, opened);
    ASSERT_NO_FATAL_FAILURE(SaveEverything());
    EXPECT_EQ(NameLines(folder), saved);
}

INSTANTIATE_TEST_SUITE_P(Examples, SavedNamesTest,
                         ::testing::Values("Studio.prj", "Shot.prj", "Stage.cho", "Shot.cho"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name[name.find('.')] = '_';
                             return name;
                         });

} // namespace

// A project save that cannot be finished (the file size limit reached part way, a file that cannot
// be replaced, a file protected against writing) says so, leaves the file on disk and no
// temporary file behind, and keeps the project marked. A file changed on disk by someone else
// since the project read or wrote it is replaced only when the user says so.
#include "TestSupport.h"

#include "app/Project.h"
#include "model/ObjectCacheContainer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ProjectSaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        path = scratch / "Studio.prj";
        fs::copy_file(ExamplePath("Studio.prj"), path);
        fs::copy_file(ExamplePath("Stage.cho"), scratch / "Stage.cho");
        fs::copy_file(ExamplePath("Box.mdl"), scratch / "Box.mdl");
        fs::copy_file(ExamplePath("Lift.act"), scratch / "Lift.act");
    }
    void TearDown() override { delete GetCurrentProject(); }

    Project* OpenChanged() {
        if (!OpenProjectFile(path.c_str()))
            return nullptr;
        Project* project = GetCurrentProject();
        project->GetObjectsFolder()->SetModified();
        EXPECT_TRUE(host->Messages().empty());
        return project;
    }

    // The save failed and said so once; the project is still marked, in the project bar too; the
    // folder holds no temporary file, and the project file holds `kept`.
    void ExpectFailedSave(Project& project, bool saved, const std::string& kept) {
        EXPECT_FALSE(saved);
        std::vector<std::string> texts;
        for (const auto& message : host->Messages())
            texts.push_back(message.text);
        EXPECT_EQ(texts, std::vector<std::string>{"Unable to save " + path.string() +
                                                  ". The file on disk was left as it was."});
        EXPECT_TRUE(project.IsModified());
        // Marked as the user sees it: the changed folder's item in the project bar.
        const auto* item = host->ProjectTree().FindItem(project.GetObjectsFolder()->GetTreeItem());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->text.ends_with(" *")) << item->text;
        for (const auto& entry : fs::directory_iterator(scratch.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                << entry.path();
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(ReadWholeFile(path), kept);
        }
    }

    HeadlessHost* host = nullptr;
    ScratchFolder scratch;
    fs::path path;
};

// The limit of a process started under "ulimit -f": the project's file is larger.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signalBefore_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*signalBefore_)(int) = nullptr;
};

TEST_F(ProjectSaveFailureTest, AWriteThatStopsPartWayFailsTheSave) {
    const std::string original = ReadWholeFile(path);
    Project* project = OpenChanged();
    ASSERT_NE(project, nullptr);
    bool saved = false;
    {
        FileSizeLimit limit(512);
        saved = project->SaveFile();
    }
    ExpectFailedSave(*project, saved, original);
}

TEST_F(ProjectSaveFailureTest, AFileThatCannotBeReplacedFailsTheSave) {
    const std::string original = ReadWholeFile(path);
    Project* project = OpenChanged();
    ASSERT_NE(project, nullptr);
    // A folder of the same name, which no rename replaces; the program never saw it.
    project->SetName((scratch / "Taken.prj").c_str());
    path = scratch / "Taken.prj";
    fs::create_directories(path / "inside");
    ExpectFailedSave(*project, project->SaveFile(), original);
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    fs::remove_all(path);
}

TEST_F(ProjectSaveFailureTest, AFileProtectedAgainstWritingIsNotReplaced) {
    const std::string original = ReadWholeFile(path);
    Project* project = OpenChanged();
    ASSERT_NE(project, nullptr);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectFailedSave(*project, project->SaveFile(), original);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Another copy of the program saved the project after this one opened it: this one asks first.
TEST_F(ProjectSaveFailureTest, AFileChangedOnDiskIsReplacedOnlyWhenTheUserSaysSo) {
    Project* project = OpenChanged();
    ASSERT_NE(project, nullptr);
    std::string theirs = ReadWholeFile(path);
    theirs.insert(theirs.find("[ENDPROJECT]"), "[ACTIONS]\r\n[ENDACTIONS]\r\n");
    WriteWholeFile(path, theirs);
    const std::string question =
        path.string() + " has changed on disk since it was opened or last saved here. Replace it?";

    host->ScriptMessageAnswer(kAnswerNo);
    EXPECT_FALSE(project->SaveFile());
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, question);
    EXPECT_EQ(host->Messages()[0].kind, kMessageYesNo);
    EXPECT_EQ(ReadWholeFile(path), theirs);
    EXPECT_TRUE(project->IsModified());

    host->ClearRecords();
    host->ScriptMessageAnswer(kAnswerYes);
    EXPECT_TRUE(project->SaveFile());
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, question);
    EXPECT_NE(ReadWholeFile(path), theirs);
    EXPECT_FALSE(project->IsModified());

    // Its own save is no change on disk.
    host->ClearRecords();
    project->GetObjectsFolder()->SetModified();
    EXPECT_TRUE(project->SaveFile());
    EXPECT_TRUE(host->Messages().empty());
}

} // namespace

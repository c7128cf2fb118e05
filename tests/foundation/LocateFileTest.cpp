// Locate File with scripted dialog answers: remembered folder and file replacements, declined
// files of the project, and replacements that point at each other.
#include "foundation/LocateFile.h"

#include "app/Project.h"
#include "foundation/FileAccess.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

String Text(const fs::path& path) {
    return String(path.string().c_str());
}

// The name as FindFile leaves it, or null when no replacement applied.
String Replaced(const String& name) {
    String replaced(name);
    return FindFile(replaced) ? replaced : String();
}

// The replacement lists last until the program ends, so every test uses names of its own.
class LocateFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentProject(&project_); }
    void TearDown() override { SetCurrentProject(nullptr); }

    // Opens the way every opener does: exists, else Locate File and test again. The count keeps
    // a runaway loop from hanging the test.
    bool OpenLikeAReader(String& name) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (FileExists(name))
                return true;
            if (!LocateFile(name))
                return false;
        }
        ADD_FAILURE() << "the opener never stopped";
        return false;
    }

    HeadlessHost& host_ = FreshHost();
    Project project_;
    ScratchFolder scratch_;
};

TEST_F(LocateFileTest, AChosenFolderIsAppliedSilentlyNextTime) {
    fs::create_directories(scratch_ / "New");
    WriteWholeFile(scratch_ / "New" / "a.mdl", "a");
    WriteWholeFile(scratch_ / "New" / "b.tga", "b");
    host_.ScriptFileDialogAnswer((scratch_ / "New" / "a.mdl").string());

    String name = Text(scratch_ / "Old" / "a.mdl");
    EXPECT_TRUE(OpenLikeAReader(name));
    EXPECT_STREQ(name.Text(), (scratch_ / "New" / "a.mdl").c_str());
    ASSERT_EQ(host_.FileDialogs().size(), 1u);
    FileDialogRequest dialog = host_.FileDialogs()[0];
    EXPECT_EQ(dialog.title, "Locate File: " + (scratch_ / "Old" / "a.mdl").string());
    EXPECT_EQ(dialog.filter, "(*.mdl)|*.mdl|(*.*)|*.*||");
    EXPECT_EQ(dialog.filterIndex, 1);
    EXPECT_FALSE(dialog.save);

    // Another file of the old folder, whatever the case of its name, without a dialog.
    String other = Text(scratch_ / "OLD" / "B.TGA");
    EXPECT_TRUE(OpenLikeAReader(other));
    EXPECT_STREQ(other.Text(), (scratch_ / "New" / "B.TGA").c_str());
    EXPECT_EQ(host_.FileDialogs().size(), 1u);
}

TEST_F(LocateFileTest, ACancelIsRememberedByTheProject) {
    String name = Text(scratch_ / "Gone" / "x.mdl");
    EXPECT_FALSE(OpenLikeAReader(name));
    EXPECT_STREQ(name.Text(), (scratch_ / "Gone" / "x.mdl").c_str());
    EXPECT_TRUE(project_.IsFileListed(Text(scratch_ / "GONE" / "X.MDL")));
    EXPECT_FALSE(OpenLikeAReader(name));
    EXPECT_EQ(host_.FileDialogs().size(), 1u);

    // With no project open nobody remembers the cancel: the user is asked each time.
    SetCurrentProject(nullptr);
    String unlisted = Text(scratch_ / "Gone" / "y.mdl");
    EXPECT_FALSE(OpenLikeAReader(unlisted));
    EXPECT_FALSE(OpenLikeAReader(unlisted));
    EXPECT_EQ(host_.FileDialogs().size(), 3u);
}

TEST_F(LocateFileTest, AnotherNameInTheSameFolderReplacesOnlyThatFile) {
    fs::create_directories(scratch_ / "Dir");
    WriteWholeFile(scratch_ / "Dir" / "b.mdl", "b");
    host_.ScriptFileDialogAnswer((scratch_ / "Dir" / "b.mdl").string());

    String name = Text(scratch_ / "Dir" / "a.mdl");
    EXPECT_TRUE(OpenLikeAReader(name));
    String again = Text(scratch_ / "Dir" / "A.mdl");
    EXPECT_TRUE(OpenLikeAReader(again));
    EXPECT_STREQ(again.Text(), (scratch_ / "Dir" / "b.mdl").c_str());
    EXPECT_EQ(host_.FileDialogs().size(), 1u);

    String sibling = Text(scratch_ / "Dir" / "c.mdl");
    EXPECT_FALSE(OpenLikeAReader(sibling));
    EXPECT_EQ(host_.FileDialogs().size(), 2u);
}

TEST_F(LocateFileTest, ReplacementsThatPointAtEachOtherEndInOneQuestion) {
    String a = Text(scratch_ / "A" / "loop.mdl");
    String b = Text(scratch_ / "B" / "loop.mdl");
    AddFileReplacement(a, b);
    AddFileReplacement(b, a);
    AddFolderReplacement(Text(scratch_ / "C"), Text(scratch_ / "D"));
    AddFolderReplacement(Text(scratch_ / "D"), Text(scratch_ / "C"));

    String name = a;
    EXPECT_FALSE(OpenLikeAReader(name));
    EXPECT_STREQ(name.Text(), a.Text());
    String inFolder = Text(scratch_ / "C" / "loop.tga");
    EXPECT_FALSE(OpenLikeAReader(inFolder));
    EXPECT_EQ(host_.FileDialogs().size(), 2u);

    // A real answer ends the loop and wins over the stale records.
    WriteWholeFile(scratch_ / "found.mdl", "x");
    host_.ScriptFileDialogAnswer((scratch_ / "found.mdl").string());
    String located = b;
    EXPECT_TRUE(OpenLikeAReader(located));
    EXPECT_STREQ(located.Text(), (scratch_ / "found.mdl").c_str());
    EXPECT_STREQ(Replaced(b).Text(), (scratch_ / "found.mdl").c_str());
}

TEST_F(LocateFileTest, WindowsNamesAreReplacedAsText) {
    host_.ScriptFileDialogAnswer(std::string("D:\\New9\\a.mdl"));
    String name("C:\\Old9\\a.mdl");
    EXPECT_TRUE(LocateFile(name));
    EXPECT_STREQ(name.Text(), "D:\\New9\\a.mdl");

    EXPECT_STREQ(Replaced("c:\\old9\\B.TGA").Text(), "D:\\New9\\B.TGA");
    // Only the folder was recorded.
    String file("C:\\Old9\\a.mdl");
    EXPECT_FALSE(LookupFileReplacement(file));

    host_.ScriptFileDialogAnswer(std::string("C:\\Old8\\b.mdl"));
    String renamed("C:\\Old8\\a.mdl");
    EXPECT_TRUE(LocateFile(renamed));
    EXPECT_TRUE(Replaced("C:\\Old8\\x.tga").IsNull());
    EXPECT_STREQ(Replaced("C:\\OLD8\\A.MDL").Text(), "C:\\Old8\\b.mdl");
}

TEST_F(LocateFileTest, TheNewestReplacementWins) {
    AddFolderReplacement("C:\\Twice", "D:\\First");
    AddFolderReplacement("C:\\Twice", "D:\\Second");
    String folder("c:\\twice");
    EXPECT_TRUE(LookupFolderReplacement(folder));
    EXPECT_STREQ(folder.Text(), "D:\\Second");
    String unknown("C:\\Never");
    EXPECT_FALSE(LookupFolderReplacement(unknown));
    EXPECT_STREQ(unknown.Text(), "C:\\Never");
}

TEST_F(LocateFileTest, TheDialogNamesTheFileWithinSixtyCharacters) {
    String bare("C:\\Old7\\README");
    EXPECT_FALSE(LocateFile(bare));
    String longName("C:\\Projects\\Characters\\Heroes\\Main\\Versions\\Final\\Head.mdl");
    EXPECT_FALSE(LocateFile(longName));

    std::vector<FileDialogRequest> dialogs = host_.FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].filter, "(*.)|*.|(*.*)|*.*||");
    EXPECT_EQ(dialogs[0].filterIndex, 1);
    EXPECT_EQ(dialogs[1].title, "Locate File: C:\\Projects\\...\\Main\\Versions\\Final\\Head.mdl");
    EXPECT_LE(dialogs[1].title.size(), 60u);
}

} // namespace

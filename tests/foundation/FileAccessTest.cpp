// File handles, text lines, existence tests, folder creation, listing and byte order, with
// Windows-form paths and names whose case differs from the disk.
#include "foundation/FileAccess.h"
#include "foundation/ByteOrder.h"
#include "foundation/FileFinder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The program's form of a path of this machine as a Windows-minded document would hold it.
String WindowsForm(const fs::path& path) {
    // Only the separators change: /tmp/x becomes \tmp\x, with no drive letter put in front.
    std::string text = path.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return String(text.c_str());
}

// Keeps the forward slashes, so a test that uses it depends on the lookup of names and not on the
// turning of separators.
String Native(const fs::path& path) {
    return String(path.string().c_str());
}

// Every test here checks that the current folder is where it was.
class FileAccess : public ::testing::Test {
protected:
    // Runs while scratch_ still exists, since members are destroyed only after TearDown.
    void TearDown() override { EXPECT_EQ(fs::current_path(), folderBefore_); }

    ScratchFolder scratch_;

private:
    // Members are initialised in order of declaration, so the folder is recorded after scratch_ is
    // built and before the test body runs.
    fs::path folderBefore_ = fs::current_path();
};

TEST_F(FileAccess, NativePathTurnsSeparatorsAndDrops) {
    // A drive prefix is dropped and the rest becomes rooted even without a separator after the
    // colon, so C:NoSuchHead.mdl gives /NoSuchHead.mdl. The two leading backslashes of a share
    // collapse into one slash. A null path gives empty text. The names must not exist on the disk,
    // or the lookup by case could change their spelling.
    struct Case {
        const char* path;
        const char* native;
    } cases[] = {
        {"C:\\NoSuchFolderHere\\Head.mdl", "/NoSuchFolderHere/Head.mdl"},
        {"c:/NoSuchFolderHere/Head.mdl", "/NoSuchFolderHere/Head.mdl"},
        {"C:NoSuchHead.mdl", "/NoSuchHead.mdl"},
        {"NoSuchFolderHere\\Sub\\Head.mdl", "NoSuchFolderHere/Sub/Head.mdl"},
        {"\\\\server\\share\\x.mdl", "/server/share/x.mdl"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_STREQ(NativePath(c.path).Text(), c.native);
    }
}

// Needs a file system that tells case apart: otherwise ab and AB would be one file and the second
// write would replace the first.
TEST_F(FileAccess, NamesAreFoundWhateverTheirCase) {
    fs::create_directories(scratch_ / "Models");
    WriteWholeFile(scratch_ / "Models" / "Head.MDL", "head");
    fs::create_directories(scratch_ / "Twins");
    WriteWholeFile(scratch_ / "Twins" / "ab", "lower");
    WriteWholeFile(scratch_ / "Twins" / "AB", "upper");

    // Both the folder and the file differ in case from the disk, so the lookup has to correct more
    // than the last component.
    String asked = WindowsForm(scratch_ / "MODELS" / "head.mdl");
    EXPECT_STREQ(NativePath(asked).Text(), (scratch_ / "Models" / "Head.MDL").c_str());
    EXPECT_TRUE(FileExists(asked));
    EXPECT_TRUE(FolderExists(WindowsForm(scratch_ / "models")));
    // Below the first missing component the rest stays as written.
    EXPECT_STREQ(NativePath(Native(scratch_ / "models" / "New" / "x.tga")).Text(),
                 (scratch_ / "Models" / "New" / "x.tga").c_str());
    // Exact names win; among case variants the first in name order.
    EXPECT_STREQ(NativePath(Native(scratch_ / "Twins" / "ab")).Text(),
                 (scratch_ / "Twins" / "ab").c_str());
    // Ab matches neither twin exactly. AB comes first in name order because the byte of B (0x42)
    // is below that of b (0x62).
    EXPECT_STREQ(NativePath(Native(scratch_ / "Twins" / "Ab")).Text(),
                 (scratch_ / "Twins" / "AB").c_str());

    int handle = OpenFileHandle(asked, kFileRead);
    ASSERT_GE(handle, 0);
    char bytes[8] = {};
    // Eight bytes are asked for and the file holds four, so the short count comes back. The zeros
    // already in the array end the text for the comparison below.
    EXPECT_EQ(ReadFileHandle(handle, bytes, sizeof bytes), 4);
    EXPECT_STREQ(bytes, "head");
    CloseFileHandle(handle);
}

TEST_F(FileAccess, HandlesWriteReadAndSeek) {
    String name = WindowsForm(scratch_ / "out.bin");
    int handle = OpenFileHandle(name, kFileReadWrite | kFileCreate | kFileTruncate);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(WriteFileHandle(handle, "0123456789", 10), 10);
    // Each seek returns the new position counted from the start of the file: the end is 10, then
    // 4, then 4 + 2 = 6. The read that follows gets the 10 - 6 = 4 bytes left.
    EXPECT_EQ(SeekFileHandle(handle, 0, kSeekEnd), 10);
    EXPECT_EQ(SeekFileHandle(handle, 4, kSeekStart), 4);
    EXPECT_EQ(SeekFileHandle(handle, 2, kSeekCurrent), 6);
    char bytes[16] = {};
    EXPECT_EQ(ReadFileHandle(handle, bytes, sizeof bytes), 4);
    EXPECT_STREQ(bytes, "6789");
    // At the end of the file a read returns 0, which callers can tell from the -1 of a failure.
    EXPECT_EQ(ReadFileHandle(handle, bytes, sizeof bytes), 0);
    CloseFileHandle(handle);

    struct stat status;
    ASSERT_EQ(::stat((scratch_ / "out.bin").c_str(), &status), 0);
    // The handle that creates a file can write to it whatever permissions the file gets, so the
    // writes above prove nothing about them. The owner's write bit has to be checked on the disk.
    EXPECT_TRUE(status.st_mode & S_IWUSR);
    EXPECT_EQ(ReadWholeFile(scratch_ / "out.bin"), "0123456789");

    // A missing file, a null name and a handle of -1 all fail with -1, so the result of a failed
    // open can be passed on to the other calls.
    EXPECT_EQ(OpenFileHandle(WindowsForm(scratch_ / "missing.bin"), kFileRead), -1);
    EXPECT_EQ(OpenFileHandle(String(), kFileRead), -1);
    EXPECT_EQ(ReadFileHandle(-1, bytes, 1), -1);
    EXPECT_EQ(WriteFileHandle(-1, bytes, 1), -1);
    EXPECT_EQ(SeekFileHandle(-1, 0, kSeekStart), -1);
}

// A plain POSIX open would wait on a pipe without a writer and would succeed on a folder opened
// for reading. Both openers must therefore look at the kind of file and refuse these two.
TEST_F(FileAccess, OnlyRegularFilesAreOpenedForReading) {
    const fs::path pipe = scratch_ / "pipe.prj";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Holds both ends, so that an open that would wait for a writer returns instead of hanging.
    const int keeper = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(keeper, 0);
    fs::create_directory(scratch_ / "folder.prj");
    for (const fs::path& path : {pipe, scratch_ / "folder.prj"}) {
        const int handle = OpenFileHandle(Native(path), kFileRead);
        EXPECT_EQ(handle, -1) << path;
        // Receives -1 when the open was refused as expected, so closing has to accept that value.
        CloseFileHandle(handle);
        std::FILE* file = OpenStdioFile(Native(path), "rb");
        EXPECT_EQ(file, nullptr) << path;
        // Passing null to fclose is undefined, and null is the expected result here.
        if (file)
            std::fclose(file);
    }
    ::close(keeper);

    // A regular file reads as before, without the non-blocking mode it was opened in.
    WriteWholeFile(scratch_ / "plain.prj", "text");
    const int handle = OpenFileHandle(Native(scratch_ / "plain.prj"), kFileRead);
    ASSERT_GE(handle, 0);
    // If the flag stayed set, the caller would hold a handle in a mode it never asked for.
    EXPECT_EQ(::fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
    CloseFileHandle(handle);
    std::FILE* file = OpenStdioFile(Native(scratch_ / "plain.prj"), "rb");
    ASSERT_NE(file, nullptr);
    String line;
    EXPECT_TRUE(ReadTextLine(line, file));
    EXPECT_STREQ(line.Text(), "text");
    std::fclose(file);
}

TEST_F(FileAccess, CopyBytesHandlesOverlap) {
    char text[] = "abcdef";
    // The source comes first. The four bytes abcd go to offset 2 and overlap their own source at
    // offsets 2 and 3. A simple forward byte loop would read bytes it had already overwritten and
    // give ababab.
    EXPECT_EQ(CopyBytes(text, text + 2, 4), 4u);
    EXPECT_STREQ(text, "ababcd");
}

TEST_F(FileAccess, TextLinesAreNeverSplit) {
    std::string longLine(10000, 'x');
    // Covers both line endings, an empty line in the middle, a line of 10000 characters that must
    // come back whole, and a last line with no line break.
    WriteWholeFile(scratch_ / "lines.txt", "first\r\nsecond\n\n" + longLine + "\nlast");
    std::FILE* file = OpenStdioFile(WindowsForm(scratch_ / "LINES.TXT"), "r");
    ASSERT_NE(file, nullptr);
    String line;
    std::string expected[] = {"first", "second", "", longLine, "last"};
    for (const std::string& text : expected) {
        ASSERT_TRUE(ReadTextLine(line, file));
        EXPECT_EQ(std::string(line.Text()), text);
    }
    // At the end the String keeps the previous line, so a caller must go by the return value and
    // not by the text.
    EXPECT_FALSE(ReadTextLine(line, file));
    EXPECT_STREQ(line.Text(), "last");
    std::fclose(file);

    EXPECT_EQ(OpenStdioFile(WindowsForm(scratch_ / "missing.txt"), "r"), nullptr);
    EXPECT_EQ(OpenStdioFile(String(), "r"), nullptr);
}

TEST_F(FileAccess, ExistenceOfFilesAndFolders) {
    WriteWholeFile(scratch_ / "file.txt", "x");
    fs::create_directories(scratch_ / "folder");
    EXPECT_TRUE(FileExists(WindowsForm(scratch_ / "file.txt")));
    // FileExists accepts folders too; FolderExists is the one that tells them apart.
    EXPECT_TRUE(FileExists(WindowsForm(scratch_ / "folder")));
    EXPECT_FALSE(FolderExists(WindowsForm(scratch_ / "file.txt")));
    EXPECT_TRUE(FolderExists(WindowsForm(scratch_ / "folder")));
    EXPECT_FALSE(FileExists(WindowsForm(scratch_ / "missing")));
    EXPECT_FALSE(FolderExists(WindowsForm(scratch_ / "missing")));
    EXPECT_FALSE(FileExists(String()));
    EXPECT_FALSE(FolderExists(String("")));

    // Deleting finds the name whatever its case. The next check asks std::filesystem, so it does
    // not rely on the functions under test.
    EXPECT_TRUE(DeleteFileByName(WindowsForm(scratch_ / "FILE.txt")));
    EXPECT_FALSE(fs::exists(scratch_ / "file.txt"));
    EXPECT_FALSE(DeleteFileByName(WindowsForm(scratch_ / "file.txt")));
    EXPECT_FALSE(DeleteFileByName(String()));
}

TEST_F(FileAccess, MakeDirectoriesCreatesTheMissingFolders) {
    fs::create_directories(scratch_ / "A");
    // The last component is taken as a file name: its folders are made, but it is not. Repeating
    // the call when nothing is missing succeeds as well.
    EXPECT_TRUE(MakeDirectories(WindowsForm(scratch_ / "A" / "B" / "file.tga")));
    EXPECT_TRUE(fs::is_directory(scratch_ / "A" / "B"));
    EXPECT_FALSE(fs::exists(scratch_ / "A" / "B" / "file.tga"));
    EXPECT_TRUE(MakeDirectories(WindowsForm(scratch_ / "A" / "B" / "file.tga")));

    // A folder that exists in another case is used, not doubled.
    EXPECT_TRUE(MakeDirectories(WindowsForm(scratch_ / "a" / "C" / "file.tga")));
    EXPECT_TRUE(fs::is_directory(scratch_ / "A" / "C"));
    EXPECT_FALSE(fs::exists(scratch_ / "a"));

    // Both separators separate folders.
    String mixed(((scratch_ / "D").string() + "\\E/F\\file.tga").c_str());
    EXPECT_TRUE(MakeDirectories(mixed));
    EXPECT_TRUE(fs::is_directory(scratch_ / "D" / "E" / "F"));

    WriteWholeFile(scratch_ / "plain", "x");
    // A regular file stands where a folder is needed, so G cannot be made below it.
    EXPECT_FALSE(MakeDirectories(WindowsForm(scratch_ / "plain" / "G" / "file.tga")));

    // With no folder in the path there is nothing to create, and that counts as success.
    EXPECT_TRUE(MakeDirectories("NoFolderHere.tga"));
    EXPECT_FALSE(fs::exists("NoFolderHere.tga"));
}

TEST_F(FileAccess, FileFinderListsEveryEntry) {
    fs::create_directories(scratch_ / "sub");
    WriteWholeFile(scratch_ / "Blue.SCH", "x");
    FileFinder finder;
    std::set<std::string> folders, files;
    // Begin and Next return true when the listing is over, not when an entry was found. The name
    // may be read only while they return false, since it is null afterwards and a std::string
    // cannot be built from null.
    for (bool over = finder.Begin(WindowsForm(scratch_.Path())); !over; over = finder.Next())
        (finder.IsFolder() ? folders : files).insert(finder.GetName());
    // The entries . and .. are listed as folders, so code that walks down a tree has to skip them.
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "sub"}));
    EXPECT_EQ(files, (std::set<std::string>{"Blue.SCH"}));
    EXPECT_EQ(finder.GetName(), nullptr);

    EXPECT_TRUE(finder.Begin(WindowsForm(scratch_ / "missing")));
    EXPECT_EQ(finder.GetName(), nullptr);
    // A regular file has no entries, so the listing is over at once, as for a missing folder.
    EXPECT_TRUE(finder.Begin(WindowsForm(scratch_ / "Blue.SCH")));
    EXPECT_FALSE(finder.Begin(WindowsForm(scratch_ / "SUB")));
    // Closes in the middle of a listing, which must drop the current name too.
    finder.Close();
    EXPECT_EQ(finder.GetName(), nullptr);
}

TEST(ByteOrder, SwapsReverseTheBytes) {
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04};
    std::uint32_t value32;
    // Copying through memory compares byte positions, so the result does not depend on the byte
    // order of the machine.
    std::memcpy(&value32, bytes, 4);
    SwapBytes32(value32);
    unsigned char swapped[4];
    std::memcpy(swapped, &value32, 4);
    EXPECT_EQ(swapped[0], 0x04);
    EXPECT_EQ(swapped[1], 0x03);
    EXPECT_EQ(swapped[2], 0x02);
    EXPECT_EQ(swapped[3], 0x01);

    std::uint16_t value16 = 0x0102;
    SwapBytes16(value16);
    EXPECT_EQ(value16, 0x0201);

    std::uint32_t little = 0x01020304;
    std::uint16_t little16 = 0x0102;
    LittleEndian32(little);
    LittleEndian16(little16);
    // The values are expected unchanged, which is what a little-endian conversion does on a
    // little-endian machine.
    EXPECT_EQ(little, 0x01020304u);
    EXPECT_EQ(little16, 0x0102);
}

} // namespace

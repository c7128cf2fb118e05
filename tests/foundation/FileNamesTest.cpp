// File-name splitting, joining, shortening and the elapsed-time text.
#include "foundation/FileNames.h"
#include "foundation/TimeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stands in for null in the trace messages, one of which builds a std::string, where a null
// pointer would be undefined.
const char* Show(const char* text) {
    return text ? text : "(null)";
}

// Expects `actual` to hold `expected`, a null expectation asking for a null String.
void ExpectText(const String& actual, const char* expected) {
    // The tables keep a missing part apart from an empty one: Head has no dot and expects a null
    // extension, while Head. ends in a dot and expects an empty one.
    if (!expected)
        EXPECT_TRUE(actual.IsNull()) << actual.CStr();
    else
        EXPECT_STREQ(actual.Text(), expected);
}

TEST(FileNames, SplitAtTheLastBackslashThenSlashThenColon) {
    // A slash or backslash at the split is dropped, but a colon stays with the directory, so
    // C:Head.mdl gives C:. The extension is whatever follows the last dot of the whole path, so
    // C:\ver1.5\Head gives 5\Head, while the title is taken from the file name alone. The title
    // loses only its last extension: a.b.mdl gives a.b.
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
        const char* title;
    } cases[] = {
        {"C:\\Models\\Head.mdl", "C:\\Models", "Head.mdl", "mdl", "Head"},
        {"C:Head.mdl", "C:", "Head.mdl", "mdl", "Head"},
        {"Head.mdl", "", "Head.mdl", "mdl", "Head"},
        {"C:\\Models\\", "C:\\Models", "", nullptr, ""},
        {"C:\\ver1.5\\Head", "C:\\ver1.5", "Head", "5\\Head", "Head"},
        {"Head", "", "Head", nullptr, "Head"},
        {"a.b.mdl", "", "a.b.mdl", "mdl", "a.b"},
        {"Head.", "", "Head.", "", "Head"},
        // A backslash wins over a later slash.
        {"C:\\a\\b/c.mdl", "C:\\a", "b/c.mdl", "mdl", "b/c"},
        {"/home/u/Head.mdl", "/home/u", "Head.mdl", "mdl", "Head"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.path));
        String path(c.path);
        ExpectText(path.GetDirectory(), c.directory);
        ExpectText(path.GetFileName(), c.fileName);
        ExpectText(path.GetExtension(), c.extension);
        ExpectText(path.GetTitle(), c.title);
        ExpectText(path.GetFileTitle(), c.title);
    }
}

TEST(FileNames, InPlaceOperationsAndTheirCopies) {
    String path("C:\\Models\\Head.mdl");
    EXPECT_STREQ(path.WithoutExtension().Text(), "C:\\Models\\Head");
    EXPECT_STREQ(path.Text(), "C:\\Models\\Head.mdl");
    path.RemoveExtension();
    EXPECT_STREQ(path.Text(), "C:\\Models\\Head");
    // No dot is left, so a second removal changes nothing.
    path.RemoveExtension();
    EXPECT_STREQ(path.Text(), "C:\\Models\\Head");
    // The separator goes together with the name.
    path.RemoveFileName();
    EXPECT_STREQ(path.Text(), "C:\\Models");

    String null;
    null.RemoveFileName();
    null.RemoveExtension();
    EXPECT_TRUE(null.IsNull());

    // Splits at the last backslash only, although a slash and a colon come later.
    // CopyFileNamePart, tested below, gives c.txt for the same path.
    EXPECT_STREQ(FileNamePart(String("C:\\a/b:c.txt")), "a/b:c.txt");
    EXPECT_STREQ(ExtensionPart(String("a.b.c")), "c");
    EXPECT_EQ(ExtensionPart(String("abc")), nullptr);
    EXPECT_EQ(FileNamePart(String()), nullptr);
}

TEST(FileNames, JoinPathUsesTheFolderKindOfSeparator) {
    // An empty or null folder adds no separator. A folder that starts with a single slash is
    // joined with a slash; the others, //server/share among them, get a backslash.
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"", "Head.mdl", "Head.mdl"},
        {nullptr, "Head.mdl", "Head.mdl"},
        {"C:\\Models", "Head.mdl", "C:\\Models\\Head.mdl"},
        {"Models", "Head.mdl", "Models\\Head.mdl"},
        {"/home/u", "Head.mdl", "/home/u/Head.mdl"},
        {"//server/share", "Head.mdl", "//server/share\\Head.mdl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.folder));
        EXPECT_STREQ(JoinPath(c.folder, c.name).Text(), c.joined);
    }
}

TEST(FileNames, StripTrailingDigitsKeepsTheExtension) {
    // Only the run of digits at the end of the title goes, so B1o2ne3 keeps its 1 and 2. A name
    // made of digits alone becomes empty, not null. A bare dot at the end is lost: Bone12. gives
    // Bone.
    struct Case {
        const char* name;
        const char* stripped;
    } cases[] = {
        {"Bone12", "Bone"},    {"Bone12.mdl", "Bone.mdl"}, {"12", ""},
        {"12.mdl", ".mdl"},    {"Bone", "Bone"},           {"Bone12.", "Bone"},
        {"B1o2ne3", "B1o2ne"}, {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.name));
        ExpectText(StripTrailingDigits(c.name), c.stripped);
    }
}

TEST(FileNames, CopyFileNamePartSplitsAtTheLastOfAnySeparator) {
    // Without a buffer the call returns the size needed: five characters of c.txt and the
    // terminator make 6.
    EXPECT_EQ(CopyFileNamePart("C:\\a/b:c.txt", nullptr, 0), 6);
    char buffer[8];
    EXPECT_EQ(CopyFileNamePart("C:\\a/b:c.txt", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "c.txt");
    // A buffer that is too small gets what fits, here two characters and the terminator. The
    // result is still 0, so the cut is not reported.
    EXPECT_EQ(CopyFileNamePart("C:\\a/b:c.txt", buffer, 3), 0);
    EXPECT_STREQ(buffer, "c.");
    EXPECT_EQ(CopyFileNamePart(nullptr, nullptr, 0), 1);
}

TEST(FileNames, AbbreviatePathKeepsTheVolumeAndTheLastFolders) {
    // The width is inclusive. The full path has 24 characters and fits 24; C:\Models\...\Face.prj
    // has exactly 22; at 20 the first folder goes too, leaving 15. When even that is too long, the
    // name alone remains, and keepName decides whether a name wider than the limit is kept or the
    // result is empty. For a share, the server and share names together count as the volume: the
    // shortened form has 27 characters, so it fits 28 but not 25.
    struct Case {
        const char* path;
        int width;
        bool keepName;
        const char* shortened;
    } cases[] = {
        {"C:\\Models\\Heads\\Face.prj", 24, true, "C:\\Models\\Heads\\Face.prj"},
        {"C:\\Models\\Heads\\Face.prj", 22, true, "C:\\Models\\...\\Face.prj"},
        {"C:\\Models\\Heads\\Face.prj", 20, true, "C:\\...\\Face.prj"},
        {"C:\\Models\\Heads\\Face.prj", 10, true, "Face.prj"},
        {"C:\\Models\\Heads\\Face.prj", 5, true, "Face.prj"},
        {"C:\\Models\\Heads\\Face.prj", 5, false, ""},
        {"\\\\server\\share\\folder\\file.txt", 28, true, "\\\\server\\share\\...\\file.txt"},
        {"\\\\server\\share\\folder\\file.txt", 25, true, "file.txt"},
        {"/home/u/Models/Heads/Face.prj", 20, true, "/home/.../Face.prj"},
        {"/home/u/Models/Heads/Face.prj", 16, true, "/.../Face.prj"},
        // No folder separator to shorten at: the name is what fits.
        {"C:LongFileName.mdl", 15, true, "LongFileName.mdl"},
        {nullptr, 10, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Show(c.path)) + " width " + std::to_string(c.width));
        ExpectText(String(c.path).AbbreviatePath(c.width, c.keepName), c.shortened);
    }
}

TEST(FileNames, AbbreviatePathHasNoLengthLimit) {
    std::string path = "C:";
    // Ten folders of 8 characters and thirty of 9, with their separators, plus C: and \Face.prj
    // make 361 characters.
    for (int i = 0; i < 40; ++i)
        path += "\\Folder" + std::to_string(i);
    path += "\\Face.prj";
    ASSERT_GT(path.size(), 300u);
    // The first folder is kept and the rest is filled from the end. The result has exactly 41
    // characters; Folder37 and its separator would need 9 more.
    String shortened = String(path.c_str()).AbbreviatePath(41, true);
    EXPECT_STREQ(shortened.Text(), "C:\\Folder0\\...\\Folder38\\Folder39\\Face.prj");
}

TEST(TimeText, FormatTimeHMS) {
    // 3725 is 3600 + 2 * 60 + 5. Hours are padded with a space to two places and grow to three at
    // 360000 seconds. Zero gives dashes instead of a time.
    EXPECT_STREQ(FormatTimeHMS(3725).Text(), " 1:02:05");
    EXPECT_STREQ(FormatTimeHMS(59).Text(), " 0:00:59");
    EXPECT_STREQ(FormatTimeHMS(360000).Text(), "100:00:00");
    EXPECT_STREQ(FormatTimeHMS(0).Text(), "- - : - - : - -");
}

TEST(TimeText, ProcessSecondsCountProcessorTime) {
    double before = GetProcessSeconds();
    EXPECT_GE(before, 0.0);
    // The processor time may not have advanced between two calls, so equal values must pass.
    EXPECT_GE(GetProcessSeconds(), before);
}

} // namespace

// Library files and the thumbnails of model files, without a window: what a library file's
// lines give, what is written back, read-only and unwritable files, the sizes and times of the
// Details view, and where a thumbnail is found and how it reads.
#include "TestSupport.h"

#include "app/CommandLineDocument.h"
#include "app/FileThumbnail.h"
#include "app/LibraryEntryDetails.h"
#include "app/LibraryFile.h"
#include "app/LibraryProfile.h"
#include "app/Project.h"
#include "foundation/IconImage.h"
#include "foundation/MemoryStream.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A library that takes every path it is given, so that the file's own lines show.
class TakeAllLibrary : public LibraryEntryList {
public:
    // Paths are kept as std::string, so the tests can compare them with literals and with fs::path
    // strings. Nothing is filtered, and every path gets the same answer.
    int AddFile(const String& path) override {
        paths.push_back(path.CStr());
        return 2;
    }
    std::vector<String> EntryPaths() const override {
        // Built afresh from paths at each call, so a test that edits paths between reading and
        // writing changes what there is to write.
        std::vector<String> entries;
        for (const std::string& path : paths)
            entries.push_back(path.c_str());
        return entries;
    }
    std::vector<std::string> paths;
};

// A thumbnail section of 32 rows of one colour, `rows` of them written.
std::string ThumbnailSection(const std::string& pixel, int rows = 32) {
    // With a pixel of six digits the header takes 8 bytes and each row 32 * 6 + 2 = 194; the cases
    // that cut a section short count on these sizes. The end line is added even after fewer than
    // 32 rows.
    std::string text = "[ICON]\r\n";
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < 32; ++x)
            text += pixel;
        text += "\r\n";
    }
    return text + "[ENDICON]\r\n";
}

// bytes is the whole content of the file, found is the answer expected of ReadFileThumbnail, and
// name only marks a failure.
struct ThumbnailCase {
    const char* name;
    std::string bytes;
    bool found;
};

} // namespace

TEST(LibraryFileTest, EntriesResolveAgainstTheLibraryFolderAndWriteBackTheSame) {
    ScratchFolder scratch;
    fs::create_directories(scratch / "libs");
    const fs::path library = scratch / "libs" / "Props.lbr";
    // The write further down replaces this copy, so the test data itself stays as it is.
    fs::copy_file(TestDataPath("app/library/Props.lbr"), library);
    TakeAllLibrary props;
    props.fileName = library.c_str();
    ASSERT_TRUE(ReadLibraryFile(props));
    EXPECT_STREQ(props.description.CStr(), "Props");
    // The second entry lies in a folder beside the library's own, so both directions also cover a
    // path that climbs out of it. The upper case of its extension has to survive.
    const std::vector<std::string> expected = {(scratch / "libs" / "a.mdl").string(),
                                               (scratch / "shared" / "b.MAT").string(),
                                               (scratch / "libs" / "moves" / "Walk.act").string()};
    EXPECT_EQ(props.paths, expected);
    // This check gives the byte comparison below its meaning: for a read-only library
    // WriteLibraryFile returns true without writing, and the untouched copy would compare equal
    // anyway.
    EXPECT_EQ(props.flags & LibraryEntryList::kReadOnly, 0u);
    ASSERT_TRUE(WriteLibraryFile(props));
    EXPECT_EQ(ReadWholeFile(library), ReadWholeFile(TestDataPath("app/library/Props.lbr")));
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "libs"), fs::directory_iterator()), 1);
}

TEST(LibraryFileTest, HeadersOtherLabelsAndLinesWithoutLabelsArePassedOver) {
    // One line ends in a bare line feed and the others in a carriage return and line feed; both
    // endings must part the lines. The last line holds an Object label inside brackets and counts
    // as a header.
    const std::string text = "[LIBRARY]\r\nDescription=\r\nName=x.mdl\r\nplain line\r\n"
                             "Object=a.mdl\nObject=/elsewhere/b.act\r\n[Object=c.mdl]\r\n";
    const LibraryContents contents = ParseLibraryText(text, "/tmp/libs/L.lbr");
    // A label with nothing after it gives an empty string rather than a null one, and the
    // formatted text below still has its Description line.
    EXPECT_FALSE(contents.description.IsNull());
    EXPECT_STREQ(contents.description.CStr(), "");
    // Two of the seven lines are entries. The assertion stops the test before the indexing below
    // could run past the end.
    ASSERT_EQ(contents.paths.size(), 2u);
    EXPECT_STREQ(contents.paths[0].CStr(), "/tmp/libs/a.mdl");
    EXPECT_STREQ(contents.paths[1].CStr(), "/elsewhere/b.act");
    // The header is not written back; a path that shares no folder with the library stays
    // whole.
    EXPECT_EQ(FormatLibraryText(contents.description, contents.paths, "/tmp/libs/L.lbr"),
              "Description=\r\nObject=a.mdl\r\nObject=/elsewhere/b.act\r\n");
    // Lines of any length are read whole.
    const std::string longName(600, 'n');
    // The first line is 7 + 600 + 4 = 611 characters long. The short entry after it shows that
    // reading goes on at the next line, with no remainder of the long one taken for a line of its
    // own.
    const LibraryContents longLine =
        ParseLibraryText("Object=" + longName + ".mdl\r\nObject=z.mdl\r\n", "/tmp/libs/L.lbr");
    ASSERT_EQ(longLine.paths.size(), 2u);
    EXPECT_EQ(std::string(longLine.paths[0].CStr()), "/tmp/libs/" + longName + ".mdl");
}

// A library of more entries than the limit shows the first ones, says so, and is never written
// back, which would lose the others; one at the limit reads whole and quietly.
TEST(LibraryFileTest, EntriesPastTheLimitAreSaidAndTheFileKeptAsItIs) {
    HeadlessHost& host = FreshHost();
    ScratchFolder scratch;
    // The limit itself must still count as within bounds, so both sides of it go through the same
    // steps.
    for (const std::size_t entries : {kLibraryEntryLimit, kLibraryEntryLimit + 2}) {
        SCOPED_TRACE(entries);
        // The host gathers messages, so those of an earlier round would spoil the count below.
        host.ClearRecords();
        std::string text = "Description=Huge\r\n";
        for (std::size_t i = 0; i < entries; ++i)
            text += "Object=m" + std::to_string(i) + ".mdl\r\n";
        const fs::path file = scratch / "Huge.lbr";
        WriteWholeFile(file, text);
        TakeAllLibrary library;
        library.fileName = file.c_str();
        ASSERT_TRUE(ReadLibraryFile(library));
        EXPECT_EQ(library.paths.size(), kLibraryEntryLimit);
        const bool past = entries > kLibraryEntryLimit;
        // The flag comes from the number of entries here, since the file on disk is an ordinary
        // writable one.
        EXPECT_EQ((library.flags & LibraryEntryList::kReadOnly) != 0, past);
        ASSERT_EQ(host.Messages().size(), past ? 1u : 0u);
        if (past) {
            EXPECT_EQ(host.Messages()[0].text,
                      "The library " + file.string() +
                          " has more than 65536 entries: the first 65536 are shown, and the "
                          "library is not written to.");
        }
        // One entry fewer makes the list differ from the file. At the limit the write goes through
        // and the file no longer equals text; past it the file must still equal text, although the
        // write returns true both times.
        library.paths.pop_back();
        EXPECT_TRUE(WriteLibraryFile(library));
        EXPECT_EQ(ReadWholeFile(file) == text, past);
    }
}

// The result of WriteLibraryFile separates two outcomes: true when a library is deliberately left
// alone, false when its file could not be made. The content is compared in each case, since the
// result alone does not show that nothing was written.
TEST(LibraryFileTest, ReadOnlyBinaryAndUnwritableFilesAreNeverReplaced) {
    ScratchFolder scratch;
    const fs::path locked = scratch / "Locked.lbr";
    WriteWholeFile(locked, "Description=Locked\r\nObject=a.mdl\r\n");
    // This has to come before the read, after which the library is expected to carry the read-only
    // flag.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TakeAllLibrary lockedLibrary;
    lockedLibrary.fileName = locked.c_str();
    ASSERT_TRUE(ReadLibraryFile(lockedLibrary));
    EXPECT_TRUE(lockedLibrary.flags & LibraryEntryList::kReadOnly);
    EXPECT_TRUE(IsReadOnlyFile(locked.c_str()));
    // Without a change to the list, a file rewritten by mistake would look the same as one left
    // alone.
    lockedLibrary.paths.push_back("/tmp/b.mdl");
    EXPECT_TRUE(WriteLibraryFile(lockedLibrary));
    EXPECT_EQ(ReadWholeFile(locked), "Description=Locked\r\nObject=a.mdl\r\n");

    // A file in the binary encoding gives nothing and is kept as it is.
    const fs::path binary = scratch / "Binary.lbr";
    // The length is given because the bytes hold zeros: taken as a C string, the text would end
    // after its first two bytes.
    WriteWholeFile(binary, std::string("B\x12\0\0\0Old\r\n", 10));
    TakeAllLibrary binaryLibrary;
    binaryLibrary.fileName = binary.c_str();
    EXPECT_FALSE(ReadLibraryFile(binaryLibrary));
    EXPECT_TRUE(binaryLibrary.paths.empty());
    EXPECT_TRUE(WriteLibraryFile(binaryLibrary));
    EXPECT_EQ(ReadWholeFile(binary).size(), 10u);

    // A library whose folder is now a plain file cannot be written: false, nothing made.
    WriteWholeFile(scratch / "gone", "not a folder");
    TakeAllLibrary lost;
    // The path leads through a plain file, so the library can be neither opened nor created there.
    lost.fileName = (scratch / "gone" / "Lost.lbr").c_str();
    lost.paths = {"/tmp/a.mdl"};
    EXPECT_FALSE(ReadLibraryFile(lost));
    EXPECT_FALSE(WriteLibraryFile(lost));
    EXPECT_EQ(ReadWholeFile(scratch / "gone"), "not a folder");
}

TEST(LibraryFileTest, KindsAreTakenFromTheExtensionIgnoringCase) {
    EXPECT_EQ(GetLibraryFileKind("/a/ROBOT.mdl"), LibraryFileKind::Model);
    EXPECT_EQ(GetLibraryFileKind("/a/b.Mat"), LibraryFileKind::Material);
    EXPECT_EQ(GetLibraryFileKind("/a/walk.ACT"), LibraryFileKind::Action);
    // Only the last extension counts, so x.mdl.bak is not a model. No extension and an empty path
    // both give None.
    for (const char* other : {"/a/notes.txt", "/a/noext", "/a/x.mdl.bak", ""})
        EXPECT_EQ(GetLibraryFileKind(other), LibraryFileKind::None) << other;
}

TEST(LibraryFileTest, DetailsShowWholeKilobytesPlusOneAndATwelveHourTime) {
    // The size is divided by 1024, rounded down, and one is added: 1023 gives 0 + 1, while 2048
    // gives 2 + 1, so an exact multiple shows one more than it holds.
    EXPECT_EQ(FormatLibraryFileSize(0), "1KB");
    EXPECT_EQ(FormatLibraryFileSize(1023), "1KB");
    EXPECT_EQ(FormatLibraryFileSize(1024), "2KB");
    EXPECT_EQ(FormatLibraryFileSize(2048), "3KB");

    const char* zone = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned. After that the pointer
    // only tells whether the variable was set at all.
    const std::string savedZone = zone ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The hour 0 shows as 12 AM.
    EXPECT_EQ(FormatLibraryFileTime(0), "01/01/70 12:00 AM");
    // 946684800 is midnight UTC at the start of the year 2000, so 53 minutes earlier is 23:07 on
    // the last day of 1999.
    EXPECT_EQ(FormatLibraryFileTime(946684800 - 60 * 53), "12/31/99 11:07 PM");
    EXPECT_EQ(FormatLibraryFileTime(1700000000), "11/14/23 10:13 PM");
    // 1700000000 is 22:13:20 UTC. Twelve hours less and a minute more gives 10:14:20 in the
    // morning, and the seconds are dropped.
    EXPECT_EQ(FormatLibraryFileTime(1700000000 - 12 * 3600 + 60), "11/14/23 10:14 AM");
    // The zone belongs to the whole process and would reach later tests. A variable that was not
    // set is removed again, because an empty TZ is not the same as none.
    if (zone)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    ScratchFolder scratch;
    WriteWholeFile(scratch / "Two.mdl", std::string(2048, 'x'));
    LibraryFileDetails details;
    ASSERT_TRUE(ReadLibraryFileDetails((scratch / "Two.mdl").c_str(), details));
    // The details hold the plain byte count; kilobytes appear only when the size is formatted.
    EXPECT_EQ(details.bytes, 2048);
    EXPECT_FALSE(ReadLibraryFileDetails((scratch / "None.mdl").c_str(), details));
}

TEST(LibraryFileTest, TheStoredCountAndViewModeAreKeptInRange) {
    MemoryProfile profile;
    // The profile is a local object installed by address, so it has to be taken out again before
    // the test returns.
    InstallProfile(&profile);
    // Each pair is the number written and the number read back, held between 0 and 1000: -5 comes
    // back as 0 and 5000 as 1000.
    const std::pair<int, int> counts[] = {{-5, 0}, {0, 0}, {3, 3}, {1000, 1000}, {5000, 1000}};
    for (const auto& [stored, read] : counts) {
        WriteLibraryCount(stored);
        EXPECT_EQ(ReadLibraryCount(), read) << stored;
    }
    // Modes 105 to 108 stand as they are and the others tried fall back to 105. Unlike the count,
    // a number above the range does not stop at the upper end: 110 gives 105, not 108.
    const std::pair<int, int> modes[] = {{104, 105}, {105, 105}, {106, 106}, {107, 107},
                                         {108, 108}, {110, 105}, {-1, 105}};
    for (const auto& [stored, effective] : modes)
        EXPECT_EQ(EffectiveLibraryViewMode(stored), effective) << stored;
    InstallProfile(nullptr);
}

TEST(FileThumbnailTest, TheSectionIsLookedForInTheLastBytesOfTheFile) {
    const std::string grey = ThumbnailSection("404040");
    const std::string padding = "Name=padding\r\n";
    std::string farPadding;
    // Lines of 14 bytes are added until 8200 is reached, which gives 8204. A section is 8 + 32 *
    // 194 + 11 = 6227 bytes, so placed last it begins within the final 8192 bytes, and placed
    // before the padding it begins 14431 bytes from the end.
    while (farPadding.size() < 8200)
        farPadding += padding;
    // The 31 rows are cut right after the last of them, so the file ends without an end line. The
    // short row has 190 digits instead of 192. The bad digits replace the first pixel, which ends
    // at byte 8 + 6 = 14.
    const ThumbnailCase cases[] = {
        {"short file from its start", grey, true},
        {"near the end of a long file", farPadding + grey, true},
        {"begins more than 8192 bytes from the end", grey + farPadding, false},
        {"31 rows", ThumbnailSection("404040", 31).substr(0, 8 + 31 * 194), false},
        {"a short row", "[ICON]\r\n" + std::string(190, '1') + "\r\n", false},
        {"not hexadecimal",
         "[ICON]\r\n" + std::string(6, 'g') + ThumbnailSection("101010").substr(14), false},
        {"no section", farPadding, false},
        {"empty", "", false},
    };
    ScratchFolder scratch;
    for (const ThumbnailCase& c : cases) {
        const fs::path file = scratch / "Case.mdl";
        WriteWholeFile(file, c.bytes);
        std::uint8_t colors[kThumbnailColorBytes];
        std::uint8_t mask[kThumbnailMaskBytes];
        // Filled with ones so that the zeros counted below must come from the call. They are
        // expected after a failed read as well, where the mask is cleared.
        std::fill(std::begin(mask), std::end(mask), 0xff);
        EXPECT_EQ(ReadFileThumbnail(file.c_str(), 32, colors, mask), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(colors[0], 0x40);
            // A pixel takes four bytes, and the fourth stays 0 even though the pixel is opaque.
            EXPECT_EQ(colors[3], 0);
        }
        EXPECT_EQ(std::count(std::begin(mask), std::end(mask), 0), kThumbnailMaskBytes) << c.name;
    }
    std::uint8_t colors[kThumbnailColorBytes];
    std::uint8_t mask[kThumbnailMaskBytes];
    WriteWholeFile(scratch / "Grey.mdl", grey);
    // The same bytes are read at size 32 in the first case, so the size alone causes the refusal.
    EXPECT_FALSE(ReadFileThumbnail((scratch / "Grey.mdl").c_str(), 16, colors, mask));
    EXPECT_FALSE(ReadFileThumbnail((scratch / "Missing.mdl").c_str(), 32, colors, mask));
}

TEST(FileThumbnailTest, BlackPixelsAreTransparent) {
    std::uint8_t colors[kThumbnailColorBytes];
    std::uint8_t mask[kThumbnailMaskBytes];
    ASSERT_TRUE(ParseFileThumbnail(ThumbnailSection("000000"), colors, mask));
    // The mask has one bit for each pixel, set where the pixel is transparent.
    EXPECT_EQ(std::count(std::begin(mask), std::end(mask), 0xff), kThumbnailMaskBytes);

    // The fixture's frame, two pixels wide, is black; the inside is not.
    const std::string fixture = ReadWholeFile(TestDataPath("app/library/Icon.mdl"));
    ASSERT_TRUE(ParseFileThumbnail(fixture, colors, mask));
    EXPECT_EQ(mask[0], 0xff);
    // A mask row is 32 / 8 = 4 bytes, with the highest bit for the leftmost pixel: two pixels at
    // the left give 0xc0, two at the right 0x03.
    EXPECT_EQ(mask[2 * 4], 0xc0);     // row 2: pixels 0 and 1 of the first eight
    EXPECT_EQ(mask[2 * 4 + 3], 0x03); // and pixels 30 and 31 of the last
    // Row 5, column 3. The three colour bytes expected here are 24, 40 and 128, all different, so
    // swapped rows and columns or swapped channels would show.
    const std::uint8_t* pixel = colors + (5 * 32 + 3) * 4;
    EXPECT_EQ(pixel[0], 3 * 8);
    EXPECT_EQ(pixel[1], 5 * 8);
    EXPECT_EQ(pixel[2], 0x80);
    EXPECT_EQ(pixel[3], 0);
}

TEST(FileThumbnailTest, AModelWrittenWithAnIconReadsBackItsPixels) {
    FreshHost();
    ScratchFolder scratch;
    const fs::path model = scratch / "Boxed.mdl";
    // Saving rewrites the model's file, so a copy is opened. Its new name is also the title looked
    // up below.
    fs::copy_file(ExamplePath("Box.mdl"), model);
    ASSERT_TRUE(OpenCommandLineDocument(model.c_str()));
    auto* box = dynamic_cast<FigureCache*>(
        GetCurrentProject()->GetObjectsFolder()->FindChildByTitle("Boxed", 14));
    ASSERT_NE(box, nullptr);
    box->icon = std::make_unique<IconImage>();
    // The product alone would repeat every 256 bytes; the quotient adds one more for every 96
    // bytes, so a shifted row shows. Byte 96 becomes 673, stored as 161.
    for (int i = 0; i < IconImage::kSize * IconImage::kColorRowBytes; ++i)
        box->icon->colors[i] = static_cast<std::uint8_t>(i * 7 + i / 96);
    // The icon is put straight into the field, so the change is flagged by hand before saving.
    box->SetFlags(ObjectFlags::Modified);
    MemoryStream project;
    ASSERT_TRUE(box->Save(project));

    std::uint8_t colors[kThumbnailColorBytes];
    std::uint8_t mask[kThumbnailMaskBytes];
    // The stream above receives what Save writes for the project, while the icon is looked for in
    // the model's own file.
    ASSERT_TRUE(ReadFileThumbnail(model.c_str(), 32, colors, mask));
    // The pixels read take four bytes and those of the icon three, so pixel 33 starts at 132 in
    // one and at 99 in the other. The fourth byte is not compared.
    for (int pixel = 0; pixel < 32 * 32; ++pixel)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(colors[pixel * 4 + c], box->icon->colors[pixel * 3 + c]) << pixel;
    delete GetCurrentProject();
}

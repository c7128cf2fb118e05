// The files of the Customize sheet: the keyboard shortcut file and "Tools.dat" against fixtures
// laid out by scripts/generate_customize_fixtures.py, the argument splitting of user tools,
// scheme files and the "Scheme" section, and what a refused or unwritable file leaves.
#include "TestSupport.h"

#include "app/ColorScheme.h"
#include "app/ProfileFiles.h"
#include "app/SchemeItems.h"
#include "app/ShortcutFile.h"
#include "app/UserTools.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks the readers and writers behind the Customize settings: shortcut tables, user tools,
// colour schemes and the stored choice of scheme. Binary fixtures must decode and encode back to
// the same bytes, and a refused input must leave the caller's output as it was. The scheme tests
// share a global item table and use a profile in memory and a scratch folder, which the fixture
// installs before a test and takes away afterwards.
std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    const std::string text = ReadWholeFile(TestDataPath("app/" + name));
    return {text.begin(), text.end()};
}

// Splits at CR LF alone, so a bare line feed stays inside its line. Text after the last CR LF
// comes back marked as unterminated, which makes a missing line end show in the comparison.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back("(unterminated) " + text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The scheme table's defaults with their names, and a profile folder of its own.
class SchemeFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        InstallProfile(&profile);
        SetProfileFolder(folder.Path().string());
        FillDefaultSchemeItems();
    }
    // The installed profile is a member of this fixture, so it has to be uninstalled before it is
    // destroyed; the table and folder are global and would carry over.
    void TearDown() override {
        FillDefaultSchemeItems();
        SetProfileFolder("");
        InstallProfile(nullptr);
    }
    MemoryProfile profile;
    ScratchFolder folder;
};

} // namespace

TEST(ShortcutFileTest, FixtureReadsAndWritesBackByteIdentical) {
    const std::vector<std::uint8_t> bytes = FixtureBytes("Shortcuts.MAC");
    std::vector<ShortcutRecord> records;
    ASSERT_TRUE(DecodeShortcutFile(bytes.data(), bytes.size(), records));
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[0], (ShortcutRecord{0x09, 'N', 57600}));
    EXPECT_EQ(records[5], (ShortcutRecord{0x19, 'K', 33081}));
    EXPECT_EQ(records[7], (ShortcutRecord{0x00, '#', 33062}));
    EXPECT_EQ(EncodeShortcutFile(records), bytes);
}

TEST(ShortcutFileTest, LongTablesTakeTheWideCount) {
    std::vector<ShortcutRecord> records(0xFFFF, ShortcutRecord{0x01, 'A', 1});
    const std::vector<std::uint8_t> bytes = EncodeShortcutFile(records);
    // Magic of 4 bytes, version of 2, the marker FFFF in the 16-bit count, the 32-bit count, then
    // 6 bytes a record: 393222 in all. A table of 65535 records is the smallest that needs the
    // wide form, since its count equals the marker.
    ASSERT_EQ(bytes.size(), 4u + 2 + 2 + 4 + 6 * 0xFFFFu);
    EXPECT_EQ(bytes[6], 0xFF);
    EXPECT_EQ(bytes[7], 0xFF);
    std::vector<ShortcutRecord> read;
    ASSERT_TRUE(DecodeShortcutFile(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read, records);
}

TEST(ShortcutFileTest, RefusedFilesLeaveTheRecordsAlone) {
    const std::vector<std::uint8_t> good = FixtureBytes("Shortcuts.MAC");
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // The fixture holds 11 records, so a count of 12 asks for one more than the bytes supply; 7F
    // in the high byte makes it 32523.
    const Case cases[] = {{"magic", 0, 'X'},
                          {"version", 4, 2},
                          {"count past the end", 6, 12},
                          {"huge count", 7, 0x7F}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        bytes[c.at] = c.value;
        // A record put in beforehand shows whether a refusal touched the output.
        std::vector<ShortcutRecord> records{{0x01, 'Z', 7}};
        EXPECT_FALSE(DecodeShortcutFile(bytes.data(), bytes.size(), records)) << c.what;
        EXPECT_EQ(records.size(), 1u) << c.what;
    }
    // Cut anywhere before the last record's end.
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::vector<ShortcutRecord> records;
        EXPECT_FALSE(DecodeShortcutFile(good.data(), size, records)) << "cut at " << size;
    }
}

TEST(UserToolsFileTest, FixtureReadsAndWritesBackByteIdentical) {
    const std::vector<std::uint8_t> bytes = FixtureBytes("Tools.dat");
    std::vector<SECUserTool> tools;
    ASSERT_TRUE(DecodeUserTools(bytes.data(), bytes.size(), tools));
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0],
              (SECUserTool{1, "&Editor", "/usr/bin/editor", "--wait 'two words'", "/tmp", 1}));
    EXPECT_EQ(tools[1].wait, 0);
    EXPECT_EQ(tools[1].arguments, "");
    EXPECT_EQ(tools[2].arguments, std::string(300, 'x')); // the 16-bit length form
    EXPECT_EQ(tools[2].showState, 3);
    EXPECT_EQ(EncodeUserTools(tools), bytes);
}

TEST(UserToolsFileTest, RefusedFilesLeaveTheToolsAlone) {
    const std::vector<std::uint8_t> good = FixtureBytes("Tools.dat");
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // The second tool's class reference follows the first tool.
    const std::size_t secondTool =
        EncodeUserTools({{1, "&Editor", "/usr/bin/editor", "--wait 'two words'", "/tmp", 1}})
            .size();
    // A file with one tool ends where the fixture's second tool begins, which gives the last
    // offset. The other cases damage the count and the class header in front of the first tool.
    const Case cases[] = {{"count past the end", 0, 200},
                          {"class tag", 2, 0x00},
                          {"schema", 4, 2},
                          {"name length", 6, 10},
                          {"class name", 8, 'X'},
                          {"later reference", secondTool, 0x02}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        bytes[c.at] = c.value;
        std::vector<SECUserTool> tools(1);
        EXPECT_FALSE(DecodeUserTools(bytes.data(), bytes.size(), tools)) << c.what;
        EXPECT_EQ(tools.size(), 1u) << c.what;
    }
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::vector<SECUserTool> tools;
        EXPECT_FALSE(DecodeUserTools(good.data(), size, tools)) << "cut at " << size;
    }
}

TEST(UserToolsFileTest, AtMostNineToolsAreKept) {
    std::vector<SECUserTool> eleven(11);
    for (std::size_t i = 0; i < eleven.size(); ++i)
        eleven[i].menuText = "Tool " + std::to_string(i);
    const std::vector<std::uint8_t> bytes = EncodeUserTools(eleven);
    std::vector<SECUserTool> tools;
    // Eleven tools go through encoder and decoder together; the first nine remain in order, so the
    // last two are the ones dropped.
    ASSERT_TRUE(DecodeUserTools(bytes.data(), bytes.size(), tools));
    ASSERT_EQ(tools.size(), 9u);
    EXPECT_EQ(tools[8].menuText, "Tool 8");
}

TEST(UserToolsFileTest, ArgumentsSplitAsAShellQuotesThem) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Blanks alone give no argument, while an empty pair of quotes gives an empty one. A backslash
    // before a space or a quote keeps that character, but in single quotes it stays in the text.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"'two words' \"and three words\"", {"two words", "and three words"}},
        {"pre'fix'ed", {"prefixed"}},
        {"''", {""}},
        {R"("quote \" inside" back\ slash 'no \ escape')",
         {"quote \" inside", "back slash", "no \\ escape"}},
        {"$HOME ; rm *", {"$HOME", ";", "rm", "*"}}, // nothing is expanded or run
    };
    for (const Case& c : cases) {
        std::vector<std::string> split{"left over"};
        ASSERT_TRUE(SplitArguments(c.text, split)) << c.text;
        EXPECT_EQ(split, c.expected) << c.text;
    }
    std::vector<std::string> kept{"kept"};
    // A quote left open refuses the whole text, and the earlier content of the list stays.
    EXPECT_FALSE(SplitArguments("'open", kept));
    EXPECT_FALSE(SplitArguments("\"open", kept));
    EXPECT_EQ(kept, std::vector<std::string>{"kept"});
}

TEST_F(SchemeFilesTest, TheDefaultsAreWrittenAsTenLines) {
    ASSERT_TRUE(SaveColorScheme("Default", SchemeItemTable()));
    const std::string text = ReadWholeFile(folder / "Default.SCH");
    const std::vector<std::string> lines = CrLfLines(text);
    // One header line and nine colour lines, for items 0 to 8. A line holds the item index, red,
    // green, blue, a further number and the size, so item 5 is yellow with size 3.
    ASSERT_EQ(lines.size(), 10u) << text;
    EXPECT_EQ(lines[0], "[SCHEME]");
    EXPECT_EQ(lines[1], "Color=0 0 128 128 0 0");
    EXPECT_EQ(lines[6], "Color=5 255 255 0 0 3");
    EXPECT_EQ(lines[9], "Color=8 0 0 255 0 0");
    // An extension of the name is replaced.
    ASSERT_TRUE(SaveColorScheme("Other.txt", SchemeItemTable()));
    EXPECT_TRUE(std::filesystem::exists(folder / "Other.SCH"));
}

TEST_F(SchemeFilesTest, ReadingTakesColoursAndSizesWithinTheirRanges) {
    SchemeItem table[kSchemeTableSize];
    // Parsing goes into a copy, so the global table keeps the defaults for the comparisons below.
    for (int i = 0; i < kSchemeItemCount; ++i)
        table[i] = SchemeItemTable()[i];
    ParseColorScheme("[SCHEME]\r\n"
                     "Color=0 1 2 3 0 0\r\n"
                     "Color=1 9 9 9 0 99\r\n"
                     "color=2 300 -4 7 0 -3\n"
                     "Color=9 1 1 1 1 1\r\n"
                     "Color=-1 1 1 1 1 1\r\n"
                     "Size=5 1\r\n"
                     "Color=4 1 2\r\n"
                     "garbage\r\n"
                     "Color=0 4 5 6 0 2\r\n",
                     table);
    EXPECT_EQ(table[0].colour, 0x060504u); // the later line wins
    EXPECT_EQ(table[0].size, 2);
    EXPECT_EQ(table[1].size, 10);
    // Red 300 is held at 255 and green -4 at 0; with red in the low byte and 7 as blue this is
    // 0700FF. The line also shows that a lower-case key and a bare line feed are accepted.
    EXPECT_EQ(table[2].colour, 0x0700FFu);
    EXPECT_EQ(table[2].size, 0);
    EXPECT_EQ(table[4].colour, SchemeItemTable()[4].colour); // a short line is dropped
    EXPECT_EQ(table[1].name.CStr(), std::string("Grid"));    // names stay the table's
}

TEST_F(SchemeFilesTest, RefusedNamesWriteAndReadNothing) {
    for (const char* name : {"", ".", "..", "..SCH", "a/b", "..\\x", "../Escape", ".SCH"}) {
        // Path separators and names made of dots are refused, as is a bare extension, which leaves
        // no title. The second list shows that dots inside or in front of a title are allowed.
        EXPECT_FALSE(IsValidSchemeName(name)) << name;
        EXPECT_FALSE(SaveColorScheme(name, SchemeItemTable())) << name;
        EXPECT_FALSE(LoadColorScheme(name, SchemeItemTable())) << name;
    }
    for (const char* name : {"Night", "Night.SCH", "a.b.c", ".hidden.SCH"})
        EXPECT_TRUE(IsValidSchemeName(name)) << name;
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_FALSE(LoadColorScheme("Missing", SchemeItemTable()));
}

TEST_F(SchemeFilesTest, AFailedWriteLeavesWhatWasThere) {
    // A folder where the file would go: the rename fails and no temporary stays behind.
    std::filesystem::create_directory(folder / "Night.SCH");
    EXPECT_FALSE(SaveColorScheme("Night", SchemeItemTable()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Night.SCH"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // A profile folder that is a plain file takes nothing.
    WriteWholeFile(folder / "plain", "x");
    SetProfileFolder((folder / "plain").string());
    // Nothing can be created below a plain file, and the three writers report this by returning
    // false.
    EXPECT_FALSE(SaveColorScheme("Night", SchemeItemTable()));
    EXPECT_FALSE(WriteUserToolsFile(ProfileFilePath(kUserToolsFileName), {SECUserTool{}}));
    EXPECT_FALSE(WriteShortcutFile(ProfileFilePath(kShortcutFileName), {}));
    EXPECT_EQ(ReadWholeFile(folder / "plain"), "x");
}

TEST_F(SchemeFilesTest, StartUpTakesTheStoredSchemeOrTheStoredItems) {
    // No section: the defaults.
    ReadStoredScheme();
    // With red in the low byte, 808000 is red 0, green 128, blue 128, the same colour as item 0 in
    // the written defaults.
    EXPECT_EQ(SchemeItemTable()[kSchemeBackground].colour, 0x808000u);

    // Items stored one by one, sizes within 0-10.
    profile.WriteInteger("Scheme", "Background Color", 0x000000);
    profile.WriteInteger("Scheme", "Grid Size", 40);
    // With this name stored the single entries are used, whereas the refused path at the end of
    // the test brings in neither a file nor the entries.
    profile.WriteText("Scheme", "Scheme Name", "bogusnesss");
    ReadStoredScheme();
    EXPECT_EQ(SchemeItemTable()[kSchemeBackground].colour, 0u);
    EXPECT_EQ(SchemeItemTable()[kSchemeGrid].size, 10);

    // A scheme file by name; the item entries are not read then.
    FillDefaultSchemeItems();
    // The file sets the grid alone. The background stays at the default just filled in, because
    // the black still stored in the profile is passed over.
    WriteWholeFile(folder / "Night.SCH", "[SCHEME]\r\nColor=1 1 2 3 0 4\r\n");
    profile.WriteText("Scheme", "Scheme Name", "Night");
    ReadStoredScheme();
    EXPECT_EQ(SchemeItemTable()[kSchemeGrid].colour, 0x030201u);
    EXPECT_EQ(SchemeItemTable()[kSchemeGrid].size, 4);
    EXPECT_EQ(SchemeItemTable()[kSchemeBackground].colour, 0x808000u);

    // A stored name that would leave the folder reads nothing.
    FillDefaultSchemeItems();
    // The stored path leads out of the folder and back to this existing file, so it is the name
    // that gets it refused, not a missing file.
    WriteWholeFile(folder / "Outside.SCH", "[SCHEME]\r\nColor=0 1 1 1 0 0\r\n");
    profile.WriteText("Scheme", "Scheme Name",
                      "../" + folder.Path().filename().string() + "/Outside");
    ReadStoredScheme();
    EXPECT_EQ(SchemeItemTable()[kSchemeBackground].colour, 0x808000u);
}

TEST_F(SchemeFilesTest, StoringKeepsEitherTheNameOrTheItems) {
    StoreSchemeInProfile("", SchemeItemTable());
    EXPECT_FALSE(profile.ReadText("Scheme", "Scheme Name"));
    int colours = 0, sizes = 0;
    for (int i = 0; i < kSchemeItemCount; ++i) {
        const std::string name = SchemeItemTable()[i].name.CStr();
        // An entry adds 1 when it exists, so the sums count nine colours and three sizes: six
        // items store no size.
        colours += profile.ReadInteger("Scheme", name + " Color").has_value();
        sizes += profile.ReadInteger("Scheme", name + " Size").has_value();
    }
    EXPECT_EQ(colours, 9);
    EXPECT_EQ(sizes, 3);
    EXPECT_EQ(profile.ReadInteger("Scheme", "Manipulators Size"), 3);

    // Storing a name also removes the entries the first call wrote; otherwise old colours would
    // remain next to the named scheme.
    StoreSchemeInProfile("Night", SchemeItemTable());
    EXPECT_EQ(profile.ReadText("Scheme", "Scheme Name"), "Night");
    EXPECT_FALSE(profile.ReadInteger("Scheme", "Background Color"));
    EXPECT_FALSE(profile.ReadInteger("Scheme", "Grid Size"));
}

TEST_F(SchemeFilesTest, SchemesAreListedByTitle) {
    for (const char* name : {"Dark.SCH", "darker.sch", "Notes.txt", "Light.Sch"})
        WriteWholeFile(folder / name, "");
    std::filesystem::create_directory(folder / "Folder.SCH");
    // The extension matches in any case, the folder with a matching name is left out, and darker
    // stands before Light, so the order ignores case.
    EXPECT_EQ(ListColorSchemes(), (std::vector<std::string>{"Dark", "darker", "Light"}));
}

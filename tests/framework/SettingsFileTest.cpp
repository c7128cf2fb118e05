// The settings in an INI file: sections as groups, "General" at the top of the file, integers
// read from their text, entries removed without touching a section of the same name; and the
// program's file-type filters as the dialogs read them.
#include "TestSupport.h"

#include "foundation/FileDialogs.h"
#include "framework/FileFilters.h"
#include "framework/IniProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QString PathOf(const ScratchFolder& folder, const std::string& name) {
    return QString::fromStdString((folder / name).string());
}

TEST(IniProfileTest, ValuesSurviveAFreshReadAndGeneralLivesAtTheTop) {
    ScratchFolder folder;
    {
        IniProfile profile(PathOf(folder, "settings.ini"));
        EXPECT_TRUE(profile.WriteText("General", "Last Project", "/home/me/Studio.prj"));
        EXPECT_TRUE(profile.WriteInteger("General", "Workbook Mode", 0));
        EXPECT_TRUE(profile.WriteText("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,-20,810,580"));
        EXPECT_TRUE(profile.WriteInteger("Scheme", "Background Color", -8355712));
        EXPECT_TRUE(profile.WriteText("Files", "Last 'PRJ' Name", "@odd \"quoted\" text"));
        EXPECT_TRUE(profile.Flush());
    }
    const std::string text = ReadWholeFile(folder / "settings.ini");
    EXPECT_EQ(text.find("[General]"), 0u) << text;
    EXPECT_EQ(text.find("%General"), std::string::npos) << text;

    IniProfile profile(PathOf(folder, "settings.ini"));
    EXPECT_EQ(profile.ReadText("General", "Last Project"), "/home/me/Studio.prj");
    EXPECT_EQ(profile.ReadInteger("General", "Workbook Mode"), 0);
    EXPECT_EQ(profile.ReadText("Settings", "WindowPos"), "0,1,-1,-1,-1,-1,10,-20,810,580");
    EXPECT_EQ(profile.ReadInteger("Scheme", "Background Color"), -8355712);
    EXPECT_EQ(profile.ReadText("Files", "Last 'PRJ' Name"), "@odd \"quoted\" text");
    EXPECT_EQ(profile.ReadText("Files", "Missing"), std::nullopt);
}

// A file name is bytes: one that is not UTF-8 (Latin-1's e acute, a lone continuation byte, a
// cut sequence) comes back byte for byte from the file, and so does a text that looks like the
// file's own escapes.
TEST(IniProfileTest, TextsThatAreNotUtf8ComeBackByteForByte) {
    const std::string texts[] = {"/home/me/Caf\xe9.prj", "/tmp/\x80\xbf odd,name.prj",
                                 "/tmp/cut\xe2\x82", "@ByteArray(/tmp/x.prj)",
                                 "/home/me/Caf\xc3\xa9.prj"};
    ScratchFolder folder;
    {
        IniProfile profile(PathOf(folder, "settings.ini"));
        for (std::size_t i = 0; i < std::size(texts); ++i)
            EXPECT_TRUE(
                profile.WriteText("Recent File List", "File" + std::to_string(i + 1), texts[i]));
        EXPECT_TRUE(profile.WriteText("General", "Last Project", texts[0]));
        EXPECT_TRUE(profile.Flush());
    }
    IniProfile profile(PathOf(folder, "settings.ini"));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(profile.ReadText("Recent File List", "File" + std::to_string(i + 1)), texts[i])
            << i;
    EXPECT_EQ(profile.ReadText("General", "Last Project"), texts[0]);
}

TEST(IniProfileTest, IntegersAreReadFromWholeDecimalTexts) {
    ScratchFolder folder;
    IniProfile profile(PathOf(folder, "settings.ini"));
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"12", 12}, {" -7 ", -7}, {"2147483647", 2147483647}, {"2147483648", {}}, {"12abc", {}},
        {"ON", {}}, {"", {}},     {"-2147483648", INT32_MIN},
    };
    for (const auto& [stored, expected] : cases) {
        profile.WriteText("Tip", "StartUp", stored);
        EXPECT_EQ(profile.ReadInteger("Tip", "StartUp"), expected) << '"' << stored << '"';
    }
}

TEST(IniProfileTest, DeletingAnEntryLeavesASectionOfTheSameName) {
    ScratchFolder folder;
    IniProfile profile(PathOf(folder, "settings.ini"));
    profile.WriteText("General", "Last Project", "Studio.prj");
    profile.WriteText("Files", "Last 'MDL' Name", "Box.mdl");
    EXPECT_TRUE(profile.DeleteEntry("General", "Last Project"));
    EXPECT_TRUE(profile.DeleteEntry("General", "Files")); // names a section, not an entry
    EXPECT_TRUE(profile.DeleteEntry("General", "Never Written"));
    EXPECT_EQ(profile.ReadText("General", "Last Project"), std::nullopt);
    EXPECT_EQ(profile.ReadText("Files", "Last 'MDL' Name"), "Box.mdl");
}

TEST(IniProfileTest, TheDefaultFileIsTheCompanysInTheUsersConfigurationFolder) {
    EXPECT_TRUE(DefaultProfilePath().endsWith("/Vesk, Inc./Vesk 3D Animation.ini"))
        << DefaultProfilePath().toStdString();
}

TEST(FileFiltersTest, EntriesEndAtTheFirstEmptyText) {
    const auto entries = ParseFileFilter("Images (*.tga;*.pcx)|*.TGA;*.PCX|All Files (*.*)|*.*||"
                                         "Never (*.x)|*.X||");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].patterns, "*.TGA;*.PCX");
    EXPECT_EQ(entries[1].description, "All Files (*.*)");
    EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST(FileFiltersTest, TheStartingEntryIsTheFirstWhosePatternsHoldTheExtension) {
    const String filter(
        "Image Files (*.tga;*.pcx)|*.TGA;*.PCX|Project Files (*.prj)|*.PRJ|All Files (*.*)|*.*||");
    const std::pair<const char*, int> cases[] = {
        {"pcx", 1}, {"PRJ", 2}, {"*", 3}, {"mdl", 1}, {"", 1}, {"tga;*.pcx", 1},
    };
    for (const auto& [extension, index] : cases)
        EXPECT_EQ(FindFilterIndex(filter, String(extension)), index) << extension;
}

TEST(FileFiltersTest, AListLineShowsOneLineWithThePatternsApartAndAllFilesAsStar) {
    const std::pair<FileFilterEntry, const char*> cases[] = {
        {{"All Files ( \n\n*.*)", "*.*"}, "All Files (*) (*)"},
        {{"All Files (*.*)", "*.*"}, "All Files (*) (*)"},
        {{"(*.*)", "*.*"}, "(*) (*)"},
        {{"Images", "*.TGA;*.PCX"}, "Images (*.TGA *.PCX)"},
        {{"Odd (*.mdl;*.*)", "*.MDL;*.*"}, "Odd (*.mdl;*) (*.MDL *)"},
    };
    for (const auto& [entry, line] : cases)
        EXPECT_EQ(FileFilterLine(entry), line) << entry.description;
}

} // namespace

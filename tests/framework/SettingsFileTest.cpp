// The settings in an INI file: sections as groups, "General" at the top of the file, integers
// read from their text, entries removed without touching a section of the same name, the files
// the toolkit's own reader wrote and reads, a damaged value that gives way alone; and the
// program's file-type filters as the dialogs read them.
#include "TestSupport.h"

#include "capture/DeviceSettings.h"
#include "foundation/FileDialogs.h"
#include "framework/FileFilters.h"
#include "framework/IniProfile.h"
#include "platform/Profile.h"

#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

QString PathOf(const ScratchFolder& folder, const std::string& name) {
    return QString::fromStdString((folder / name).string());
}

using EntryValues = std::map<std::pair<std::string, std::string>, std::string>;

// Every entry of a settings file as the toolkit's own INI reader finds it: its section (the
// file's first, unsectioned group is "General") and entry, and its value as a text, a list's
// items joined by commas.
EntryValues ToolkitReading(const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    EntryValues values;
    for (const QString& key : file.allKeys()) {
        const QString section = key.contains('/') ? key.section('/', 0, 0) : "General";
        const QString entry = key.contains('/') ? key.section('/', 1) : key;
        const QVariant value = file.value(key);
        std::string text;
        if (value.typeId() == QMetaType::QByteArray)
            text = value.toByteArray().toStdString();
        else if (value.typeId() == QMetaType::QStringList)
            text = value.toStringList().join(',').toStdString();
        else
            text = value.toString().toStdString();
        values[{section.toStdString(), entry.toStdString()}] = text;
    }
    return values;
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

// Texts with the characters the file quotes or escapes, written by this store, come back as they
// were through the toolkit's own reader, and the file the toolkit writes comes back through this
// store.
TEST(IniProfileTest, TheFileIsTheToolkitsIniFormBothWays) {
    const std::pair<const char*, std::string> values[] = {
        {"Quotes", "say \"hi\" \\ there"},
        {"Commas", "0,1,-1,-1,10,-20,810,580"},
        {"Semicolon", "a;b=c"},
        {"Blanks", "  padded  "},
        {"Controls", std::string("tab\tline\nbell\a") + std::string(1, '\0') + "7"},
        {"At", "@ByteArray(not really)"},
        {"Escape digits", "\x41\\x42"},
        {"Accented", "/home/me/Caf\xc3\xa9 \xe2\x82\xac.prj"},
        {"Latin-1", "/home/me/Caf\xe9.prj"},
        {"Empty", ""},
        {"Slash/In Name", "x"},
    };
    ScratchFolder folder;
    const QString path = PathOf(folder, "settings.ini");
    {
        IniProfile profile(path);
        for (const auto& [entry, value] : values)
            ASSERT_TRUE(profile.WriteText("Odd Texts", entry, value)) << entry;
    }
    const EntryValues read = ToolkitReading(path);
    for (const auto& [entry, value] : values)
        EXPECT_EQ(read.at({"Odd Texts", entry}), value) << entry;

    const QString written = PathOf(folder, "toolkit.ini");
    {
        QSettings file(written, QSettings::IniFormat);
        for (const auto& [entry, value] : values) {
            const QString text = QString::fromStdString(value);
            // A text that is not UTF-8 goes in as its bytes, as this store writes it.
            if (text.toStdString() == value)
                file.setValue(QStringLiteral("Odd Texts/") + entry, text);
            else
                file.setValue(QStringLiteral("Odd Texts/") + entry,
                              QByteArray(value.data(), qsizetype(value.size())));
        }
        file.setValue("Top Level", "first");
    }
    IniProfile profile(written);
    for (const auto& [entry, value] : values)
        EXPECT_EQ(profile.ReadText("Odd Texts", entry), value) << entry;
    EXPECT_EQ(profile.ReadText("General", "Top Level"), "first");
}

// A full settings file as the program wrote it, each value damaged in turn as a hand or a cut
// write leaves it: the damaged value alone reads as missing, so that its default counts; every
// other value is read as before; writing back what was read changes nothing in the file; a
// setting that changes rewrites the file with every other value kept.
TEST(IniProfileTest, EachDamagedValueGivesWayAloneAndTheFileIsKeptUntilASettingChanges) {
    const std::string whole = ReadWholeFile(TestDataPath("app/FullProfile.ini"));
    ScratchFolder folder;
    const QString path = PathOf(folder, "settings.ini");
    WriteWholeFile(folder / "settings.ini", whole);
    const EntryValues expected = ToolkitReading(path);
    ASSERT_GT(expected.size(), 60u);
    {
        IniProfile profile(path);
        for (const auto& [key, value] : expected)
            EXPECT_EQ(profile.ReadText(key.first, key.second), value) << key.second;
    }
    // An unclosed quote would take the lines after it into its value; a cut escape, the line
    // end.
    const std::pair<const char*, const char*> damages[] = {{"\"", ""}, {"", "\\"}};
    std::size_t damaged = 0;
    for (std::size_t start = 0, end; start < whole.size(); start = end + 1) {
        end = whole.find('\n', start);
        const std::string line = whole.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        for (const auto& [before, after] : damages) {
            const std::string text = whole.substr(0, start + equals + 1) + before +
                                     line.substr(equals + 1) + after + whole.substr(end);
            WriteWholeFile(folder / "settings.ini", text);
            IniProfile profile(path);
            const std::pair<std::string, std::string>* broken = nullptr;
            for (const auto& [key, value] : expected) {
                const std::optional<std::string> read = profile.ReadText(key.first, key.second);
                if (read != value) {
                    EXPECT_EQ(broken, nullptr) << line << ": also " << key.second;
                    EXPECT_EQ(read, std::nullopt) << line;
                    broken = &key;
                }
            }
            ASSERT_NE(broken, nullptr) << line << " was read whole";
            ++damaged;
            // Shut-down writes every setting back as it was read.
            for (const auto& [key, value] : expected)
                if (&key != broken)
                    profile.WriteText(key.first, key.second, value);
            EXPECT_EQ(ReadWholeFile(folder / "settings.ini"), text) << line;

            const std::pair<std::string, std::string> changed =
                broken->second == "StartUp" ? std::pair("Libraries", "View Mode")
                                            : std::pair("Tip", "StartUp");
            ASSERT_TRUE(profile.WriteText(changed.first, changed.second, "107"));
            EXPECT_NE(ReadWholeFile(folder / "settings.ini"), text) << line;
            IniProfile again(path);
            for (const auto& [key, value] : expected) {
                if (key == changed) {
                    EXPECT_EQ(again.ReadText(key.first, key.second), "107");
                } else if (&key != broken) {
                    EXPECT_EQ(again.ReadText(key.first, key.second), value) << line;
                }
            }
        }
    }
    EXPECT_EQ(damaged, 2 * expected.size());
}

// The settings file and Devices.ini as editors on other systems and cut writes leave them: a
// byte-order mark at the start, CRLF line ends, the last line cut off (no line end, half a
// name). Each form reads the same values from the same lines; a changed setting writes the file
// back with the mark it had and without the cut-off line.
TEST(IniProfileTest, AByteOrderMarkCrlfLineEndsAndACutOffLastLineChangeNoValue) {
    struct Entry {
        const char* section;
        const char* entry;
        const char* value;
        int line;
    };
    struct File {
        const char* name;
        std::vector<std::string> lines;
        std::vector<Entry> entries;
    };
    const File files[] = {
        {"settings.ini",
         {"[General]", "Last%20Project=/home/me/Studio.prj", "", "[Action%20Document%20Prefs]",
          "Capture%20Driver=UltraTrak", "Capture%20Rate=30"},
         {{"General", "Last Project", "/home/me/Studio.prj", 2},
          {"Action Document Prefs", "Capture Driver", "UltraTrak", 5},
          {"Action Document Prefs", "Capture Rate", "30", 6}}},
        {"Devices.ini",
         {"[Action Document Prefs]", "UltraTrak Port=6000", "Glove Baud Rate=9600"},
         {{"Action Document Prefs", "UltraTrak Port", "6000", 2},
          {"Action Document Prefs", "Glove Baud Rate", "9600", 3}}},
    };
    ScratchFolder folder;
    for (const File& file : files) {
        for (const bool mark : {false, true}) {
            for (const char* lineEnd : {"\n", "\r\n"}) {
                for (const char* cutOff : {"", "Capture%20Ra"}) {
                    std::string text = mark ? "\xEF\xBB\xBF" : "";
                    for (const std::string& line : file.lines)
                        text += line + lineEnd;
                    text += cutOff;
                    SCOPED_TRACE(std::string(file.name) + (mark ? ", marked" : "") +
                                 (lineEnd[0] == '\r' ? ", CRLF" : "") +
                                 (*cutOff ? ", cut off" : ""));
                    WriteWholeFile(folder / file.name, text);
                    IniProfile profile(PathOf(folder, file.name));
                    for (const Entry& entry : file.entries) {
                        EXPECT_EQ(profile.ReadText(entry.section, entry.entry), entry.value)
                            << entry.entry;
                        EXPECT_EQ(profile.ReadEntry(entry.section, entry.entry)->line, entry.line)
                            << entry.entry;
                    }
                    InstallInitialisationFile(&profile);
                    const DeviceNumberSetting port = ReadUltraTrakPort();
                    InstallInitialisationFile(nullptr);
                    EXPECT_EQ(port.value, file.name == std::string("Devices.ini") ? 6000 : 5100);

                    ASSERT_TRUE(profile.WriteText("Tip", "StartUp", "1"));
                    const std::string written = ReadWholeFile(folder / file.name);
                    EXPECT_EQ(written.starts_with("\xEF\xBB\xBF"), mark);
                    // "Capture%20Ra" only where "Capture%20Rate" is.
                    std::size_t halves = 0;
                    for (std::size_t at = 0;
                         (at = written.find("Capture%20Ra", at)) != std::string::npos; ++at)
                        halves += written.compare(at, 14, "Capture%20Rate") != 0;
                    EXPECT_EQ(halves, 0u) << written;
                    IniProfile again(PathOf(folder, file.name));
                    for (const Entry& entry : file.entries)
                        EXPECT_EQ(again.ReadText(entry.section, entry.entry), entry.value)
                            << entry.entry;
                    EXPECT_EQ(again.ReadText("Tip", "StartUp"), "1");
                }
            }
        }
    }
}

// A setting written into a file edited by hand: the entry's line is found whatever the letter
// case of its names, and every line written, in place or new, ends as the file's lines end.
TEST(IniProfileTest, LinesWrittenEndAsTheFilesLinesEnd) {
    const struct {
        const char* read;
        const char* written;
    } files[] = {
        {"[action document prefs]\r\ncapture driver=VTGlove\r\nCapture%20Rate=30\r\n",
         "[action document prefs]\r\nCapture%20Driver=UltraTrak\r\nCapture%20Rate=30\r\n"
         "Grid=ON\r\n\r\n[Tip]\r\nStartUp=1\r\n"},
        {"[action document prefs]\ncapture driver=VTGlove\nCapture%20Rate=30\n",
         "[action document prefs]\nCapture%20Driver=UltraTrak\nCapture%20Rate=30\nGrid=ON\n\n"
         "[Tip]\nStartUp=1\n"},
        {"[Action Document Prefs]\r\nCapture Driver=VTGlove",
         "[Action Document Prefs]\r\nCapture%20Driver=UltraTrak\r\nGrid=ON\r\n\r\n[Tip]\r\n"
         "StartUp=1"},
    };
    ScratchFolder folder;
    for (const auto& file : files) {
        SCOPED_TRACE(file.read);
        WriteWholeFile(folder / "settings.ini", file.read);
        IniProfile profile(PathOf(folder, "settings.ini"));
        ASSERT_TRUE(profile.WriteText("Action Document Prefs", "Capture Driver", "UltraTrak"));
        ASSERT_TRUE(profile.WriteText("Action Document Prefs", "Grid", "ON"));
        ASSERT_TRUE(profile.WriteText("Tip", "StartUp", "1"));
        EXPECT_EQ(ReadWholeFile(folder / "settings.ini"), file.written);
    }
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

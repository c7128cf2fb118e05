// The capture's settings as a person writes them by hand, in Devices.ini and in the settings
// file: section and entry names in any letter case, an entry written twice, headers with text
// after them, values that are no number. What the capture uses and what a refusal says come from
// the same line.
#include "TestSupport.h"

#include "animation/CapturePreferences.h"
#include "capture/DeviceSettings.h"
#include "capture/UltraTrak.h"
#include "framework/IniProfile.h"
#include "platform/HeadlessHost.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A number taken, or the refusal's message after "in <file>, ".
struct DeviceRead {
    // The number the setting must hold: the entry's own when it is taken, the setting's default
    // when the file has no such entry, and 0 when the entry is refused.
    int value;
    const char* refusal;
};

// One text for the file and what both settings must read from it. The text leaves out the lines
// that the test puts before it, but the line numbers in the refusals count them.
struct DevicesFileCase {
    const char* name;
    std::string text;
    DeviceRead port;
    DeviceRead baud;
};

// Compares the value and the presence of a refusal first, then makes the refusal tell itself and
// compares the whole message. An ASSERT here leaves only this helper, so the calling test still
// reaches the lines that take its profile out again.
void ExpectDeviceRead(const DeviceNumberSetting& setting, const DeviceRead& expected,
                      const std::string& refusalStart) {
    EXPECT_EQ(setting.value, expected.value);
    EXPECT_EQ(setting.invalid.has_value(), expected.refusal != nullptr);
    // With one side missing there is no text to compare. A mismatch has already been recorded by
    // the line above, and an empty optional must not be dereferenced below.
    if (!setting.invalid || !expected.refusal)
        return;
    // The refusal must be the only message on the host, so the host is renewed right before Tell.
    HeadlessHost& host = FreshHost();
    setting.invalid->Tell();
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, refusalStart + expected.refusal);
}

TEST(DevicesFile, NamesInAnyCaseAreReadAndARefusalNamesTheLineTheValueCameFrom) {
    const char* head = "[Tip]\nStartUp=1\n\n";
    const DevicesFileCase cases[] = {
        {"as documented",
         "[Action Document Prefs]\nUltraTrak Port=56486\nGlove Baud Rate=9600\n",
         {56486, nullptr},
         {9600, nullptr}},
        {"lower case",
         "[action document prefs]\nultratrak port=56487\nglove baud rate=19200\n",
         {56487, nullptr},
         {19200, nullptr}},
        {"upper case, CRLF",
         "[ACTION DOCUMENT PREFS]\r\nULTRATRAK PORT=56488\r\nGLOVE BAUD RATE=38400\r\n",
         {56488, nullptr},
         {38400, nullptr}},
        {"lower case, spaces escaped",
         "[action%20document%20prefs]\nultratrak%20port=56489\n",
         {56489, nullptr},
         {115200, nullptr}},
        {"a bad value, then the key in another case",
         "[Action Document Prefs]\nUltraTrak Port=abc\nultratrak port=56493\n",
         {56493, nullptr},
         {115200, nullptr}},
        {"a port, then a bad value in another case",
         "[Action Document Prefs]\nultratrak port=56493\nULTRATRAK PORT=abc\n",
         {0, "line 6: abc"},
         {115200, nullptr}},
        {"a later header with a comment after it",
         "[Action Document Prefs]\nUltraTrak Port=abc\n[Other] ; the tracker's\n"
         "UltraTrak Port=6000\n",
         {0, "line 5: abc"},
         {115200, nullptr}},
        {"a later header without its bracket",
         "[Action Document Prefs]\nUltraTrak Port=abc\n[Other\nUltraTrak Port=6000\n",
         {0, "line 5: abc"},
         {115200, nullptr}},
        {"a port with a no-break space after it",
         "[Action Document Prefs]\nUltraTrak Port=56498\xC2\xA0\n",
         {0, "line 5: 56498<U+00A0>"},
         {115200, nullptr}},
        {"a port whose quote does not close",
         "[Action Document Prefs]\nUltraTrak Port=\"5100\n",
         {0, "line 5: \"5100"},
         {115200, nullptr}},
        {"a baud rate of letters",
         "[Action Document Prefs]\nGlove Baud Rate=abc\n",
         {5100, nullptr},
         {0, "line 5: abc"}},
        {"a baud rate with a comment, lower case, CRLF",
         "[Action Document Prefs]\r\nglove baud rate=9600 ; the old glove\r\n",
         {5100, nullptr},
         {0, "line 5: 9600 ; the old glove"}},
        {"baud rate 0",
         "[Action Document Prefs]\nGlove Baud Rate=0\n",
         {5100, nullptr},
         {0, "line 5: 0"}},
        {"baud rate -9600",
         "[action document prefs]\nGlove Baud Rate=-9600\n",
         {5100, nullptr},
         {0, "line 5: -9600"}},
        {"a baud rate and a bad one in another case",
         "[Action Document Prefs]\nglove baud rate=4800\nGlove Baud Rate=9600 baud\n",
         {5100, nullptr},
         {0, "line 6: 9600 baud"}},
    };
    ScratchFolder folder;
    const std::filesystem::path path = folder / "Devices.ini";
    // One profile object serves all the cases while the file under it is rewritten, so each read
    // has to see the text just written and not that of the case before.
    IniProfile file(QString::fromStdString(path.string()));
    InstallInitialisationFile(&file);
    for (const DevicesFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(path, head + c.text);
        // Both settings are read in every case. The one the text leaves out must come back as its
        // default without a refusal: 5100 for the port, 115200 for the baud rate.
        ExpectDeviceRead(ReadUltraTrakPort(), c.port,
                         "Invalid UltraTrak Port in " + path.string() + ", ");
        ExpectDeviceRead(ReadGloveBaudRate(), c.baud,
                         "Invalid Glove Baud Rate in " + path.string() + ", ");
        // The file is only ever read.
        EXPECT_EQ(ReadWholeFile(path), head + c.text);
    }
    // The installed pointer refers to a local object, so it is cleared before that object goes out
    // of scope.
    InstallInitialisationFile(nullptr);
}

// The settings file's capture entries in three letter cases, and one written twice: the capture
// driver and the tracker's address as the capture takes them, from the line that gives them.
TEST(DevicesFile, TheSettingsFilesCaptureEntriesInAnyCase) {
    const struct {
        const char* text;
        int line;
    } files[] = {
        {"[Action Document Prefs]\nCapture Driver=UltraTrak\nUltraTrak Address=127.0.0.2\n", 3},
        {"[action document prefs]\r\ncapture driver=UltraTrak\r\nultratrak address=127.0.0.2\r\n",
         3},
        {"[ACTION%20DOCUMENT%20PREFS]\nCAPTURE%20DRIVER=UltraTrak\nULTRATRAK ADDRESS=127.0.0.2\n",
         3},
        {"[Action Document Prefs]\nCapture Driver=VTGlove\ncapture driver=UltraTrak\n"
         "UltraTrak Address=127.0.0.9\nultratrak address=127.0.0.2\n",
         5},
    };
    ScratchFolder folder;
    const std::filesystem::path path = folder / "profile.ini";
    IniProfile settings(QString::fromStdString(path.string()));
    InstallProfile(&settings);
    for (const auto& file : files) {
        SCOPED_TRACE(file.text);
        WriteWholeFile(path, file.text);
        // The driver's name is a global that this call fills from the installed profile, so it has
        // to run after the file is written.
        LoadCapturePrefs();
        EXPECT_STREQ(CaptureDriver.CStr(), "UltraTrak");
        EXPECT_STREQ(ReadUltraTrakAddress().CStr(), "127.0.0.2");
        // The entry is asked for in one spelling whatever the file uses. Its line shows which of
        // two entries was taken, which the value alone would not tell.
        const std::optional<StoredEntry> address =
            settings.ReadEntry("Action Document Prefs", "UltraTrak Address");
        ASSERT_TRUE(address);
        EXPECT_EQ(address->line, file.line);
    }
    InstallProfile(nullptr);
    // These globals outlive the test, so they are put back to empty and 0 for the tests that run
    // after it in the same process.
    CaptureDriver = String();
    CaptureRate = 0;
}

} // namespace

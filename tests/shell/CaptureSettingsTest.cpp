// What the running program gives motion capture: the Action page's display switch (never
// stored), the devices' initialisation file beside the settings file (read at every use, never
// written) and the capture commands on the Keyboard page's list.
#include "ModalScript.h"
#include "OptionsTestApp.h"

#include "app/OptionSettings.h"
#include "capture/CaptureControl.h"
#include "capture/DeviceSettings.h"
#include "shell/prefs/CCustomizeSheet.h"
#include "shell/prefs/CVK3DPropertySheet.h"
#include "shell/prefs/SECCommandList.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks the motion capture settings through a running program that each fixture test starts and
// stops itself. The display switch is toggled on the real options sheet and must not reach the
// stored profile. The device settings are read from an ini file in the run's folder, which
// outlasts a stop, so a test can write the file between two runs or during one and compare what
// the readers return. The command list is checked without starting the program.
constexpr int kOptionsCommand = 32817;

class CaptureSettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        run.Stop();
        // The switch is a global that outlives the program's run, so it is reset to keep one test
        // from affecting the next.
        DisplayModelWhileCapturing = 0;
    }

    std::filesystem::path DevicesFile() const { return run.folder / "Devices.ini"; }

    OptionsTestApp run;
};

TEST_F(CaptureSettingsTest, TheActionPagesBoxSwitchesTheDisplayWhichIsNeverStored) {
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(DisplayModelWhileCapturing, 0);
    // The first round turns the switch from 0 to 1 and the second back to 0. The box must open
    // showing the old state, so it is checked exactly when 0 is expected next.
    for (int expected : {1, 0}) {
        ModalScript script;
        script.Run([&](QDialog& dialog) {
            auto* sheet = dynamic_cast<CVK3DPropertySheet*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(sheet->SetActivePage(kOptionsActionPage));
            auto* box =
                qobject_cast<QAbstractButton*>(sheet->Page(kOptionsActionPage).GetDlgItem(1185));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), expected == 0);
            box->click();
            sheet->PressOK();
        });
        run.main->SendCommand(kOptionsCommand);
        EXPECT_EQ(DisplayModelWhileCapturing, expected);
    }
    // Left on while the program stops, so that a stored switch would have a value other than its
    // default to write.
    DisplayModelWhileCapturing = 1;
    run.Stop();
    EXPECT_EQ(ReadWholeFile(run.folder / "profile.ini").find("Capturing"), std::string::npos);
}

TEST_F(CaptureSettingsTest, DeviceSettingsComeFromTheInitialisationFileBesideTheProfile) {
    ASSERT_TRUE(run.Start());
    // No file: the defaults, and reading makes none.
    EXPECT_EQ(ReadGloveBaudRate().value, 115200);
    EXPECT_EQ(ReadUltraTrakPort().value, 5100);
    EXPECT_FALSE(std::filesystem::exists(DevicesFile()));
    run.Stop();

    const std::string text = "[Action Document Prefs]\r\nGlove Baud Rate=9600\r\n"
                             "UltraTrak Port=6200\r\n";
    WriteWholeFile(DevicesFile(), text);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(ReadGloveBaudRate().value, 9600);
    EXPECT_EQ(ReadUltraTrakPort().value, 6200);
    run.Stop();
    // The file is compared whole, so even a rewrite with the same settings in another layout would
    // fail.
    EXPECT_EQ(ReadWholeFile(DevicesFile()), text);
}

TEST_F(CaptureSettingsTest, AFileWrittenWhileTheProgramRunsIsReadAtTheNextUseInBothSpellings) {
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(ReadUltraTrakPort().value, 5100);
    // Written by hand after start-up: names with plain spaces, as the README gives them, and
    // as the settings library writes them, each space escaped.
    const struct {
        const char* text;
        int baud;
        int port;
    } files[] = {
        {"[Action Document Prefs]\r\nGlove Baud Rate=9600\r\nUltraTrak Port=6200\r\n", 9600, 6200},
        {"[Action%20Document%20Prefs]\nGlove%20Baud%20Rate=19200\nUltraTrak%20Port=6300\n", 19200,
         6300}};
    for (const auto& file : files) {
        // The second file replaces the first with no restart between them, so a rate kept from the
        // first read would still give 9600 where 19200 is expected.
        WriteWholeFile(DevicesFile(), file.text);
        EXPECT_EQ(ReadGloveBaudRate().value, file.baud) << file.text;
        EXPECT_EQ(ReadUltraTrakPort().value, file.port) << file.text;
    }
    std::filesystem::remove(DevicesFile());
    // With the file gone the port falls back to its default instead of keeping the last value
    // read, 6300.
    EXPECT_EQ(ReadUltraTrakPort().value, 5100);
}

TEST(CaptureCommandList, TheKeyboardPageListsBothCaptureCommands) {
    SECCommandList commands = BuildCommandList();
    const CommandListEntry* sequence = commands.Find(146);
    const CommandListEntry* frame = commands.Find(148);
    // Find's results are pointers, so both are tested before their names are read.
    ASSERT_TRUE(sequence && frame);
    EXPECT_EQ(sequence->name, "Capture Sequence");
    EXPECT_EQ(frame->name, "Capture Single Frame");
    EXPECT_EQ(sequence->description, "");
}

} // namespace

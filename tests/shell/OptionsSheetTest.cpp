// The Options sheet in the running program: the page it opens on and stores, the Global page's
// frame rates and memory limit, the device list of the Rendering page and its switch, Cancel,
// the validation messages of the three pages, the bound action settings, and the redraw after
// OK.
#include "ModalScript.h"
#include "OptionsTestApp.h"

#include "app/OptionSettings.h"
#include "app/VeskApp.h"
#include "foundation/MemoryPool.h"
#include "foundation/String.h"
#include "render/interactive/InteractiveRenderOptions.h"
#include "shell/prefs/CVK3DPropertySheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Drives the Options property sheet through the main frame's command and checks what its pages
// read, store and apply. A test first prepares the profile, the application's globals or bound
// variables, then calls RunOptions, whose lambda plays the user on the open sheet and ends it with
// PressOK or PressCancel. Results are checked afterwards in the globals, the profile and the
// driver. The fixture starts a new OptionsTestApp for each test and resets the pool limit and the
// action binding itself, because both live outside that object. The last test builds the sheet
// directly instead of sending the command.
constexpr int kCommandOptions = 32817;

class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the program starts, so that TearDown can put back the limit that was in
        // force before the test.
        oldPoolLimit = GetMemoryLimit();
        ASSERT_TRUE(run.Start());
    }
    void TearDown() override {
        run.Stop();
        // TheActionPageEditsTheBoundSettings binds pointers to locals of its own body, which are
        // gone by now; clearing the binding keeps later tests from reaching them.
        BindActionPreferences(nullptr);
        // GetMemoryLimit answers in bytes while SetMemoryLimit takes kilobytes: 16777216 bytes go
        // back as 16384.
        SetMemoryLimit(static_cast<std::uint32_t>(oldPoolLimit / 1024));
    }

    // Runs the Options command; `act` answers the sheet.
    void RunOptions(std::function<void(CVK3DPropertySheet&)> act,
                    std::function<void(ModalScript&)> more = {}) {
        ModalScript script;
        script.Run([act](QDialog& dialog) {
            // An ASSERT in here leaves only this lambda, not the test that called RunOptions.
            auto* sheet = dynamic_cast<CVK3DPropertySheet*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            act(*sheet);
        });
        // Further answers, such as those for message boxes raised by the sheet, have to be queued
        // before the command is sent, because the dialogs open while it runs.
        if (more)
            more(script);
        run.main->SendCommand(kCommandOptions);
        shown = script.Shown();
    }

    static QAbstractButton* Button(CPropertyPage& page, int id) {
        // The result is null when the id is absent or is no button, and callers use it at once, so
        // the id must name a button of that page.
        return qobject_cast<QAbstractButton*>(page.GetDlgItem(id));
    }
    static void Type(CPropertyPage& page, int id, const char* text) {
        // Replaces the whole text. In Qt, setText raises textChanged but not textEdited.
        qobject_cast<QLineEdit*>(page.GetDlgItem(id))->setText(text);
    }

    OptionsTestApp run;
    std::uint64_t oldPoolLimit = 0;
    // What the last RunOptions showed, in order of appearance: entry 0 is the sheet itself, and
    // message boxes follow from entry 1. Each call replaces the list.
    QStringList shown;
};

TEST_F(OptionsSheetTest, OpensOnTheStoredPageAndStoresThePageItClosedOn) {
    const struct {
        const char* stored;
        // Six pages give the valid indices 0 to 5, so "5" is the last one accepted. A value above
        // the range, below it or not numeric opens page 0.
        int opens;
    } cases[] = {{"5", 5}, {"99", 0}, {"-1", 0}, {"abc", 0}};
    for (const auto& c : cases) {
        IniProfile(run.profilePath).WriteText("General", "Previous Options Page", c.stored);
        // No page has index -1, so the check below also fails if the lambda never ran.
        int opened = -1;
        std::string caption;
        RunOptions([&](CVK3DPropertySheet& sheet) {
            opened = sheet.GetActiveIndex();
            caption = sheet.GetActivePage()->GetTabText();
            // Index 2 differs from every page the cases open on, so the "2" found in the profile
            // afterwards can only come from the page active at closing. It is stored although the
            // sheet is cancelled.
            ASSERT_TRUE(sheet.SetActivePage(kOptionsActionPage));
            sheet.PressCancel();
        });
        EXPECT_EQ(opened, c.opens) << c.stored;
        EXPECT_EQ(caption, c.opens == 5 ? "Rendering" : "Global");
        EXPECT_EQ(run.Stored("General", "Previous Options Page"), "2");
    }
    std::vector<std::string> tabs;
    RunOptions([&](CVK3DPropertySheet& sheet) {
        for (int index = 0; index < sheet.GetPageCount(); ++index)
            tabs.push_back(sheet.GetPage(index)->GetTabText());
        sheet.PressOK();
    });
    EXPECT_EQ(tabs, (std::vector<std::string>{"Global", "Modeling", "Action", "Choreography",
                                              "Channel", "Rendering"}));
}

TEST_F(OptionsSheetTest, TheGlobalPageShowsTheFrameRateAndAppliesTheMemoryRuleAfterOK) {
    GetApp().InterruptLimit = 0.5f;
    GetApp().SetFlag(kAppLimitMaxMemory, true);
    GetApp().SetFlag(kAppInterruptDrawing, false);
    GetApp().MemoryLimit = 20000;
    // Each flag starts at the opposite of its expected value, so a lambda that did not run would
    // fail the checks.
    bool oneFps = false, ratesEnabled = true, memoryEnabledAfter = true;
    RunOptions([&](CVK3DPropertySheet& sheet) {
        CPropertyPage& page = sheet.Page(kOptionsGlobalPage);
        oneFps = Button(page, 1373)->isChecked();
        ratesEnabled = Button(page, 1374)->isEnabled();
        // Switches the memory limit off, which disables its number field 1119. After OK the pool
        // falls back to kDefaultPoolLimitKB, while the stored MemoryLimit keeps its 20000 for
        // later use.
        Button(page, 1118)->click();
        memoryEnabledAfter = page.GetDlgItem(1119)->isEnabled();
        // Turns interrupted drawing on and thereby enables the rate buttons. None of those is
        // clicked, yet the limit ends at 1.0: the initial 0.5 opened with 1373 checked, and OK
        // writes 1.0 in its place.
        Button(page, 1372)->click();
        EXPECT_TRUE(Button(page, 1374)->isEnabled());
        sheet.PressOK();
    });
    EXPECT_TRUE(oneFps);
    EXPECT_FALSE(ratesEnabled);
    EXPECT_FALSE(memoryEnabledAfter);
    EXPECT_EQ(GetApp().InterruptLimit, 1.0f);
    EXPECT_EQ(GetMemoryLimit() / 1024, kDefaultPoolLimitKB);
    EXPECT_EQ(GetApp().MemoryLimit, 20000u);
    EXPECT_FALSE(GetApp().HasFlag(kAppLimitMaxMemory));
    EXPECT_TRUE(GetApp().HasFlag(kAppInterruptDrawing));
}

TEST_F(OptionsSheetTest, CancelAfterLookingAtEveryPageButRenderingChangesNothing) {
    GetApp().InterruptLimit = 0.1f;
    GetApp().MemoryLimit = 30000;
    const std::uint32_t flags = GetApp().ApplicationFlags;
    const std::int32_t subdivisions = InteractiveRenderOptions.Subdivisions;
    const std::uint64_t pool = GetMemoryLimit();
    RunOptions([&](CVK3DPropertySheet& sheet) {
        // Index 5, Rendering, is left out because leaving that page applies its device at once,
        // which Cancel does not undo.
        for (int index : {0, 1, 2, 3, 4})
            ASSERT_TRUE(sheet.SetActivePage(index));
        Button(sheet.Page(kOptionsActionPage), 1126)->click();
        ASSERT_TRUE(sheet.SetActivePage(kOptionsGlobalPage));
        Button(sheet.Page(kOptionsGlobalPage), 1279)->click();
        // 17000 lies within the accepted 16000 to 4194335, so it would replace the 30000 if Cancel
        // committed the page.
        Type(sheet.Page(kOptionsGlobalPage), 1119, "17000");
        sheet.PressCancel();
    });
    EXPECT_EQ(GetApp().InterruptLimit, 0.1f);
    EXPECT_EQ(GetApp().MemoryLimit, 30000u);
    EXPECT_EQ(GetApp().ApplicationFlags.load(), flags);
    EXPECT_EQ(InteractiveRenderOptions.Subdivisions.load(), subdivisions);
    EXPECT_EQ(GetMemoryLimit(), pool);
}

TEST_F(OptionsSheetTest, TheRenderingPageListsEachDeviceOnceAndSwitchesWhenLeft) {
    DrawCountingView& view = run.OpenView();
    std::vector<int> counts;
    int drawsAfterLeaving = 0;
    RunOptions([&](CVK3DPropertySheet& sheet) {
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(sheet.SetActivePage(kOptionsRenderingPage));
            auto* devices =
                qobject_cast<QComboBox*>(sheet.Page(kOptionsRenderingPage).GetDlgItem(1201));
            // The page is entered three times; a list that grew on each visit would give 3, 6, 9
            // instead of 3, 3, 3.
            counts.push_back(devices->count());
            EXPECT_EQ(devices->currentIndex(), run.Driver().CurrentDeviceIndex());
            // Only the middle round changes the selection. The last round then has to find index 2
            // as the driver's current device.
            if (round == 1)
                devices->setCurrentIndex(2);
            const int before = view.draws;
            ASSERT_TRUE(sheet.SetActivePage(kOptionsGlobalPage));
            // Overwritten in each round, so the check after the sheet sees the last one, where the
            // page was left without a new choice and the view still drew once.
            drawsAfterLeaving = view.draws - before;
        }
        sheet.PressCancel();
    });
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(drawsAfterLeaving, 1);
    // The switch happened when the page was left: Cancel keeps it.
    EXPECT_EQ(run.Driver().CurrentDeviceIndex(), 2);
    EXPECT_EQ(run.Stored("DirectDraw", "Current Driver"), "MMX Emulation");
    EXPECT_TRUE(run.Driver().IsInitialized());
}

TEST_F(OptionsSheetTest, RenderingChoicesReachTheOptionsAndEveryDocumentRedrawsAfterOK) {
    DrawCountingView& first = run.OpenView("One");
    DrawCountingView& second = run.OpenView("Two");
    InteractiveRenderOptions.Subdivisions = 2;
    // Taken after both windows are open, since opening them may already have drawn the views.
    const int before[2] = {first.draws, second.draws};
    RunOptions([&](CVK3DPropertySheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(kOptionsRenderingPage));
        CPropertyPage& page = sheet.Page(kOptionsRenderingPage);
        EXPECT_TRUE(Button(page, 1357)->isChecked()); // 2 subdivisions: "4" polygons
        // Moves from 2 subdivisions to 8; the next two clicks account for the shade mode 3 and
        // texture filter 2 checked below.
        Button(page, 1359)->click();
        Button(page, 1022)->click();
        Button(page, 1384)->click();
        sheet.PressOK();
    });
    EXPECT_EQ(InteractiveRenderOptions.Subdivisions.load(), 8);
    EXPECT_EQ(run.Driver().RenderStateDefaults().shadeMode, 3);
    EXPECT_EQ(run.Driver().RenderStateDefaults().textureFilter, 2);
    EXPECT_GT(first.draws, before[0]);
    EXPECT_GT(second.draws, before[1]);
    // The options are global to the process and outlive the fixture, so the value is set back for
    // the tests that follow.
    InteractiveRenderOptions.Subdivisions = 2;
}

TEST_F(OptionsSheetTest, InvalidNumbersKeepTheirPageOpenWithTheFrameworksMessage) {
    const struct {
        int page;
        int control;
        const char* text;
        const char* message;
    } cases[] = {
        {kOptionsGlobalPage, 1119, "abc", "Please enter a positive integer."},
        {kOptionsGlobalPage, 1119, "15999", "Please enter an integer between 16000 and 4194335."},
        {kOptionsActionPage, 1124, "x", "Please enter a number."},
        {kOptionsActionPage, 1124, "0", "Please enter a number between 0.001 and 10000."},
        {kOptionsActionPage, 1188, "-1", "Please enter a positive integer."},
        {kOptionsActionPage, 1188, "241", "Please enter a number between 0 and 240."},
    };
    for (const auto& c : cases) {
        bool stayed = false;
        RunOptions(
            [&](CVK3DPropertySheet& sheet) {
                ASSERT_TRUE(sheet.SetActivePage(c.page));
                Type(sheet.Page(c.page), c.control, c.text);
                sheet.PressOK();
                // PressOK has already raised the message once; SetActivePage validates again and
                // raises it a second time. It stands last in the condition, so it is tried only if
                // the sheet is still open on the same page.
                stayed = sheet.isVisible() && sheet.GetActiveIndex() == c.page &&
                         !sheet.SetActivePage(kOptionsRenderingPage);
                // Cancel closes the sheet with the bad text still in the field and without a third
                // message.
                sheet.PressCancel();
            },
            [](ModalScript& script) {
                script.Press(QMessageBox::Ok);
                script.Press(QMessageBox::Ok);
            });
        EXPECT_TRUE(stayed) << c.text;
        // One sheet and two messages make three. This has to be an ASSERT because the next lines
        // index into the list.
        ASSERT_EQ(shown.size(), 3) << c.text;
        EXPECT_EQ(shown[1].toStdString(), c.message);
        EXPECT_EQ(shown[2].toStdString(), c.message);
    }
}

TEST_F(OptionsSheetTest, TheActionPageEditsTheBoundSettings) {
    std::int32_t gridOn = 1, markers = 1, displayModel = 0;
    float spacing = 5.0f, rate = 30.0f;
    String driverName("PolhemusFile");
    // Holds the addresses of the six locals, so OK writes straight into them; they must outlive
    // the sheet.
    ActionPreferenceBinding binding{&gridOn, &spacing, &markers, &displayModel, &rate, &driverName};
    BindActionPreferences(&binding);
    std::vector<std::string> drivers;
    RunOptions([&](CVK3DPropertySheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(kOptionsActionPage));
        CPropertyPage& page = sheet.Page(kOptionsActionPage);
        auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(1187));
        for (int item = 0; item < combo->count(); ++item)
            drivers.push_back(combo->itemText(item).toStdString());
        EXPECT_EQ(combo->currentText(), "PolhemusFile");
        EXPECT_EQ(qobject_cast<QLineEdit*>(page.GetDlgItem(1188))->text(), "30");
        Button(page, 1126)->click();
        // 2.5 is within 0.001 to 10000 and 60 within 0 to 240, so both pass validation. Both are
        // exact as floats, which allows the plain comparisons below.
        Type(page, 1124, "2.5");
        Type(page, 1188, "60");
        combo->setCurrentIndex(0);
        sheet.PressOK();
    });
    EXPECT_EQ(drivers, (std::vector<std::string>{"VTGlove", "PolhemusFile",
                                                 "PolhemusFileConstraints", "UltraTrak"}));
    EXPECT_EQ(gridOn, 0);
    EXPECT_EQ(spacing, 2.5f);
    EXPECT_EQ(rate, 60.0f);
    EXPECT_STREQ(driverName.CStr(), "VTGlove");
}

TEST_F(OptionsSheetTest, EveryPageGrabbed) {
    CVK3DPropertySheet sheet;
    // The sheet is not opened by the command here, so each page is told to read its settings
    // before it is shown.
    for (int index = 0; index < kOptionsPageCount; ++index)
        sheet.Page(index).ReadSettings();
    sheet.show();
    for (int index = 0; index < kOptionsPageCount; ++index) {
        ASSERT_TRUE(sheet.SetActivePage(index));
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        const QImage picture = sheet.grab().toImage();
        EXPECT_GT(picture.width(), 200);
        EXPECT_EQ(sheet.Page(index).pos(), QPoint(0, 0));
        SaveGrabForReview(picture, "options_page_" + std::to_string(index));
    }
    sheet.hide();
}

} // namespace

// The Tip of the Day dialog: its tip and "Next Tip", "Close" storing the start-up switch and
// Escape keeping it, no tip file, and start-up showing the dialog only while "StartUp" is 0.
#include "ModalScript.h"
#include "OptionsTestApp.h"

#include "platform/Profile.h"
#include "shell/prefs/CTipDlg.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The command opens the dialog whatever the stored switch says, which the start-up test relies on
// after switching the tip off.
constexpr int kCommandTipOfTheDay = 32949;
constexpr const char* kNoTips = "Tips file does not exist in the prescribed directory";

class TipDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        // The profile is installed by pointer, so what a dialog stores lands in the member, where
        // the tests read it back. TearDown uninstalls it before the member is destroyed.
        InstallProfile(&profile);
    }
    void TearDown() override { InstallProfile(nullptr); }

    // A comment line and a blank line stand before the two tips, and the lines end in CR LF. The
    // tests expect "First tip.\n" first, so neither leading line counts as a tip and the CR is
    // dropped.
    void WriteTips() {
        WriteWholeFile(folder / "Tips.txt", "; tips\r\n\r\nFirst tip.\r\nSecond tip.\r\n");
    }
    QString Folder() const { return QString::fromStdString(folder.Path().string()); }
    static QString TipText(CDialog& dialog) {
        return qobject_cast<QLabel*>(dialog.GetDlgItem(1004))->text();
    }
    static QAbstractButton* Button(CDialog& dialog, int id) {
        return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    }

    MemoryProfile profile;
    ScratchFolder folder;
};

TEST_F(TipDialogTest, NextTipGoesOnAndCloseStoresTheUncheckedSwitch) {
    WriteTips();
    CTipDlg dialog(Folder());
    QStringList tips;
    bool checkedAtFirst = false;
    ModalScript script;
    // Queued before DoModal, because that call returns only after the script's last click has
    // closed the dialog.
    script.Run([&](QDialog&) {
        tips << TipText(dialog);
        checkedAtFirst = Button(dialog, 1001)->isChecked();
        Button(dialog, 1167)->click();
        tips << TipText(dialog);
        Button(dialog, 1167)->click();
        tips << TipText(dialog);
        Button(dialog, 1001)->click();
        Button(dialog, 1)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // Two clicks on a file of two tips: the second click wraps round to the first tip.
    EXPECT_EQ(tips, (QStringList{"First tip.\n", "Second tip.\n", "First tip.\n"}));
    EXPECT_TRUE(checkedAtFirst);
    // 1 means the dialog stays away at start-up, so unchecking the box stores 1, not 0.
    EXPECT_EQ(profile.ReadInteger("Tip", "StartUp"), 1);
}

TEST_F(TipDialogTest, TheHeadingAndTheTipAreGrabbed) {
    WriteTips();
    CTipDlg dialog(Folder());
    // Created without a modal loop, so pending events are processed by hand before the picture is
    // taken.
    ASSERT_TRUE(dialog.Create(nullptr));
    QApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    // The heading's strip is white where no text or picture is.
    const QRect heading = dialog.GetDlgItem(1198)->geometry();
    EXPECT_EQ(picture.pixelColor(heading.right() - 2, heading.top() + 2), QColor(Qt::white));
    SaveGrabForReview(picture, "tip_of_the_day");
}

TEST_F(TipDialogTest, EscapeKeepsTheStoredSwitch) {
    WriteTips();
    CTipDlg dialog(Folder());
    ModalScript script;
    script.Run([&](QDialog& shown) {
        // The box is changed before Escape, so a dialog that stored its state on any way out would
        // leave a value behind.
        Button(dialog, 1001)->click();
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_FALSE(profile.ReadInteger("Tip", "StartUp").has_value());
}

TEST_F(TipDialogTest, WithoutATipFileTheNoticeShowsAndNextIsDisabled) {
    {
        CTipDlg dialog(Folder());
        ModalScript script;
        script.Run([&](QDialog& shown) {
            EXPECT_EQ(TipText(dialog), kNoTips);
            EXPECT_FALSE(Button(dialog, 1167)->isEnabled());
            shown.reject();
        });
        dialog.DoModal();
    }
    // Checked after the dialog's scope has ended, so a position stored while closing or destroying
    // it would be seen too.
    EXPECT_FALSE(profile.ReadText("Tip", "FilePos").has_value());
    EXPECT_FALSE(profile.ReadText("Tip", "TimeStamp").has_value());
}

class TipAtStartUpTest : public ::testing::Test {
protected:
    OptionsTestApp run;
};

TEST_F(TipAtStartUpTest, StartUpShowsTheTipUntilItIsSwitchedOffWhileTheCommandStillDoes) {
    WriteWholeFile(run.folder / "Tips.txt", "A tip.\n");
    {
        ModalScript script;
        script.Run([](QDialog& dialog) {
            auto& tip = dynamic_cast<CTipDlg&>(dialog);
            EXPECT_EQ(tip.Tips().Tip(), "A tip.\n");
            qobject_cast<QAbstractButton*>(tip.GetDlgItem(1001))->click();
            qobject_cast<QAbstractButton*>(tip.GetDlgItem(1))->click();
        });
        // Start shows the dialog modally before it returns, so the script has to be in place
        // first.
        ASSERT_TRUE(run.Start(false));
        EXPECT_EQ(script.Shown(), QStringList{"Tip of the Day"});
    }
    run.Stop();
    EXPECT_EQ(run.Stored("Tip", "StartUp"), "1");
    {
        // Nothing is queued here: with "StartUp" at 1, this second start is expected to open no
        // dialog.
        ModalScript none;
        ASSERT_TRUE(run.Start(false));
    }
    ModalScript script;
    script.Cancel();
    run.main->SendCommand(kCommandTipOfTheDay);
    EXPECT_EQ(script.Shown(), QStringList{"Tip of the Day"});
}

} // namespace

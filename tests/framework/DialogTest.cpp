// Dialogs from templates: data exchange with its messages, modal runs, the control operations
// and notifications, and property sheets.
#include "ModalScript.h"
#include "TestSupport.h"

#include "framework/CPropertySheet.h"
#include "framework/DataExchange.h"
#include "framework/DialogControls.h"
#include "platform/HeadlessHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Ids of templates that exist just while a test runs: the tests add them and remove them again, so
// that they do not stay behind for other tests.
constexpr int kDialogValues = 9101;
constexpr int kDialogPageOne = 9102;
constexpr int kDialogPageTwo = 9103;
// Control ids need to be unique within one dialog only. kEditValue is used in the values dialog
// and again on both property pages.
constexpr int kEditValue = 101;
constexpr int kCheckFlag = 102;
constexpr int kRadioFirst = 103;
constexpr int kRadioSecond = 104;
constexpr int kComboChoice = 105;
constexpr int kListChecks = 106;
constexpr int kSpinValue = 107;
constexpr int kWellColour = 108;
constexpr int kListPlain = 109;
constexpr int kStaticText = 110;
constexpr int kEditShown = 111;

// The order of the controls matters. The up-down with AutoBuddy takes the edit before it as its
// buddy, and the radio group starts at the button with the Group style and goes on with the one
// after it. OK carries the Default style, so Return in an edit presses it.
DialogTemplate ValuesTemplate() {
    return {
        kDialogValues,
        "Values",
        200,
        140,
        {{ControlKind::Edit, kEditValue, "", 10, 10, 60, 12, 0},
         {ControlKind::UpDown, kSpinValue, "", 70, 10, 10, 12, ControlStyle::AutoBuddy},
         {ControlKind::CheckBox, kCheckFlag, "&Flag", 10, 26, 60, 10, ControlStyle::ThreeState},
         {ControlKind::RadioButton, kRadioFirst, "One", 10, 40, 40, 10, ControlStyle::Group},
         {ControlKind::RadioButton, kRadioSecond, "Two", 50, 40, 40, 10, 0},
         {ControlKind::DropDownList, kComboChoice, "", 10, 54, 60, 40, 0},
         {ControlKind::CheckListBox, kListChecks, "", 100, 10, 80, 40, ControlStyle::ThreeState},
         {ControlKind::ListBox, kListPlain, "", 100, 54, 80, 30, 0},
         {ControlKind::ColorWell, kWellColour, "", 10, 70, 30, 14, 0},
         {ControlKind::Static, kStaticText, "", 10, 90, 60, 8, 0},
         {ControlKind::Edit, kEditShown, "", 100, 90, 60, 12, ControlStyle::ReadOnly},
         {ControlKind::PushButton, kIdOk, "OK", 90, 120, 50, 14, ControlStyle::Default},
         {ControlKind::PushButton, kIdCancel, "Cancel", 145, 120, 50, 14, 0}}};
}

// A dialog whose exchange is set by each test; it records every notification.
class ValuesDialog : public CDialog {
public:
    ValuesDialog() : CDialog(kDialogValues) {}
    // May stay empty: DoDataExchange then moves nothing, which suits the tests that look at
    // notifications alone.
    std::function<void(CDataExchange&)> exchange;
    // Pairs of control id and code in the order they arrived. Scroll codes are stored with 1000
    // added.
    std::vector<std::pair<int, int>> heard;

    bool OnControlNotify(int id, int code) override {
        heard.push_back({id, code});
        // Recorded first and then passed on, so the base class still does its own handling.
        return CDialog::OnControlNotify(id, code);
    }
    // The offset of 1000 keeps scroll codes apart from the notification codes in the same list.
    // The position is not recorded; tests read it with GetSpinPos.
    void OnVScroll(int id, int code, int) override { heard.push_back({id, 1000 + code}); }

protected:
    void DoDataExchange(CDataExchange& dx) override {
        if (exchange)
            exchange(dx);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives each test a host without recorded messages. Messages() relies on the host being
        // the headless one.
        FreshHost();
        AddDialogTemplate(ValuesTemplate());
    }
    void TearDown() override { RemoveDialogTemplate(kDialogValues); }
    // The dialog made as a child of a shown window, so that its controls can take the focus.
    ValuesDialog& Made() {
        holder.resize(400, 300);
        holder.show();
        EXPECT_TRUE(dialog.Create(&holder));
        // Qt gives a widget the keyboard focus only in the active window, so hasFocus and the
        // focus notifications depend on this line.
        QApplication::setActiveWindow(&holder);
        return dialog;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& record : FreshHostMessages())
            texts.push_back(record.text);
        return texts;
    }
    // Reading does not clear the records: a test can take the texts first and then look at the
    // kind of the same message. To start with none, a test calls FreshHost again.
    static std::vector<HeadlessHost::MessageRecord> FreshHostMessages() {
        return static_cast<HeadlessHost&>(Host()).Messages();
    }

    // Declared before the dialog so that it is destroyed after it. The dialog becomes a child of
    // this widget, and a parent destroyed first would delete its children, here a member that was
    // not allocated with new.
    QWidget holder;
    // Constructed before SetUp adds the template, so the constructor may do no more than keep the
    // id; the template is looked up when the dialog is created or run.
    ValuesDialog dialog;
};

TEST_F(DialogTest, RefusedValuesTellTheFrameworksMessageAndKeepTheControlFocused) {
    const struct {
        const char* text;
        std::function<void(CDataExchange&)> exchange;
        const char* message; // "" when the text is taken
    } cases[] = {
        {"12",
         [](CDataExchange& dx) {
             int v = 0;
             DDX_Text(dx, kEditValue, v);
         },
         ""},
        {"12abc",
         [](CDataExchange& dx) {
             // The whole text has to be a number. GetItemFloat is more lenient and takes the
             // number at the start of such a text.
             int v = 0;
             DDX_Text(dx, kEditValue, v);
         },
         "Please enter an integer."},
        {"",
         [](CDataExchange& dx) {
             int v = 0;
             DDX_Text(dx, kEditValue, v);
         },
         "Please enter an integer."},
        {"-3",
         [](CDataExchange& dx) {
             // An unsigned target has a message of its own, so -3 is refused instead of wrapping
             // to a large number.
             unsigned v = 0;
             DDX_Text(dx, kEditValue, v);
         },
         "Please enter a positive integer."},
        {"1e999",
         [](CDataExchange& dx) {
             float v = 0;
             DDX_Text(dx, kEditValue, v);
         },
         "Please enter a number."},
        {"nan",
         [](CDataExchange& dx) {
             // Words that the C conversion functions accept as numbers, such as "nan", are refused
             // here like other text.
             float v = 0;
             DDX_Text(dx, kEditValue, v);
         },
         "Please enter a number."},
        {" 2.5 ",
         [](CDataExchange& dx) {
             // Blanks around the number are accepted.
             float v = 0;
             DDX_Text(dx, kEditValue, v);
         },
         ""},
        {"11",
         [](CDataExchange& dx) {
             int v = 0;
             DDX_Text(dx, kEditValue, v);
             // The range check is given the value but no control id, so it must directly follow
             // the DDX call whose control it is about. 11 is a valid integer and is stopped here,
             // not by DDX_Text.
             DDV_MinMaxInt(dx, v, 1, 10);
         },
         "Please enter an integer between 1 and 10."},
        {"0.0005",
         [](CDataExchange& dx) {
             float v = 0;
             DDX_Text(dx, kEditValue, v);
             DDV_MinMaxFloat(dx, v, 0.001f, 10000.0f);
         },
         "Please enter a number between 0.001 and 10000."},
        {"abcdef",
         [](CDataExchange& dx) {
             std::string v;
             DDX_Text(dx, kEditValue, v);
             DDV_MaxChars(dx, v, 5);
         },
         "Please enter no more than 5 characters."},
    };
    Made();
    for (const auto& c : cases) {
        // Drops the message of the case before, so exactly one message can be expected for this
        // one.
        FreshHost();
        dialog.SetControlText(kEditValue, c.text);
        dialog.exchange = c.exchange;
        // True moves the values from the controls to the variables and validates them; false goes
        // the other way. The result is false once a value is refused.
        const bool taken = dialog.UpdateData(true);
        const std::vector<std::string> shown = Messages();
        if (*c.message == '\0') {
            EXPECT_TRUE(taken) << c.text;
            EXPECT_TRUE(shown.empty()) << c.text;
            continue;
        }
        EXPECT_FALSE(taken) << c.text;
        // An assertion that ends the test, because the next lines use the first element.
        ASSERT_EQ(shown.size(), 1u) << c.text;
        EXPECT_EQ(shown[0], c.message);
        EXPECT_EQ(FreshHostMessages()[0].kind, kMessageExclamation);
        auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(kEditValue));
        EXPECT_TRUE(edit->hasFocus()) << c.text;
        // The whole refused text is selected, so what the user types next replaces it.
        EXPECT_EQ(edit->selectedText().toStdString(), std::string(c.text)) << c.text;
    }
}

TEST_F(DialogTest, ValuesMoveBetweenMembersAndControls) {
    // 2 is the third state of the check box. The radio value is the index within the group, so 1
    // means the second button.
    int check = 2, radio = 1, combo = 1;
    float real = 0.1f;
    std::string choice = "High";
    dialog.exchange = [&](CDataExchange& dx) {
        DDX_Text(dx, kEditValue, real);
        DDX_Check(dx, kCheckFlag, check);
        DDX_Radio(dx, kRadioFirst, radio);
        DDX_CBIndex(dx, kComboChoice, combo);
        // The same combo box is exchanged twice, by index and by text. The start values agree, 1
        // and "High", so it does not matter which of the two is written last.
        DDX_CBString(dx, kComboChoice, choice);
    };
    Made();
    // The entries have to be there before UpdateData(false), since an index or a text can only
    // select something that is in the list.
    dialog.AddString(kComboChoice, "Low");
    dialog.AddString(kComboChoice, "High");
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.GetItemText(kEditValue), "0.1"); // six significant digits
    EXPECT_EQ(dialog.IsDlgButtonChecked(kCheckFlag), 2);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioSecond), 1);
    EXPECT_EQ(dialog.GetCurSel(kComboChoice), 1);

    static_cast<QAbstractButton*>(dialog.GetDlgItem(kRadioFirst))->click();
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioSecond), 0); // one choice in a group
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(radio, 0);
    // Unchecks the button in code, which leaves the group without any choice; a click could not do
    // that.
    dialog.CheckDlgButton(kRadioFirst, 0);
    dialog.SetCurSel(kComboChoice, 1);
    // Emptied so that "High" below must have come from the list.
    choice.clear();
    dialog.SetControlText(kEditValue, "1234567");
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(radio, -1); // no button of the group checked
    // 1234567 is below 2 to the 24th and thus exact in a float, so reading loses nothing. Showing
    // it again does: six significant digits leave 1.23457e+06.
    EXPECT_EQ(real, 1234567.0f);
    EXPECT_EQ(choice, "High");
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.GetItemText(kEditValue), "1.23457e+06");
}

TEST_F(DialogTest, ItemNumbersReadAndWriteInTheCLocaleWithoutInfinities) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"2.5", 2.5f},  {"  -7.25xyz", -7.25f}, {"abc", 0.0f},  {"", 0.0f},   {"inf", 0.0f},
        {"-nan", 0.0f}, {"1e999", 0.0f},        {"1e39", 0.0f}, {"+3", 3.0f}, {".5", 0.5f}};
    Made();
    // The number at the start counts and the rest is ignored; text without a number gives 0.
    // Infinities, NaN and values beyond the float range give 0 too: 1e39 would fit a double but
    // exceeds the largest float, about 3.4e38.
    for (const auto& c : cases) {
        dialog.SetControlText(kEditValue, c.text);
        float value = -1.0f;
        dialog.GetItemFloat(kEditValue, value);
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Whatever locale the process runs in, numbers show with a point.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Uses a comma as decimal point. The old name was copied into a string first, because a later
    // setlocale call may overwrite the buffer it returned. Where this locale is not installed, the
    // call changes nothing.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The float nearest to 1.005 is slightly smaller, about 1.004999995, so two decimals give 1.00
    // and not 1.01.
    dialog.SetItemFloat(kStaticText, 1.005f);
    EXPECT_EQ(dialog.GetItemText(kStaticText), "1.00");
    dialog.SetItemFloat(kStaticText, -2.5f);
    EXPECT_EQ(dialog.GetItemText(kStaticText), "-2.50");
    dialog.SetItemInt(kStaticText, -12);
    EXPECT_EQ(dialog.GetItemText(kStaticText), "-12");
    // The locale belongs to the whole process, so it has to be put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    float missing = 5.0f;
    // No control has this id. The variable is set to 0 and does not keep its 5.
    dialog.GetItemFloat(4242, missing);
    EXPECT_EQ(missing, 0.0f);
}

TEST_F(DialogTest, AReadOnlyEditHasTheDialogsFaceAndKeepsItsValue) {
    Made();
    auto* shown = static_cast<QLineEdit*>(dialog.GetDlgItem(kEditShown));
    auto* typed = static_cast<QLineEdit*>(dialog.GetDlgItem(kEditValue));
    dialog.SetItemText(kEditShown, "30.00");
    shown->setFocus();
    // Sent as real key events to the focused field, so this tests that typing is refused, while
    // SetItemText above still changes the text.
    QTest::keyClicks(shown, "7");
    EXPECT_EQ(shown->text(), "30.00");
    // Inside its frame, beside the text, the field is the dialog's colour; an edit's is not.
    const std::string face = dialog.palette().color(QPalette::Window).name().toStdString();
    auto inside = [](QLineEdit* edit) {
        return edit->grab()
            .toImage()
            .pixelColor(edit->width() - 4, edit->height() / 2)
            .name()
            .toStdString();
    };
    EXPECT_EQ(inside(shown), face);
    EXPECT_NE(inside(typed), face);
}

TEST_F(DialogTest, ControlsNotifyByIdAndCode) {
    Made();
    auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(kEditValue));
    edit->setFocus();
    QTest::keyClicks(edit, "7");
    // SetItemText leaves an edit alone while it has the focus, so a refresh does not overwrite
    // what is being typed. The 7 stays, and the list below has just the one text change from the
    // key.
    dialog.SetItemText(kEditValue, "99"); // the user is typing here
    EXPECT_EQ(edit->text(), "7");
    // Takes the focus from the edit, which brings the last of the three notifications.
    dialog.setFocus();
    EXPECT_EQ(dialog.heard, (std::vector<std::pair<int, int>>{{kEditValue, kNotifySetFocus},
                                                              {kEditValue, kNotifyTextChange},
                                                              {kEditValue, kNotifyKillFocus}}));

    dialog.heard.clear();
    dialog.AddString(kListChecks, "a");
    dialog.AddString(kListChecks, "b");
    dialog.SetItemCheck(kListChecks, 1, 2);
    dialog.SetCurSel(kListChecks, 0);
    EXPECT_TRUE(dialog.heard.empty()); // code changes send nothing
    EXPECT_EQ(dialog.GetItemCheck(kListChecks, 1), 2);
    auto* checks = static_cast<QListWidget*>(dialog.GetDlgItem(kListChecks));
    // Changes the item itself and not through the dialog's functions, so it is reported like a
    // user's action, while the same change by SetItemCheck was silent.
    checks->item(0)->setCheckState(Qt::Checked); // as the user's click does
    dialog.AddString(kListPlain, "x");
    auto* plain = static_cast<QListWidget*>(dialog.GetDlgItem(kListPlain));
    plain->setCurrentRow(0);
    // The signal is emitted directly, in place of simulated mouse events. The row was selected
    // before it, so the selection change is expected ahead of the double click.
    emit plain->itemDoubleClicked(plain->item(0));
    auto* combo = static_cast<QComboBox*>(dialog.GetDlgItem(kComboChoice));
    dialog.AddString(kComboChoice, "Low");
    // Qt sends `activated` for a choice made by the user and not for one set by code, so it is the
    // signal that has to lead to a notification.
    emit combo->activated(0);
    static_cast<QAbstractButton*>(dialog.GetDlgItem(kCheckFlag))->click();
    EXPECT_EQ(dialog.heard,
              (std::vector<std::pair<int, int>>{{kListChecks, kNotifyCheckChange},
                                                {kListPlain, kNotifySelectionChange},
                                                {kListPlain, kNotifyDoubleClick},
                                                {kComboChoice, kNotifySelectionChange},
                                                {kCheckFlag, kNotifyClicked}}));
}

TEST_F(DialogTest, TheUpDownStepsItsBuddyWithinItsRangeAndReportsAVerticalScroll) {
    Made();
    dialog.SetSpinRange(kSpinValue, 1, 3);
    dialog.SetSpinPos(kSpinValue, 2);
    auto* spin = static_cast<UpDownControl*>(dialog.GetDlgItem(kSpinValue));
    // From 2 the first step gives 3 and the second stays at the upper limit. The three steps down
    // give 2, then 1, and then stay at 1.
    spin->Step(1);
    spin->Step(1);
    EXPECT_EQ(dialog.GetSpinPos(kSpinValue), 3);
    EXPECT_EQ(dialog.GetItemText(kEditValue), "3");
    EXPECT_TRUE(dialog.GetDlgItem(kEditValue)->hasFocus()); // the buddy takes the focus
    spin->Step(-1);
    spin->Step(-1);
    spin->Step(-1);
    EXPECT_EQ(dialog.GetSpinPos(kSpinValue), 1);
    const auto scroll = std::pair<int, int>{kSpinValue, 1000 + kScrollThumbPosition};
    // All five steps are reported, also the two that hit a limit and did not move the position.
    EXPECT_EQ(std::count(dialog.heard.begin(), dialog.heard.end(), scroll), 5);
}

TEST_F(DialogTest, AColourChosenInTheWellIsNotifiedWithTheColourRedLow) {
    Made();
    ModalScript script;
    // Set up before the click, because the click opens the colour chooser modally and does not
    // return until the chooser is closed.
    script.Run([](QDialog& chooser) {
        auto& colours = dynamic_cast<QColorDialog&>(chooser);
        colours.setCurrentColor(QColor(10, 20, 30));
        colours.accept();
    });
    dialog.GetDlgItem(kWellColour)->setFocus();
    static_cast<QAbstractButton*>(dialog.GetDlgItem(kWellColour))->click();
    // Red is in the lowest byte: 10 is 0x0a, 20 is 0x14 and 30 is 0x1e, which gives 0x1e140a.
    EXPECT_EQ(dialog.GetWellColor(kWellColour), 0x1e140au);
    ASSERT_FALSE(dialog.heard.empty());
    EXPECT_EQ(dialog.heard.back(), std::make_pair(kWellColour, kNotifyWellColor));
}

TEST_F(DialogTest, ModalRunsAnswerOkOrCancelAndKeepARefusedValueOpen) {
    ModalScript script;
    int value = 5;
    dialog.exchange = [&](CDataExchange& dx) {
        DDX_Text(dx, kEditValue, value);
        DDV_MinMaxInt(dx, value, 1, 9);
    };
    FreshHost();
    // The script has to be handed over before DoModal, which blocks until the dialog closes. The
    // cast to a reference throws if some other dialog is shown.
    script.Run([](QDialog& shown) {
        auto& values = dynamic_cast<ValuesDialog&>(shown);
        values.SetControlText(kEditValue, "12");
        QTest::keyClick(values.GetDlgItem(kEditValue), Qt::Key_Return); // refused: stays open
        EXPECT_TRUE(values.isVisible());
        values.SetControlText(kEditValue, "8");
        QTest::keyClick(values.GetDlgItem(kEditValue), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(value, 8);
    // One message in all: the refused 12 was told once, and the accepted 8 told nothing.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter an integer between 1 and 9."});

    script.Run([](QDialog& shown) {
        auto& values = dynamic_cast<ValuesDialog&>(shown);
        values.SetControlText(kEditValue, "3");
        // Escape cancels without reading the controls, so the 3 typed here does not reach `value`,
        // which keeps the 8 of the run before.
        QTest::keyClick(values.GetDlgItem(kEditValue), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_EQ(value, 8);

    ValuesDialog missing;
    // An id without a template: DoModal returns -1 at once, which is neither of the two button
    // ids.
    missing.SetTemplateId(4243);
    EXPECT_EQ(missing.DoModal(), -1);
}

// A page whose one edit must hold a whole number from 1 to 9.
class DigitPage : public CPropertyPage {
public:
    explicit DigitPage(int templateId) : CPropertyPage(templateId) {}
    int value = 1;
    // Counts the OnOK calls, to show that a refused OK reaches no page and an accepted one reaches
    // each page once.
    int oks = 0;
    void OnOK() override { ++oks; }

protected:
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, kEditValue, value);
        DDV_MinMaxInt(dx, value, 1, 9);
    }
};

TEST_F(DialogTest, SheetsValidateThePageLeftAndApplyOnlyAfterOk) {
    for (int id : {kDialogPageOne, kDialogPageTwo})
        AddDialogTemplate({id,
                           id == kDialogPageOne ? "First" : "Second",
                           120,
                           60,
                           {{ControlKind::Edit, kEditValue, "", 10, 10, 60, 12, 0}}});
    // Declared outside the block of the sheet, so the pages outlive it and their values can be
    // checked after it is gone.
    DigitPage first(kDialogPageOne), second(kDialogPageTwo);
    ModalScript script;
    int closedAt = -1;
    {
        CPropertySheet sheet("Sheet", nullptr, 1);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        // Called while the sheet closes, when the active page can still be asked for. The result
        // is checked after the block, when the sheet has been destroyed.
        sheet.onDestroy = [&](CPropertySheet& closing) { closedAt = closing.GetActiveIndex(); };
        script.Run([&](QDialog&) {
            EXPECT_EQ(sheet.GetActiveIndex(), 1);             // the start page
            EXPECT_EQ(first.GetDlgItem(kEditValue), nullptr); // not made before it shows
            second.SetControlText(kEditValue, "0");
            // Leaving a page validates it first. With 0 in the field the change is refused and the
            // second page stays active; with 4 it goes through and the first page is created.
            EXPECT_FALSE(sheet.SetActivePage(0));
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            second.SetControlText(kEditValue, "4");
            EXPECT_TRUE(sheet.SetActivePage(0));
            first.SetControlText(kEditValue, "x");
            // Pressing OK validates the active page, here the first one with "x". Neither page's
            // OnOK may run for this attempt, which the counts of 1 below confirm.
            sheet.PressOK(); // refused: the sheet stays
            EXPECT_TRUE(sheet.isVisible());
            first.SetControlText(kEditValue, "6");
            QTest::keyClick(first.GetDlgItem(kEditValue), Qt::Key_Return);
        });
        EXPECT_EQ(sheet.DoModal(), kIdOk);
    }
    EXPECT_EQ(first.value, 6);
    EXPECT_EQ(second.value, 4);
    EXPECT_EQ(first.oks, 1);
    EXPECT_EQ(second.oks, 1);
    EXPECT_EQ(closedAt, 0);
    // One message for leaving the second page with 0 and one for pressing OK with "x", in that
    // order.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter an integer between 1 and 9.",
                                                    "Please enter an integer."}));
    // TearDown removes just the values template, so the two page templates have to be removed
    // here.
    RemoveDialogTemplate(kDialogPageOne);
    RemoveDialogTemplate(kDialogPageTwo);
}

} // namespace

TEST(DialogMnemonicsTest, EveryLabelsMnemonicLeadsToAControlInEveryTemplate) {
    // A label without a buddy shows its "&" literally ("&X:" on the bone's Rotate page, whose
    // labels of the three angle forms come in a row before their fields).
    FreshHost();
    QWidget holder;
    int templates = 0;
    // Tries all positive 16-bit ids and skips those without a template, so a newly added template
    // is covered without a list to keep up.
    for (int id = 1; id < 0x10000; ++id) {
        if (!FindDialogTemplate(id))
            continue;
        ++templates;
        // Made anew for each id and destroyed at the end of the round, before the holder that is
        // its parent.
        CDialog dialog(id);
        dialog.Create(&holder);
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            QString text = label->text();
            // A double "&&" stands for a literal ampersand and is removed first, so an "&" that
            // remains marks a mnemonic.
            text.remove(QStringLiteral("&&"));
            if (text.contains('&')) {
                EXPECT_NE(label->buddy(), nullptr)
                    << "template " << id << ": " << label->text().toStdString();
            }
        }
    }
    // Without this the test would also pass if no templates were registered and the loop checked
    // nothing.
    EXPECT_GT(templates, 50);
}

// Bar visibility (toggle commands, the bars' context menu, the Toolbars dialog), View Settings
// opened by a click on a status pane, and the three end-to-end paths through the running
// program: Toolbars cancelled, a typed zoom, and a frame rate that survives a restart.
#include "ModalScript.h"
#include "OptionsTestApp.h"

#include "app/ViewNavigation.h"
#include "framework/CMenu.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/frame/CToolbarsDialog.h"
#include "shell/frame/CViewSettingsDlg.h"
#include "shell/prefs/CVK3DPropertySheet.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QWhatsThis>
#include <gtest/gtest.h>

namespace {

// Drives the running program through its main window and checks what the user would see: which
// bars show, what the dialogs display, and what the view and the stored profile hold afterwards.
// Commands are sent directly, through menu items or by mouse clicks on status panes. A command
// that opens a dialog returns only once that dialog closes, so the ModalScript steps that answer
// it must be queued first. Bar tests rely on one shared order: the index of a toggle command, of a
// listed bar and of a row in the Toolbars dialog all mean the same bar.
constexpr int kCommandToolbars = 32878;
// In the order of ListedBars(): 32885 at index 3 toggles Mode, 32886 at index 4 toggles
// Navigation. A new bar needs its command at the matching index.
constexpr int kBarToggles[] = {32882, 59392, 32884, 32885, 32886, 32887, 33009, 33012};

class ShellBarsTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test touches a main window
    // that did not start.
    void SetUp() override { ASSERT_TRUE(run.Start()); }

    // isHidden() reports the bar's own state; isVisible() would also be false whenever a parent
    // window is not shown.
    bool Shows(QWidget* bar) const { return !bar->isHidden(); }
    std::vector<bool> Visibility() const {
        std::vector<bool> shown;
        for (QWidget* bar : run.main->ListedBars())
            shown.push_back(Shows(bar));
        return shown;
    }
    // The dialog must contain a list widget, since the result is dereferenced unchecked.
    static QListWidget& BarList(QDialog& dialog) {
        return *qobject_cast<QListWidget*>(dialog.findChild<QListWidget*>());
    }
    // Changing the check state makes the list emit itemChanged, just as a user's tick does, so the
    // dialog reacts while it is still open.
    static void Toggle(QListWidget& list, int row) {
        QListWidgetItem* item = list.item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // Clicks the status pane `index` of the main window.
    void ClickPane(int index) {
        CVeskStatusBar& bar = run.main->StatusBar();
        // The rectangle is in the status bar's own coordinates, which is what mouseClick expects
        // for that widget.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.GetItemRect(index).center());
    }

    OptionsTestApp run;
};

TEST_F(ShellBarsTest, EveryToggleHidesAndShowsItsBarAndChecksItsItem) {
    const std::array<QWidget*, 8> bars = run.main->ListedBars();
    for (std::size_t index = 0; index < bars.size(); ++index) {
        const int command = kBarToggles[index];
        // Each bar has to start visible, otherwise the first command would show it and every
        // expectation below would be reversed.
        ASSERT_TRUE(Shows(bars[index])) << command;
        run.main->SendCommand(command);
        EXPECT_FALSE(Shows(bars[index])) << command;
        // The command's check mark is queried separately from the widget, so the two cannot drift
        // apart unnoticed.
        EXPECT_FALSE(run.main->Route().Update(command).checked) << command;
        run.main->SendCommand(command);
        EXPECT_TRUE(Shows(bars[index])) << command;
        EXPECT_TRUE(run.main->Route().Update(command).checked) << command;
    }
    QWidget& properties = run.main->PropertiesBar();
    // Two commands toggle the same bar. The check mark is read from kCommandToggleProperties in
    // both rounds, so it must also follow a toggle made through 32861.
    for (int command : {kCommandToggleProperties, 32861}) {
        run.main->SendCommand(command);
        EXPECT_FALSE(Shows(&properties)) << command;
        EXPECT_FALSE(run.main->Route().Update(kCommandToggleProperties).checked);
        run.main->SendCommand(command);
        EXPECT_TRUE(Shows(&properties)) << command;
    }
}

TEST_F(ShellBarsTest, TheBarsMenuListsThePanelsAndToolbarsCheckedWhileTheyShow) {
    run.main->SendCommand(32886); // Navigation hidden
    // createPopupMenu() hands ownership of the menu to its caller.
    std::unique_ptr<QMenu> menu(run.main->createPopupMenu());
    QStringList items;
    std::map<QString, bool> checked;
    for (QAction* action : menu->actions()) {
        items << (action->isSeparator() ? QString("-") : action->text());
        checked[action->text()] = action->isChecked();
    }
    // The panels come first here, so positions in this menu do not match the rows of the Toolbars
    // dialog.
    EXPECT_EQ(items, (QStringList{"-", "Properties", "Project Workspace", "Libraries", "-",
                                  "Standard", "Tools", "Frame", "Mode", "Navigation",
                                  "Manipulator Mode", "-", "Toolbars..."}));
    EXPECT_TRUE(checked["Properties"]);
    EXPECT_TRUE(checked["Frame"]);
    EXPECT_FALSE(checked["Navigation"]);
    // An item sends its toggle.
    for (QAction* action : menu->actions())
        if (action->text() == "Frame")
            action->trigger();
    EXPECT_FALSE(Shows(&run.main->FrameBar()));
}

TEST_F(ShellBarsTest, ToolbarsDialogAppliesAtOnceAndCancelRestoresTheOpeningVisibility) {
    // With one bar hidden beforehand, a cancel that merely showed every bar would fail the last
    // check.
    run.main->SendCommand(32885); // Mode hidden before the dialog opens
    const std::vector<bool> opening = Visibility();
    std::vector<bool> whileOpen;
    QStringList listed;
    ModalScript script;
    script.Run([&](QDialog& dialog) {
        QListWidget& list = BarList(dialog);
        for (int row = 0; row < list.count(); ++row)
            listed << list.item(row)->text() + (list.item(row)->checkState() ? "+" : "-");
        Toggle(list, 2); // Frame off
        Toggle(list, 0); // Standard off
        Toggle(list, 3); // Mode on
        Toggle(list, 0); // Standard on again
        // Sampled before the dialog closes, to prove that the ticks take effect without OK.
        whileOpen = Visibility();
        dialog.reject();
    });
    run.main->SendCommand(kCommandToolbars);
    EXPECT_EQ(listed, (QStringList{"Standard+", "Tools+", "Frame+", "Mode-", "Navigation+",
                                   "Manipulator Mode+", "Libraries+", "Project Workspace+"}));
    // From all visible but Mode, row 2 goes off, row 3 goes on, and row 0 goes off and on again,
    // which leaves only Frame hidden.
    EXPECT_EQ(whileOpen, (std::vector<bool>{true, true, false, true, true, true, true, true}));
    EXPECT_EQ(Visibility(), opening);
}

TEST_F(ShellBarsTest, ToolbarsDialogOKKeepsTheFinalChecksAndADoubleClickToggles) {
    ModalScript script;
    bool libraryHiddenAtOnce = false;
    script.Run([&](QDialog& dialog) {
        QListWidget& list = BarList(dialog);
        Toggle(list, 7); // Project Workspace off
        // visualItemRect() is in viewport coordinates, so the clicks below go to the viewport and
        // not to the list itself.
        const QRect row = list.visualItemRect(list.item(6));
        // A real double click begins with a single one. Together they must flip the check exactly
        // once; a second flip would leave Libraries visible.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row.center());
        libraryHiddenAtOnce = !Shows(&run.main->LibrariesBar());
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    run.main->SendCommand(kCommandToolbars);
    EXPECT_TRUE(libraryHiddenAtOnce);
    // Rows 6 and 7, Libraries and Project Workspace, stay hidden after OK.
    EXPECT_EQ(Visibility(), (std::vector<bool>{true, true, true, true, true, true, false, false}));
}

TEST_F(ShellBarsTest, TheToolbarsAndViewSettingsDialogsAreGrabbed) {
    // The callbacks do nothing, so this dialog can be built and grabbed without changing the main
    // window's bars.
    CToolbarsDialog toolbars(
        run.main->ListedBars(), [](QWidget*, bool) {}, [] {});
    toolbars.states.fill(1);
    ASSERT_TRUE(toolbars.Create(nullptr));
    EXPECT_EQ(BarList(toolbars).count(), 8);
    SaveGrabForReview(toolbars.grab().toImage(), "toolbars_dialog");
    CViewSettingsDlg settings;
    ModelRenderInfo context;
    context.SetZoom(1.5f);
    // Filled before Create, so the edits open with these values: zoom 1.5 reads as 150 percent.
    settings.Fill(8, context);
    ASSERT_TRUE(settings.Create(nullptr));
    EXPECT_EQ(qobject_cast<QLineEdit*>(settings.GetDlgItem(151))->text(), "150");
    SaveGrabForReview(settings.grab().toImage(), "view_settings");
}

TEST_F(ShellBarsTest, ContextHelpShowsPromptsAndTheOtherHelpCommandsAreDisabled) {
    QAction* button = run.main->StandardBar().FindButton(kCommandContextHelp);
    ASSERT_NE(button, nullptr);
    button->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // What's This mode is application-wide and would otherwise swallow the next click.
    QWhatsThis::leaveWhatsThisMode();
    EXPECT_EQ(button->whatsThis(), "Show help for the next button, menu or window clicked");
    EXPECT_EQ(run.main->GetMenu()->FindItem(32949)->whatsThis(), "Displays a Tip of the Day.");
    EXPECT_EQ(run.main->GetMenu()->FindItem(32817)->whatsThis(), "Change options");
    for (int command : {57667, 57670, 57671})
        EXPECT_FALSE(run.main->Route().Update(command).enabled) << command;
}

TEST_F(ShellBarsTest, AClickOnTheZoomPaneOpensItsValueSelectedAndOKSetsTheZoom) {
    DrawCountingView& view = run.OpenView();
    RenderInfo& context = *view.renderInfo;
    view.SetViewAngle(kBirdsEyeViewIndex);
    // Set before the pane is clicked, because the dialog takes its opening text, 150, from this
    // value.
    context.SetZoom(1.5f);
    QString focusedText, selected;
    ModalScript script;
    script.Run([&](QDialog& dialog) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.focusWidget());
        ASSERT_NE(edit, nullptr);
        focusedText = edit->text();
        selected = edit->selectedText();
        EXPECT_EQ(edit, dialog.findChildren<QLineEdit*>().at(2)); // the zoom edit, 151
        edit->setText("200");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    // Counted just before the click, so a higher count afterwards comes from the dialog's OK and
    // not from the set-up above.
    const int draws = view.draws;
    ClickPane(8);
    EXPECT_EQ(focusedText, "150");
    EXPECT_EQ(selected, "150");
    // The edit holds percent: 200 typed becomes a factor of 2.0.
    EXPECT_EQ(context.Zoom(), 2.0f);
    EXPECT_EQ(context.HorizontalScale(), 2.0f * context.unitScale);
    EXPECT_EQ(context.viewKind, kBirdsEyeViewIndex);
    EXPECT_GT(view.draws, draws);
}

TEST_F(ShellBarsTest, OKOnAFrontViewRemembersTheTypedPanAndZoomForFront) {
    DrawCountingView& view = run.OpenView();
    RenderInfo& context = *view.renderInfo;
    view.SetViewAngle(0);
    // Copied now because OK leaves the front view; the copy is what the user view angles are
    // compared with afterwards.
    const float front[3] = {context.viewAngles[0], context.viewAngles[1], context.viewAngles[2]};
    // Zeroed so that the pan of 0 expected at the end can be told apart from the typed 12.5 and
    // -3.
    view.panX[kBirdsEyeViewIndex] = 0;
    view.panY[kBirdsEyeViewIndex] = 0;
    QStringList values;
    ModalScript script;
    script.Run([&](QDialog& dialog) {
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        EXPECT_EQ(dialog.focusWidget(), edits.at(0)); // pane 1: pan x
        edits.at(0)->setText("12.5");
        edits.at(1)->setText("-3");
        edits.at(2)->setText("50");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ClickPane(1);
    // OK moves the view to the bird's-eye kind carrying the front angles, while the typed pan and
    // zoom are stored under index 0, the kind it had before.
    EXPECT_EQ(context.viewKind, kBirdsEyeViewIndex);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(context.userViewAngles[axis], front[axis]) << axis;
    EXPECT_EQ(view.panX[0], 12.5f);
    EXPECT_EQ(view.panY[0], -3.0f);
    EXPECT_EQ(view.zoom[0], 0.5f);
    EXPECT_EQ(context.panX, 0.0f);
    EXPECT_EQ(context.panY, 0.0f);
}

TEST_F(ShellBarsTest, CancelBadNumbersAndOtherPanesLeaveTheViewAlone) {
    // No document window: nothing opens (an unscripted modal would fail the test).
    {
        ModalScript none;
        ClickPane(8);
    }
    DrawCountingView& view = run.OpenView();
    RenderInfo& context = *view.renderInfo;
    view.SetViewAngle(0);
    const float zoom = context.Zoom(), panX = context.panX;
    {
        ModalScript none;
        // Even with a view open, these panes must open no dialog.
        for (int pane : {0, 3, 7})
            ClickPane(pane);
    }
    ModalScript script;
    // Steps are used in the order queued: this one answers the first click, then each refused text
    // takes a typing step and a message step.
    script.Cancel();
    const struct {
        const char* text;
        const char* message;
    } refused[] = {{"abc", "Please enter a number."},
                   {"0", "Please enter a number between 1e-06 and 3.40282e+38."},
                   {"-5", "Please enter a number between 1e-06 and 3.40282e+38."}};
    for (const auto& c : refused) {
        // The step runs after this loop has ended; `c` refers to an element of `refused`, which
        // outlives the clicks below.
        script.Run([&](QDialog& dialog) {
            qobject_cast<QLineEdit*>(dialog.focusWidget())->setText(c.text);
            QTest::keyClick(&dialog, Qt::Key_Return);
            // Reached once the message box has closed: a refused number keeps the dialog open, so
            // the step has to reject it itself.
            EXPECT_TRUE(dialog.isVisible()) << c.text;
            dialog.reject();
        });
        // Queued after the typing step because the message box opens while that step is still
        // running, on its Return key.
        script.Press(QMessageBox::Ok);
    }
    ClickPane(8); // Cancel
    for (std::size_t i = 0; i < std::size(refused); ++i)
        ClickPane(8);
    EXPECT_EQ(context.Zoom(), zoom);
    EXPECT_EQ(context.panX, panX);
    EXPECT_EQ(context.viewKind, 0);
    QStringList messages;
    // Shown() also lists the View Settings dialogs themselves; dropping them leaves just the
    // messages, one for each refused text in order.
    for (const QString& text : script.Shown())
        if (text != "View Settings")
            messages << text;
    EXPECT_EQ(messages, (QStringList{refused[0].message, refused[1].message, refused[2].message}));
}

TEST_F(ShellBarsTest, EndToEndToolbarsZoomAndAFrameRateThatSurvivesARestart) {
    DrawCountingView& view = run.OpenView("Shown", 640, 480);
    // View > Toolbars, untick Frame, Cancel: the Frame bar is back.
    {
        ModalScript script;
        script.Run([&](QDialog& dialog) {
            Toggle(BarList(dialog), 2);
            EXPECT_FALSE(Shows(&run.main->FrameBar()));
            dialog.reject();
        });
        // Goes through the menu item, as a user would, where the other tests send the command
        // directly.
        run.main->GetMenu()->FindItem(kCommandToolbars)->trigger();
    }
    EXPECT_TRUE(Shows(&run.main->FrameBar()));
    // A click on the zoom pane, 200, OK: the view draws at zoom 2.
    {
        ModalScript script;
        script.Run([&](QDialog& dialog) {
            qobject_cast<QLineEdit*>(dialog.focusWidget())->setText("200");
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        const int draws = view.draws;
        ClickPane(8);
        EXPECT_GT(view.draws, draws);
        EXPECT_EQ(view.renderInfo->Zoom(), 2.0f);
    }
    // Tools > Options, "&5 FPS", OK, restart: the profile and the Global page say 0.2.
    {
        ModalScript script;
        script.Run([&](QDialog& dialog) {
            // The reference cast throws if some other dialog opened, instead of carrying on with
            // the wrong type.
            auto& sheet = dynamic_cast<CVK3DPropertySheet&>(dialog);
            ASSERT_TRUE(sheet.SetActivePage(kOptionsGlobalPage));
            for (QAbstractButton* button : sheet.Page(0).findChildren<QAbstractButton*>())
                if (button->text() == "&5 FPS")
                    button->click();
            sheet.PressOK();
        });
        run.main->GetMenu()->FindItem(32817)->trigger();
    }
    run.Stop();
    // The limit is stored as seconds per frame: 5 frames a second is 1 / 5 = 0.2. It is read after
    // Stop(), so it shows what outlasts the run.
    EXPECT_EQ(run.Stored("General", "Interrupt Limit"), "0.2");
    ASSERT_TRUE(run.Start());
    bool fiveFps = false;
    ModalScript script;
    script.Run([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CVK3DPropertySheet&>(dialog);
        ASSERT_TRUE(sheet.SetActivePage(kOptionsGlobalPage));
        // Only read here, not clicked, so a checked button must come from the stored value; the
        // sheet is then cancelled to leave the options unchanged.
        fiveFps = qobject_cast<QAbstractButton*>(sheet.Page(0).GetDlgItem(1374))->isChecked();
        sheet.PressCancel();
    });
    run.main->SendCommand(32817);
    EXPECT_TRUE(fiveFps);
}

} // namespace

// The user tools: the Tools page's list and buttons, "Tools.dat" as taking the page writes or
// deletes it, the Tools menu's entries, and running a tool (a probe program of the build tells
// what it was given and where it ran).
#include "DesktopRun.h"
#include "ModalScript.h"
#include "TestSupport.h"

#include "BuildOutputs.h"
#include "app/UserTools.h"
#include "framework/CMenu.h"
#include "platform/ids/CommandIds.h"
#include "shell/frame/CMainFrame.h"
#include "shell/prefs/CCustomizeSheet.h"
#include "shell/prefs/SECCommandList.h"
#include "shell/prefs/SECShortcutTable.h"
#include "shell/prefs/UserToolCommands.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives an empty list when the page has no such list control, since the loop condition tests the
// pointer.
QStringList ToolRows(CDialog& page) {
    QStringList rows;
    auto* list = qobject_cast<QListWidget*>(page.GetDlgItem(kControlToolList));
    for (int i = 0; list && i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// The control must exist on the page; its pointer is used directly.
bool Enabled(CDialog& page, int id) {
    return page.GetDlgItem(id)->isEnabled();
}

// Finds the menu by its text including the mnemonic mark, and gives nullptr when the bar has no
// such menu.
QMenu* ToolsPopup(CMainFrame& frame) {
    for (QAction* item : frame.menuBar()->actions())
        if (item->menu() && item->text() == "&Tools")
            return item->menu();
    return nullptr;
}

// The texts of the popup's items as it shows them, "-" for a separator.
QStringList ShownItems(QMenu& popup) {
    // Emitting the signal by hand runs whatever refreshes the entries before a showing, without
    // opening the popup. Without it the items could be those of an earlier tool list.
    emit popup.aboutToShow();
    QStringList items;
    for (QAction* item : popup.actions())
        items << (item->isSeparator() ? QString("-") : item->text());
    return items;
}

// Gives no lines when the file doesn't exist, so a probe that never ran reads as an empty result.
std::vector<std::string> ProbeLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Each test writes what must exist beforehand, then calls Start, then works through the frame. The
// probe's output, the profile and "Tools.dat" all lie in the scratch folder, so tests don't see
// one another's files.
class UserToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The probe is a child process and learns its output path from the environment it
        // inherits, so this is set before any tool runs.
        setenv("VESK_TOOL_PROBE_OUT", (folder / "probe.txt").c_str(), 1);
        // A value left over from elsewhere would make the probe wait for a file that nobody
        // creates.
        unsetenv("VESK_TOOL_PROBE_WAIT_FOR");
    }
    void TearDown() override {
        // A test may end without having started the desktop. Ending it takes over ownership, which
        // leaves run empty.
        if (run)
            EndDesktop(std::move(run));
        unsetenv("VESK_TOOL_PROBE_OUT");
        unsetenv("VESK_TOOL_PROBE_WAIT_FOR");
    }
    // The profile's folder also decides where "Tools.dat" is read and written, so the tests look
    // for it beside the profile.
    void Start(const fs::path& profile) {
        run = StartDesktop(QString::fromStdString(profile.string()));
    }
    void Start() { Start(folder / "profile.ini"); }
    // Queues act first and then sends the command, which shows the sheet modally and returns once
    // it has closed. The act must therefore close the sheet itself, with PressOK or PressCancel.
    void Customize(std::function<void(CCustomizeSheet&)> act) {
        script.Run([act](QDialog& dialog) { act(dynamic_cast<CCustomizeSheet&>(dialog)); });
        run->Frame().SendCommand(kCommandCustomize);
    }
    // An empty directory makes the tool run in the program's own current folder.
    static SECUserTool Probe(const std::string& arguments, const std::string& directory = "") {
        return SECUserTool{1, "Probe", ToolProbeFile(), arguments, directory, 1};
    }

    ScratchFolder folder;
    std::unique_ptr<DesktopRun> run;
    ModalScript script;
};

TEST_F(UserToolsTest, ThePagesButtonsFollowTheListAndTypingRenamesTheEntry) {
    Start();
    SECCommandList commands;
    SECShortcutTable table({}, {});
    // Eight tools are one short of the limit: adding the ninth disables the Add button.
    std::vector<SECUserTool> tools(8);
    CCustomizeSheet sheet(&commands, &table, &tools);
    ASSERT_TRUE(sheet.SetActivePage(0));
    sheet.show();
    CToolsPropertyPage& page = sheet.ToolsPage();
    EXPECT_EQ(ToolRows(page).size(), 8);
    EXPECT_EQ(page.GetCurSel(kControlToolList), 0);
    EXPECT_FALSE(Enabled(page, kControlMoveToolUp));
    EXPECT_TRUE(Enabled(page, kControlMoveToolDown));

    page.SendNotify(kControlAddTool, kNotifyClicked);
    // The new tool goes to the end and is selected. It is the ninth, so no more can be added, and
    // as the last row it can't move down.
    EXPECT_EQ(ToolRows(page).size(), 9);
    EXPECT_FALSE(Enabled(page, kControlAddTool));
    EXPECT_FALSE(Enabled(page, kControlMoveToolDown));
    // The new tool's text is selected in its edit: typing replaces it, the entry follows each key.
    auto* menuText = qobject_cast<QLineEdit*>(page.GetDlgItem(kControlToolMenuText));
    EXPECT_EQ(menuText->selectedText(), "(new tool)");
    QStringList seen;
    // The keys are sent one at a time so that the list row can be read after each, which shows
    // that the entry changes while typing and not only when the edit loses focus.
    for (QChar key : QString("Gimp")) {
        QTest::keyClicks(menuText, QString(key));
        seen << ToolRows(page).back();
    }
    EXPECT_EQ(seen, (QStringList{"G", "Gi", "Gim", "Gimp"}));

    // Moving keeps each tool with its texts.
    page.SetItemText(kControlToolCommand, "/usr/bin/gimp");
    // The tool moves from row 8 to row 7 and the selection moves with it, so the edits still show
    // the same tool.
    page.SendNotify(kControlMoveToolUp, kNotifyClicked);
    EXPECT_EQ(page.GetCurSel(kControlToolList), 7);
    EXPECT_EQ(page.ListedTools()[7].command, "/usr/bin/gimp");
    EXPECT_EQ(page.ListedTools()[7].menuText, "Gimp");

    // Removing row 7 of nine selects the row before it, 6, and the list has room for another tool
    // again.
    page.SendNotify(kControlRemoveTool, kNotifyClicked);
    EXPECT_EQ(ToolRows(page).size(), 8);
    EXPECT_TRUE(Enabled(page, kControlAddTool));
    EXPECT_EQ(page.GetCurSel(kControlToolList), 6);
    sheet.PressCancel();
    EXPECT_EQ(tools.size(), 8u) << "Cancel hands nothing over";
}

TEST_F(UserToolsTest, ToolsShowInTheMenuAndRemovingTheLastDeletesTheFile) {
    // Written before Start, because the frame's tool list is read from the file at start-up.
    ASSERT_TRUE(WriteUserToolsFile((folder / "Tools.dat").string(), {Probe("")}));
    Start();
    QMenu* popup = ToolsPopup(run->Frame());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ShownItems(*popup), (QStringList{"&Customize...", "&Options...", "-", "Probe"}));
    // Asked a second time on purpose: refreshing the popup on each showing must replace the tool
    // entries, not add them again.
    EXPECT_EQ(ShownItems(*popup), (QStringList{"&Customize...", "&Options...", "-", "Probe"}));

    Customize([](CCustomizeSheet& sheet) {
        CToolsPropertyPage& page = sheet.ToolsPage();
        // The only tool is selected when the page opens, so removing needs no selection first. OK
        // then takes an empty list, and that deletes the file instead of writing an empty one.
        page.SendNotify(kControlRemoveTool, kNotifyClicked);
        sheet.PressOK();
    });
    EXPECT_TRUE(run->Frame().UserToolList.empty());
    EXPECT_FALSE(fs::exists(folder / "Tools.dat"));
    // The separator belongs to the tool entries and goes away with them.
    EXPECT_EQ(ShownItems(*popup), (QStringList{"&Customize...", "&Options..."}));
}

TEST_F(UserToolsTest, LeavingThePageTakesTheToolsWhichCancelThenKeeps) {
    Start();
    Customize([](CCustomizeSheet& sheet) {
        CToolsPropertyPage& page = sheet.ToolsPage();
        page.SendNotify(kControlAddTool, kNotifyClicked);
        page.SetItemText(kControlToolCommand, "/bin/true");
        // Switching to another page takes the Tools page at once, into the frame's list and the
        // file, so the Cancel that follows has nothing left to undo.
        sheet.SetActivePage(1);
        sheet.PressCancel();
    });
    ASSERT_EQ(run->Frame().UserToolList.size(), 1u);
    EXPECT_EQ(run->Frame().UserToolList[0].command, "/bin/true");
    std::vector<SECUserTool> stored;
    ASSERT_TRUE(ReadUserToolsFile((folder / "Tools.dat").string(), stored));
    EXPECT_EQ(stored, run->Frame().UserToolList);
}

TEST_F(UserToolsTest, AToolRunsItsProgramWithItsArgumentsInItsFolder) {
    Start();
    CMainFrame& frame = run->Frame();
    // A tool's command id is the first tool's id plus its index in this list, so the second entry
    // runs through kCommandFirstUserTool + 1.
    frame.UserToolList = {Probe(""), Probe("one 'two words' \"$HOME\"", folder.Path().string())};
    frame.SendCommand(kCommandFirstUserTool);
    // The probe writes its working folder and then one line per argument, so without arguments
    // there is a single line.
    EXPECT_EQ(ProbeLines(folder / "probe.txt"), std::vector<std::string>{fs::current_path()});

    frame.SendCommand(kCommandFirstUserTool + 1);
    // Quotes group words and are removed: 'two words' arrives as one argument. "$HOME" arrives as
    // written, since no shell expands it. The folder is compared in canonical form because the
    // temporary path may lead through a symbolic link.
    EXPECT_EQ(
        ProbeLines(folder / "probe.txt"),
        (std::vector<std::string>{fs::canonical(folder.Path()), "one", "two words", "$HOME"}));
    // Only the program ran there.
    EXPECT_NE(fs::current_path(), fs::canonical(folder.Path()));
    // Past the list: handled, nothing runs.
    fs::remove(folder / "probe.txt");
    // Index 5 is beyond the two tools. The old output was removed first, so a file found
    // afterwards could only come from a new run.
    EXPECT_TRUE(frame.SendCommand(kCommandFirstUserTool + 5));
    EXPECT_FALSE(fs::exists(folder / "probe.txt"));
}

TEST_F(UserToolsTest, WaitingLetsTheWindowPaintAndEndsWithTheProgram) {
    Start();
    CMainFrame& frame = run->Frame();
    frame.UserToolList = {Probe("done")};
    // The program runs until the window has painted twice while waiting for it.
    const fs::path letItEnd = folder / "end";
    // The probe doesn't finish until this file exists, and the timer below creates it.
    setenv("VESK_TOOL_PROBE_WAIT_FOR", letItEnd.c_str(), 1);
    int paintsWhileItRan = 0;
    QTimer painter;
    // The timer can fire only if the command processes events while it waits. A wait that blocked
    // the event loop would never create the file, and so would never end.
    QObject::connect(&painter, &QTimer::timeout, [&] {
        frame.repaint();
        // Once the probe has written its output it is past its wait, so later paints no longer
        // count.
        if (fs::exists(folder / "probe.txt"))
            return;
        if (++paintsWhileItRan == 2)
            std::ofstream(letItEnd).put('\n');
    });
    painter.start(50);
    // Returns only when the program has ended, which is why the timer can be stopped and the
    // output read right after it.
    frame.SendCommand(kCommandFirstUserTool);
    painter.stop();
    EXPECT_GE(paintsWhileItRan, 2);
    EXPECT_EQ(ProbeLines(folder / "probe.txt").back(), "done");
}

TEST_F(UserToolsTest, AProgramThatCannotStartIsReported) {
    Start();
    // Three causes lead to the same message: a missing program with either value of the first
    // field, and an argument text whose quote never closes and so can't be split.
    run->Frame().UserToolList = {SECUserTool{1, "Gone", (folder / "missing").string(), "", "", 1},
                                 SECUserTool{0, "Gone", (folder / "missing").string(), "", "", 1},
                                 Probe("'unterminated")};
    for (int i = 0; i < 3; ++i) {
        // The message box is modal inside SendCommand, so the press that answers it is queued
        // before each command.
        script.Press(QMessageBox::Ok);
        run->Frame().SendCommand(kCommandFirstUserTool + i);
    }
    EXPECT_EQ(script.Shown(), (QStringList{"Could not execute tool.", "Could not execute tool.",
                                           "Could not execute tool."}));
}

TEST_F(UserToolsTest, AProfileFolderThatIsAFileCannotTakeToolsOrSchemes) {
    WriteWholeFile(folder / "plain", "x");
    // "plain" is a regular file, so no path below it can be created and each write there fails.
    Start(folder / "plain" / "profile.ini");
    const std::string tools = (folder / "plain" / "Tools.dat").string();
    const std::string scheme = (folder / "plain" / "Night.SCH").string();
    Customize([&](CCustomizeSheet& sheet) {
        sheet.ToolsPage().SendNotify(kControlAddTool, kNotifyClicked);
        // The answers are queued in the order the boxes appear: OK for the tools file when the
        // page is left, then the scheme's name and OK for the scheme file when it is saved.
        script.Press(QMessageBox::Ok);
        sheet.SetActivePage(2);
        script.EnterText("Night");
        script.Press(QMessageBox::Ok);
        sheet.AppearancePage().SendNotify(kControlSaveScheme, kNotifyClicked);
        sheet.PressCancel();
    });
    // The filter picks the write failures out of everything the script saw, and their order shows
    // that the tools were tried first.
    EXPECT_EQ(script.Shown().filter("Unable to write"),
              (QStringList{QString::fromStdString("Unable to write " + tools + "."),
                           QString::fromStdString("Unable to write " + scheme + ".")}));
    EXPECT_EQ(ReadWholeFile(folder / "plain"), "x");
}

} // namespace

// The Customize sheet in the running program: the Keyboard page's lists, messages and buttons,
// the shortcut file it saves and start-up applies, the Appearance page's schemes, items, stored
// section and preview, and the views redrawn on OK.
#include "DesktopRun.h"
#include "ModalScript.h"
#include "TestSupport.h"

#include "app/ColorScheme.h"
#include "app/ProfileFiles.h"
#include "app/SchemeItems.h"
#include "framework/DialogControls.h"
#include "framework/IniProfile.h"
#include "framework/ViewWindow.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"
#include "shell/prefs/CCustomizeSheet.h"
#include "shell/prefs/SECAssignKeyDlg.h"
#include "shell/prefs/SECCommandList.h"
#include "shell/prefs/SECShortcutTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kCloseAllWindows = 33063;
constexpr int kMoveCommand = 32815;
constexpr int kFileNew = 57600;

// A missing control, or one that is not a list, gives an empty result just as an empty list does.
// The isEmpty check after Reset All therefore means something only because earlier reads of the
// same id returned keys.
QStringList ListTexts(CDialog& page, int id) {
    QStringList texts;
    auto* list = qobject_cast<QListWidget*>(page.GetDlgItem(id));
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Works like ListTexts, but for a combo box: it reads the rows of the drop-down, not the text
// currently shown. Rows come back in display order, so callers can compare the sorting as well as
// the content.
QStringList ComboTexts(CDialog& page, int id) {
    QStringList texts;
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(id));
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The index found here is handed to SetCurSel as a list row, so it is right only while the page
// lists the commands in the order of Commands(). It returns -1 for an id the list does not hold.
int CommandRow(const SECCommandList& commands, int id) {
    for (std::size_t i = 0; i < commands.Commands().size(); ++i)
        if (commands.Commands()[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Scheme colours keep red in the lowest byte and blue in the third. For example, 0x808000 splits
// into 0x00, 0x80 and 0x80, which is QColor(0, 128, 128), teal; read as RRGGBB it would come out
// as olive.
QColor SchemeQColor(std::uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// A view that draws its document's nothing on the scheme's background and shows it.
class BackgroundView : public CVeskView {
public:
    BackgroundView() : CVeskView(new ModelRenderInfo) {}
    void OnDraw() override {
        DrawView();
        PresentWhole();
    }
    // Draws nothing, so no overlay can cover the pixel that the redraw test samples.
    void DrawOverlays() override {}
};

// Gives each test a running program whose profile lies in its own scratch folder, so shortcut and
// scheme files written by one test cannot reach another. Tests find the saved files beside the
// profile in that same folder.
class CustomizeSheetTest : public ::testing::Test {
protected:
    void SetUp() override { run = StartDesktop(ProfilePath()); }
    // Some tests end the program themselves, because they check what is stored after it has
    // closed. The check on run keeps it from being ended a second time here.
    void TearDown() override {
        if (run)
            EndDesktop(std::move(run));
    }
    QString ProfilePath() const {
        return QString::fromStdString((folder / "profile.ini").string());
    }
    // The first program must have ended before the second starts on the same profile. Anything the
    // second one shows has therefore come back from the files in the folder, not from objects
    // still in memory.
    void Restart() {
        EndDesktop(std::move(run));
        run = StartDesktop(ProfilePath());
    }
    // Opens the profile afresh on each call, so it reports what the file holds at that moment and
    // not what the program has in memory. A missing entry gives an empty optional, which the tests
    // use to tell "not stored" from "stored as some text".
    std::optional<std::string> Stored(const char* section, const char* entry) {
        IniProfile profile(ProfilePath());
        return profile.ReadText(section, entry);
    }
    // Runs Tools > Customize...; `act` works the sheet and closes it.
    void Customize(std::function<void(CCustomizeSheet&)> act) {
        // The script has to be in place before the command is sent, since the sheet is worked
        // while SendCommand runs. Callers rely on that: they capture locals by reference and read
        // the results as soon as Customize returns. The cast is to a reference, so a different
        // dialog throws std::bad_cast instead of being worked by mistake.
        script.Run([act](QDialog& dialog) { act(dynamic_cast<CCustomizeSheet&>(dialog)); });
        run->Frame().SendCommand(kCommandCustomize);
    }

    // Declared first so that it is destroyed last: the folder outlives the program and the script
    // that work in it.
    ScratchFolder folder;
    std::unique_ptr<DesktopRun> run;
    ModalScript script;
};

TEST_F(CustomizeSheetTest, CurrentKeysListInTableOrderAndTheButtonsGuardTheirSelection) {
    SECCommandList commands = BuildCommandList();
    // Stops the test here if the command is missing, because the same row is selected further down
    // and -1 would select nothing.
    ASSERT_GE(CommandRow(commands, kCloseAllWindows), 0);
    EXPECT_LT(CommandRow(commands, 34101), 0) << "recent entries are no commands to bind";
    const CommandListEntry* open = commands.Find(57601);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->name, "Open... (File)");
    EXPECT_EQ(open->description, "Open an existing document");

    // The Ctrl+N entry sits between the keys of the other command on purpose. It makes positions
    // in the page's list differ from positions in the table: list row 1, Ctrl+Shift+W, is table
    // entry 2.
    SECShortcutTable table(
        {{Qt::Key_W, int(Qt::ControlModifier), kCloseAllWindows},
         {Qt::Key_N, int(Qt::ControlModifier), 57600},
         {Qt::Key_W, int(Qt::ControlModifier | Qt::ShiftModifier), kCloseAllWindows},
         {Qt::Key_F12, int(Qt::AltModifier), kCloseAllWindows}},
        {});
    // The sheet works on this very table through the pointer, and the counts below change while it
    // is still open. The commands and the table are declared before it and so outlive it.
    CCustomizeSheet sheet(&commands, &table, &run->Frame().UserToolList);
    ASSERT_TRUE(sheet.SetActivePage(1));
    CKeyboardPropertyPage& page = sheet.KeyboardPage();
    EXPECT_FALSE(page.GetDlgItem(kControlCreateShortcut)->isEnabled());

    // The answer is queued before the click that brings up the message. The button is disabled,
    // but SendNotify addresses the page directly, so this exercises the handler's own check for a
    // selection and not just the greyed button.
    script.Press(QMessageBox::Ok);
    page.SendNotify(kControlCreateShortcut, kNotifyClicked);
    page.SetCurSel(kControlCommands, CommandRow(commands, kCloseAllWindows));
    // The test sends the notification itself after setting the selection; this is what makes the
    // page fill in the description and the current keys.
    page.SendNotify(kControlCommands, kNotifySelectionChange);
    EXPECT_EQ(page.GetItemText(kControlDescription), "Close all open windows");
    EXPECT_EQ(ListTexts(page, kControlCurrentKeys),
              (QStringList{"Ctrl+W", "Ctrl+Shift+W", "Alt+F12"}));
    EXPECT_FALSE(page.GetDlgItem(kControlRemoveKey)->isEnabled());

    // A command is selected now but none of its keys is, so Remove must answer with its own
    // message and leave the table alone.
    script.Press(QMessageBox::Ok);
    page.SendNotify(kControlRemoveKey, kNotifyClicked);
    page.SetCurSel(kControlCurrentKeys, 1);
    page.SendNotify(kControlCurrentKeys, kNotifySelectionChange);
    EXPECT_TRUE(page.GetDlgItem(kControlRemoveKey)->isEnabled());
    page.SendNotify(kControlRemoveKey, kNotifyClicked);
    EXPECT_EQ(ListTexts(page, kControlCurrentKeys), (QStringList{"Ctrl+W", "Alt+F12"}));
    EXPECT_EQ(table.GetCount(), 3);
    // Shows that the right entry went. Had list row 1 been taken as a table index, Ctrl+N would
    // have been removed; instead entry 2 is gone and entry 1 still belongs to command 57600.
    EXPECT_EQ(table.Entries()[1].command, 57600);
    EXPECT_TRUE(page.IsChanged());
    EXPECT_EQ(script.Shown(), (QStringList{"You must select a macro before clicking Create.",
                                           "You must select a shortcut before clicking Remove."}));

    // Reset All asks; Cancel keeps every key.
    script.Press(QMessageBox::Cancel);
    page.SendNotify(kControlResetAll, kNotifyClicked);
    EXPECT_EQ(script.Shown().back().toStdString(),
              "Reset All will set all shortcuts back to their defaults.  Any shortcuts you have "
              "created will be forgotten.  Are you sure you want to do this?");
    EXPECT_EQ(table.GetCount(), 3);
    // The table was built with an empty second list, so a confirmed reset leaves no keys at all,
    // where Cancel just before left three.
    script.Press(QMessageBox::Ok);
    page.SendNotify(kControlResetAll, kNotifyClicked);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_TRUE(ListTexts(page, kControlCurrentKeys).isEmpty());
    sheet.PressCancel();
}

// Every command a menu brings to the list shows its prompt as its description, whole, on as many
// lines as it needs within its box. (The capture commands, on no menu, have no prompt of their
// own.)
TEST_F(CustomizeSheetTest, EveryCommandOfTheMenusShowsItsPromptAsItsDescription) {
    SECCommandList commands = BuildCommandList();
    SECShortcutTable table(run->Frame().GetAccelerators().Entries(), {});
    CCustomizeSheet sheet(&commands, &table, &run->Frame().UserToolList);
    ASSERT_TRUE(sheet.SetActivePage(1));
    CKeyboardPropertyPage& page = sheet.KeyboardPage();
    // Without a lower bound, an empty or nearly empty list would let the loops below pass having
    // checked next to nothing.
    ASSERT_GT(commands.Commands().size(), 40u);
    // Commands of one menu text say which menu holds them.
    std::set<std::string> names;
    // insert reports false in second when the name is already in the set, so a repeated name fails
    // at its second appearance and is named in the message.
    for (const CommandListEntry& command : commands.Commands())
        EXPECT_TRUE(names.insert(command.name).second) << command.name << " twice";
    for (const char* name : {"New (File)", "New (Project)", "Open... (File)", "Open... (Project)"})
        EXPECT_EQ(names.count(name), 1u) << name;
    for (std::size_t row = 0; row < commands.Commands().size(); ++row) {
        const CommandListEntry& command = commands.Commands()[row];
        if (command.id == kCommandCaptureSequence || command.id == kCommandCaptureSingleFrame)
            continue;
        page.SetCurSel(kControlCommands, static_cast<int>(row));
        page.SendNotify(kControlCommands, kNotifySelectionChange);
        const std::string shown = page.GetItemText(kControlDescription);
        // Checked apart from the comparison that follows, since an empty box would equal an empty
        // description and pass.
        EXPECT_FALSE(shown.empty()) << command.id << " " << command.name;
        EXPECT_EQ(shown, command.description) << command.id;
        const auto* box = qobject_cast<QLabel*>(page.GetDlgItem(kControlDescription));
        ASSERT_NE(box, nullptr);
        // A text fits in one of two ways: its natural width is within the box, or the label wraps
        // and the height needed at the box's width is within the box's height. A long text in a
        // label that does not wrap fails even if the box is tall enough.
        const bool oneLine = box->sizeHint().width() <= box->width();
        EXPECT_TRUE(oneLine ||
                    (box->wordWrap() && box->heightForWidth(box->width()) <= box->height()))
            << command.id << " cut: " << shown;
    }
    sheet.PressCancel();
}

TEST_F(CustomizeSheetTest, OkWithoutAKeyboardChangeKeepsTheKeysAndWritesNoFile) {
    // A copy, not a reference, so it still holds the old keys if the sheet replaces the table.
    const AcceleratorTemplate before = run->Frame().GetAccelerators().Entries();
    // Remembers which action object comes first. Equal keys alone would not reveal a rebuild, but
    // rebuilt accelerators would bring new action objects. The pointer is only compared later,
    // never followed.
    const QAction* firstKeyAction =
        run->Frame().actions().isEmpty() ? nullptr : run->Frame().actions().front();
    Customize([](CCustomizeSheet& sheet) {
        sheet.SetActivePage(1);
        sheet.PressOK();
    });
    EXPECT_FALSE(fs::exists(folder / "vesk.MAC"));
    EXPECT_EQ(run->Frame().GetAccelerators().Entries().size(), before.size());
    EXPECT_EQ(run->Frame().actions().isEmpty() ? nullptr : run->Frame().actions().front(),
              firstKeyAction)
        << "the accelerators were replaced";
    // The sheet closed on the Keyboard page opens on it next time.
    EXPECT_EQ(Stored("General", "Previous Customize Page"), "1");
    // Starts at a value that is no page, so the check fails if the callback never runs.
    int startPage = -1;
    Customize([&](CCustomizeSheet& sheet) {
        startPage = sheet.GetActiveIndex();
        sheet.PressCancel();
    });
    EXPECT_EQ(startPage, 1);
}

TEST_F(CustomizeSheetTest, ANewKeyShowsInTheToolTipIsSavedAndComesBackAtTheNextStart) {
    ASSERT_EQ(run->Frame().GetToolTipText(kFileNew), "New (Ctrl+N)");
    Customize([this](CCustomizeSheet& sheet) {
        sheet.SetActivePage(1);
        CKeyboardPropertyPage& page = sheet.KeyboardPage();
        // The row is looked up in a freshly built command list, which matches the sheet only
        // because building it again gives the same order.
        page.SetCurSel(kControlCommands, CommandRow(BuildCommandList(), kFileNew));
        page.SendNotify(kControlCommands, kNotifySelectionChange);
        EXPECT_EQ(ListTexts(page, kControlCurrentKeys), QStringList{"Ctrl+N"});
        page.SetCurSel(kControlCurrentKeys, 0);
        page.SendNotify(kControlCurrentKeys, kNotifySelectionChange);
        page.SendNotify(kControlRemoveKey, kNotifyClicked);
        // Queued from inside the sheet's own callback, because the key dialog opens on top of the
        // sheet when Create is clicked below. Only the last key typed counts: Ctrl+O is tried and
        // replaced, and accepting binds Ctrl+G.
        script.Run([](QDialog& dialog) {
            auto& assign = dynamic_cast<SECAssignKeyDlg&>(dialog);
            // Ctrl+O is Open's: the dialog says so before another key is tried.
            QTest::keyClick(assign.KeyEdit(), Qt::Key_O, Qt::ControlModifier);
            EXPECT_EQ(assign.KeyEdit()->text(), "Ctrl+O");
            EXPECT_TRUE(assign.BoundLabel()->text().contains("Open..."))
                << assign.BoundLabel()->text().toStdString();
            QTest::keyClick(assign.KeyEdit(), Qt::Key_G, Qt::ControlModifier);
            EXPECT_TRUE(assign.BoundLabel()->text().contains("unassigned"));
            assign.accept();
        });
        page.SendNotify(kControlCreateShortcut, kNotifyClicked);
        EXPECT_EQ(ListTexts(page, kControlCurrentKeys), QStringList{"Ctrl+G"});
        sheet.PressOK();
    });
    EXPECT_EQ(run->Frame().GetToolTipText(kFileNew), "New (Ctrl+G)");
    bool buttonShowsKey = false;
    // The tool bar buttons carry tool tips of their own, so they are checked apart from the
    // frame's text. One button with the new key is enough.
    for (QAction* button : run->Frame().StandardBar().actions())
        buttonShowsKey = buttonShowsKey || button->toolTip() == "New (Ctrl+G)";
    EXPECT_TRUE(buttonShowsKey);
    ASSERT_TRUE(fs::exists(folder / "vesk.MAC"));

    Restart();
    EXPECT_EQ(run->Frame().GetToolTipText(kFileNew), "New (Ctrl+G)");
}

TEST_F(CustomizeSheetTest, AShortcutFileFromTheFixtureAppliesAndARefusedOneKeepsTheBuiltInKeys) {
    // The shortcut file is applied at start-up, so the program that SetUp started is ended and a
    // new one begun once the file is in place.
    EndDesktop(std::move(run));
    fs::copy_file(TestDataPath("app/Shortcuts.MAC"), folder / "vesk.MAC");
    run = StartDesktop(ProfilePath());
    // Bound by reference and not copied, so every use of it comes before the program is ended
    // again below.
    const AcceleratorTemplate& keys = run->Frame().GetAccelerators().Entries();
    ASSERT_EQ(keys.size(), 11u);
    EXPECT_EQ(run->Frame().GetToolTipText(33081), "Make Keyframe (Ctrl+Alt+K)");
    EXPECT_EQ(AcceleratorTable::KeyName(keys[6]), "Num 2");
    // Written back by the table, the file is the same bytes.
    SECShortcutTable table(keys, {});
    ASSERT_TRUE(table.Save((folder / "again.MAC").string()));
    EXPECT_EQ(ReadWholeFile(folder / "again.MAC"), ReadWholeFile(folder / "vesk.MAC"));

    EndDesktop(std::move(run));
    std::string bytes = ReadWholeFile(folder / "vesk.MAC");
    // Changes one byte, the fifth, and leaves the rest of a file that was accepted a moment ago.
    // The refusal can then come only from that byte.
    bytes[4] = 2; // version 2
    WriteWholeFile(folder / "vesk.MAC", bytes);
    run = StartDesktop(ProfilePath());
    // The whole file is refused, not just part of it: the count is that of the built-in table
    // again, and Move has its built-in key back.
    EXPECT_EQ(run->Frame().GetAccelerators().Entries().size(),
              FindAcceleratorResource(104)->size());
    EXPECT_EQ(run->Frame().GetToolTipText(kMoveCommand), "Move (M)");
}

TEST_F(CustomizeSheetTest, TheAppearancePageEditsAWorkingCopyOfTheScheme) {
    WriteWholeFile(folder / "Darker.SCH", "[SCHEME]\r\nColor=0 1 1 1 0 0\r\n");
    WriteWholeFile(folder / "Dark.SCH", "[SCHEME]\r\nColor=0 2 2 2 0 0\r\nColor=1 3 3 3 0 7\r\n");
    {
        IniProfile profile(ProfilePath());
        profile.WriteText("Scheme", "Scheme Name", "dark");
    }
    SECCommandList commands;
    SECShortcutTable table({}, {});
    CCustomizeSheet sheet(&commands, &table, &run->Frame().UserToolList);
    CAppearancePropertyPage& page = sheet.AppearancePage();
    // The sheet is built by hand here and not opened through the command, so the test itself fills
    // the page from the scheme table before showing it.
    page.LoadFromSchemeTable();
    ASSERT_TRUE(sheet.SetActivePage(2));
    sheet.show();
    EXPECT_EQ(ComboTexts(page, kControlSchemes), (QStringList{"Dark", "Darker"}));
    // The profile holds "dark" in lower case, and the page still finds Dark.SCH and shows the name
    // as the file spells it.
    EXPECT_EQ(page.GetItemText(kControlSchemes), "Dark");
    EXPECT_EQ(ComboTexts(page, kControlSchemeItems).size(), 9);
    EXPECT_EQ(ComboTexts(page, kControlSchemeItems)[4], "Objects");

    // Objects has no size to edit; Grid has.
    page.SetCurSel(kControlSchemeItems, kSchemeObjects);
    page.SendNotify(kControlSchemeItems, kNotifySelectionChange);
    for (int id : {kControlSize, kControlSizeUpDown, kControlSizeLabel})
        EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    page.SetCurSel(kControlSchemeItems, kSchemeGrid);
    page.SendNotify(kControlSchemeItems, kNotifySelectionChange);
    for (int id : {kControlSize, kControlSizeUpDown, kControlSizeLabel})
        EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;
    // The size is still the scheme table's 1, although Dark is selected and its file gives 7.
    // Showing the stored name does not load that scheme; only choosing it does.
    EXPECT_EQ(page.GetItemText(kControlSize), "1");

    // Choosing a scheme loads it into the working copy.
    page.SetCurSel(kControlSchemes, 0);
    // Row 0 is Dark. The first number on a Color line picks the item and the last is its size, so
    // "Color=1 3 3 3 0 7" gives the grid size 7.
    page.SendNotify(kControlSchemes, kNotifySelectionChange);
    EXPECT_EQ(page.WorkingCopy()[kSchemeGrid].size, 7);
    EXPECT_EQ(page.GetItemText(kControlSize), "7");
    EXPECT_EQ(page.GetItemText(kControlSchemes), "Dark");

    // Typing a size changes the working copy and clears the scheme.
    auto* size = qobject_cast<QLineEdit*>(page.GetDlgItem(kControlSize));
    size->setFocus();
    // Selecting the old text first makes the typed 4 replace the 7 instead of joining it.
    size->selectAll();
    QTest::keyClicks(size, "4");
    EXPECT_EQ(page.WorkingCopy()[kSchemeGrid].size, 4);
    EXPECT_EQ(page.GetCurSel(kControlSchemes), -1);
    EXPECT_EQ(SchemeItemTable()[kSchemeGrid].size, 1) << "the table waits for OK";

    // Delete without a scheme asks about no name and deletes nothing.
    script.Press(QMessageBox::Yes);
    page.SendNotify(kControlDeleteScheme, kNotifyClicked);
    EXPECT_EQ(script.Shown().back(), "Delete [] scheme?");
    EXPECT_EQ(ComboTexts(page, kControlSchemes).size(), 2);
    EXPECT_TRUE(fs::exists(folder / "Dark.SCH"));
    EXPECT_TRUE(fs::exists(folder / "Darker.SCH"));

    // A name that leaves the folder is refused.
    script.EnterText("../Escaped");
    // Two answers are queued, used in turn: the name for the save dialog, then Ok for the message
    // that refuses it.
    script.Press(QMessageBox::Ok);
    page.SendNotify(kControlSaveScheme, kNotifyClicked);
    EXPECT_EQ(script.Shown().back(), "Invalid scheme name: ../Escaped");
    EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "Escaped.SCH"));

    // Confirming after a change stores nine colours and three sizes and no scheme name.
    sheet.PressOK();
    // Called by hand for the same reason as the loading above. Only now does the scheme table take
    // the 4 that the working copy has held since it was typed.
    page.ApplyToSchemeTable();
    EXPECT_EQ(SchemeItemTable()[kSchemeGrid].size, 4);
    EndDesktop(std::move(run));
    // The name written at the top of the test must be gone from the profile, otherwise the next
    // start would have both a scheme name and separate values to choose from.
    EXPECT_FALSE(Stored("Scheme", "Scheme Name"));
    EXPECT_EQ(Stored("Scheme", "Grid Size"), "4");
    EXPECT_EQ(Stored("Scheme", "Manipulators Size"), "3");
    EXPECT_FALSE(Stored("Scheme", "Objects Size"));
    // With red in the lowest byte, 0xFF0000 is pure blue; the profile stores it as a decimal
    // number, 16711680.
    EXPECT_EQ(Stored("Scheme", "Z-Axis Color"), std::to_string(0xFF0000));
}

TEST_F(CustomizeSheetTest, SavingSchemesListsEachOnceAndASelectedSchemeStoresOnlyItsName) {
    Customize([&](CCustomizeSheet& sheet) {
        sheet.SetActivePage(2);
        CAppearancePropertyPage& page = sheet.AppearancePage();
        // The two names differ only in case and must count as one scheme: the second save adds no
        // row, and the first spelling stays.
        for (const char* name : {"Default", "default"}) {
            script.EnterText(name);
            page.SendNotify(kControlSaveScheme, kNotifyClicked);
        }
        EXPECT_EQ(ComboTexts(page, kControlSchemes), QStringList{"Default"});
        EXPECT_EQ(page.GetItemText(kControlSchemes), "Default");
        sheet.PressOK();
    });
    const std::string text = ReadWholeFile(folder / "Default.SCH");
    // The first 33 characters are the section line, 10 with its line end, and the first Color
    // line, 23 with its own. Item 0 is the background with red 0, green 128 and blue 128.
    EXPECT_EQ(text.substr(0, 33), "[SCHEME]\r\nColor=0 0 128 128 0 0\r\n");
    EndDesktop(std::move(run));
    EXPECT_EQ(Stored("Scheme", "Scheme Name"), "Default");
    EXPECT_FALSE(Stored("Scheme", "Background Color"));
    EXPECT_FALSE(Stored("Scheme", "Grid Size"));
}

TEST_F(CustomizeSheetTest, ThePreviewShowsTheGridTheObjectAndBothPointsInTheirColours) {
    SECCommandList commands;
    SECShortcutTable table({}, {});
    CCustomizeSheet sheet(&commands, &table, &run->Frame().UserToolList);
    CAppearancePropertyPage& page = sheet.AppearancePage();
    page.LoadFromSchemeTable();
    ASSERT_TRUE(sheet.SetActivePage(2));
    sheet.show();
    // Points of size 2 are five pixels wide.
    page.SetCurSel(kControlSchemeItems, kSchemeControlPoints);
    page.SendNotify(kControlSchemeItems, kNotifySelectionChange);
    // Setting the text goes through the page as an edit would, so the size reaches the preview
    // without a notification sent from here.
    page.SetItemText(kControlSize, "2");
    QWidget* preview = page.GetDlgItem(kControlPreview);
    const QImage picture = preview->grab().toImage();
    const int w = picture.width(), h = picture.height();
    ASSERT_GT(w, 60);
    ASSERT_GT(h, 60);
    const SchemeItem* items = page.WorkingCopy();
    // The first two samples share row 13, so only the grid's vertical line at x = 40 tells them
    // apart; the third lies on the horizontal line at y = 60.
    EXPECT_EQ(picture.pixelColor(10, 13), SchemeQColor(items[kSchemeBackground].colour));
    EXPECT_EQ(picture.pixelColor(40, 13), SchemeQColor(items[kSchemeGrid].colour));
    EXPECT_EQ(picture.pixelColor(13, 60), SchemeQColor(items[kSchemeGrid].colour));
    // The object's line runs from (20, 20) to (w - 20, h - 20); off the grid at its middle.
    const int mx = 20 + (w - 40) * 3 / 10, my = 20 + (h - 40) * 3 / 10;
    // The sample lies three tenths of the way along the line. In a picture 200 by 120, mx is 20 +
    // 160 * 3 / 10 = 68 and my is 20 + 80 * 3 / 10 = 44, neither a multiple of 20, so no grid line
    // crosses there. One pixel up or down is allowed for rounding in the drawing.
    bool onLine = false;
    for (int dy = -1; dy <= 1; ++dy)
        onLine =
            onLine || picture.pixelColor(mx, my + dy) == SchemeQColor(items[kSchemeObjects].colour);
    EXPECT_TRUE(onLine);
    // The offsets run across the object's line, not along it: (18, 22), (20, 20) and (22, 18) for
    // the first point. They reach two opposite corners of the five-pixel square, so a smaller
    // point fails.
    for (int d : {-2, 0, 2}) {
        EXPECT_EQ(picture.pixelColor(20 + d, 20 - d),
                  SchemeQColor(items[kSchemeControlPoints].colour));
        EXPECT_EQ(picture.pixelColor(w - 20 + d, h - 20 - d),
                  SchemeQColor(items[kSchemeSelectedControlPoints].colour));
    }
    // One step further, at (23, 17), must be outside the point, which rules out a larger one.
    EXPECT_NE(picture.pixelColor(20 + 3, 20 - 3), SchemeQColor(items[kSchemeControlPoints].colour));
    sheet.PressCancel();
}

TEST_F(CustomizeSheetTest, ABlackNightSchemeRedrawsEveryOpenViewAndComesBackAtTheNextStart) {
    CVeskDoc document;
    std::vector<std::unique_ptr<BackgroundView>> views;
    for (int i = 0; i < 2; ++i) {
        views.push_back(std::make_unique<BackgroundView>());
        views.back()->CreateViewWindow(nullptr);
        views.back()->GetViewWindow()->resize(120, 80);
        views.back()->GetViewWindow()->show();
        document.AddView(views.back().get());
    }
    // The views are reached through the list of open documents, so the document has to be in it
    // before the sheet is confirmed.
    GetOpenDocuments().Add(&document);
    for (auto& view : views)
        view->DrawNow();
    const QColor teal(0, 128, 128);
    // Fixes the starting colour, so that the black found later is known to be a change.
    ASSERT_EQ(views[0]->GetViewWindow()->Surface().pixelColor(60, 40), teal);

    Customize([&](CCustomizeSheet& sheet) {
        sheet.SetActivePage(2);
        CAppearancePropertyPage& page = sheet.AppearancePage();
        page.SetCurSel(kControlSchemeItems, kSchemeBackground);
        page.SendNotify(kControlSchemeItems, kNotifySelectionChange);
        page.SetWellColor(kControlColorWell, 0x000000);
        // The item is chosen first, because the colour from the well goes to whichever item is
        // selected.
        page.SendNotify(kControlColorWell, kNotifyWellColor);
        script.EnterText("Night");
        page.SendNotify(kControlSaveScheme, kNotifyClicked);
        sheet.PressOK();
    });
    // Nothing here draws the views after the sheet closes, so black pixels prove that OK itself
    // redrew both of them.
    for (auto& view : views)
        EXPECT_EQ(view->GetViewWindow()->Surface().pixelColor(60, 40), QColor(0, 0, 0));
    // The document is a local, so it leaves the program's list before its views are destroyed and
    // before it goes out of scope itself.
    GetOpenDocuments().Remove(&document);
    views.clear();
    ASSERT_TRUE(fs::exists(folder / "Night.SCH"));
    EXPECT_EQ(Stored("Scheme", "Scheme Name"), "Night");

    Restart();
    // The new program has loaded the scheme by its stored name: the background is black while the
    // grid keeps its light grey, 192 in each channel.
    EXPECT_EQ(SchemeItemTable()[kSchemeBackground].colour, 0u);
    EXPECT_EQ(SchemeItemTable()[kSchemeGrid].colour, 0xC0C0C0u);
}

} // namespace

// The Libraries bar in the whole application off screen: tabs made from the profile, the view
// modes and the Details columns, the library windows' entries, drops, menus and drags, the
// Libraries dialog, and a library that comes back after a restart.
#include "DesktopRun.h"
#include "ModalScript.h"
#include "TestSupport.h"

#include "app/FileThumbnail.h"
#include "app/LibraryFile.h"
#include "app/Project.h"
#include "framework/CMenu.h"
#include "framework/IniProfile.h"
#include "model/ObjectCacheContainer.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/library/CLibrariesDialog.h"
#include "shell/library/CLibraryBar.h"
#include "shell/library/CLibraryTab.h"
#include "shell/library/CLibraryWnd.h"
#include "shell/library/LibraryIcons.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"
#include "shell/project/DragCursor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A document of the tests showing one view.
class LibraryTestDoc : public CVeskDoc {};

// A view that takes model files dropped from a library and records where.
class LibraryTestDropView : public CVeskView {
public:
    LibraryTestDropView() : CVeskView(new ModelRenderInfo) {}
    // The double takes a path by its extension alone, so the drag test can offer it Box.mdl
    // without that file being opened here.
    bool CanDropFile(const String& path) override { return path.GetExtension().Equals("mdl"); }
    // Keeps only the latest drop. The test compares the point with the centre of the view's
    // widget, so x and y are expected in the view's own coordinates, not the screen's.
    void DropFile(const String& path, int x, int y) override {
        dropped = path.CStr();
        point = QPoint(x, y);
    }
    // Stays empty until DropFile runs, so a drop that never arrives fails the comparison with the
    // expected path.
    std::string dropped;
    QPoint point;
};

// A project object kept in a file of its own.
class LibraryTestObject : public VeskObject {
public:
    // Clearing Embedded is what lets a library window accept the object. The drag test sets the
    // flag again on its own instance to get the refusal.
    LibraryTestObject() { ClearFlags(ObjectFlags::Embedded); }
    int GetTypeId() const override { return 0; }
};

// What an entry menu showed.
struct LibraryMenuSeen {
    // Stays 0 when a click brings up no menu, which is how the click on empty space is checked.
    int opened = 0;
    // If several items were bold, the last one in menu order would be kept.
    QString boldItem;
    QStringList greyed;
};

// Runs the whole desktop program against a profile and library files in a scratch folder. A test
// writes its files and calls StoreLibraries before Start, because the tabs are made from the
// profile while the program starts. End followed by a second Start is a restart on the same
// profile.
class LibraryBarTest : public ::testing::Test {
protected:
    // The popup runner goes first because it is set globally and would outlive the test. The check
    // on run covers a test that never started the program, or that stopped after End.
    void TearDown() override {
        CMenu::SetPopupRunner(nullptr);
        if (run)
            End();
    }
    // The path is the same for the whole test, so a second Start reads what the first run stored.
    QString ProfilePath() const {
        return QString::fromStdString((scratch / "profile.ini").string());
    }
    // The profile's "Libraries" section before the program starts.
    void StoreLibraries(const std::vector<std::string>& paths,
                        std::function<void(IniProfile&)> more = {}) {
        IniProfile profile(ProfilePath());
        // The count covers every name passed in, empty ones and names of missing files included.
        // The entries are numbered from 1, so paths[0] becomes "Library #1:File Name".
        profile.WriteInteger("Libraries", "Number of Libraries", static_cast<int>(paths.size()));
        for (std::size_t n = 0; n < paths.size(); ++n)
            profile.WriteText("Libraries", "Library #" + std::to_string(n + 1) + ":File Name",
                              paths[n]);
        // Runs after the library entries and before the flush, so a test can add values such as
        // the view mode to the same section.
        if (more)
            more(profile);
        // The program opens the file by its path in Start, so the values have to be on disk by
        // then.
        profile.Flush();
    }
    // Library files lie in scratch/libs. An entry written as "../parts/Two.mdl" therefore means
    // scratch/parts/Two.mdl, and the tests lay out their folders to match.
    fs::path Library(const std::string& name, const std::string& text) {
        fs::create_directories(scratch / "libs");
        const fs::path path = scratch / "libs" / name;
        WriteWholeFile(path, text);
        return path;
    }
    // Must follow StoreLibraries. The fixed window size and the turn of the event loop give the
    // lists a layout before a test measures rows or clicks on them.
    void Start() {
        run = StartDesktop(ProfilePath());
        run->Frame().resize(1280, 800);
        run->Frame().show();
        QCoreApplication::processEvents();
        bar = GetLibraryBar();
        ASSERT_TRUE(bar);
    }
    // Closes the program in the middle of a test as well as at its end. The bar pointer is cleared
    // because it belongs to the run that is handed over here.
    void End() {
        // Set before the documents are closed, so that a question raised by closing gets its
        // answer and does not wait for a user.
        run->host.SetAnswerNoToEverything(true);
        CloseAllDocuments();
        EndDesktop(std::move(run));
        bar = nullptr;
    }
    // Reads the running program's profile, not the file on disk. An entry that was never written
    // gives an empty optional, which the tests use to tell "not stored" from a stored 0.
    std::optional<std::int32_t> Stored(const char* entry) {
        return Profile().ReadInteger("Libraries", entry);
    }
    // The index counts tabs, not stored libraries. A library whose file is missing has a window in
    // LibraryWindows but no tab, so the two numberings can differ.
    CLibraryWnd* Window(int tab) { return bar->GetTabWindow().GetTabWindow(tab); }
    QWidget* ListViewport(CLibraryWnd* window) { return window->ItemView()->viewport(); }
    // GetItemRect answers in the window's coordinates while the mouse events go to the list's
    // viewport, so the centre is converted between the two.
    QPoint RowCentre(CLibraryWnd* window, int row) {
        return ListViewport(window)->mapFrom(window, window->GetItemRect(row).center());
    }
    // Files dropped from the desktop onto the window: the window takes the drag of local
    // files, then the drop's names.
    void DropFiles(CLibraryWnd* window, const std::vector<fs::path>& files) {
        QMimeData data;
        QList<QUrl> urls;
        std::vector<std::string> names;
        for (const fs::path& file : files) {
            urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
            names.push_back(file.string());
        }
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Only the drag's entry goes through Qt. The drop itself is the direct call to OnDropFiles
        // below, with the same files as plain path names.
        QCoreApplication::sendEvent(ListViewport(window), &enter);
        EXPECT_TRUE(enter.isAccepted());
        window->OnDropFiles(names);
    }
    // Clicks and answers the entry menu in one step. With choose left at 0 the menu closes without
    // a choice, and otherwise the action with that command is picked. The result tells what the
    // menu showed.
    LibraryMenuSeen ClickForMenu(CLibraryWnd* window, QPoint point, Qt::MouseButton button,
                                 int choose = 0) {
        LibraryMenuSeen seen;
        // Stands in for the menu's own blocking popup. It refers to this function's locals, so it
        // must be removed again before the function returns.
        CMenu::SetPopupRunner([&](QMenu& menu, QPoint) -> QAction* {
            ++seen.opened;
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                if (action->font().bold())
                    seen.boldItem = action->text();
                if (!action->isEnabled())
                    seen.greyed << action->text();
                // A greyed action is returned as well when it is the one asked for, so a test can
                // try to choose an item that is disabled.
                if (choose != 0 && CMenu::CommandOf(action) == choose)
                    chosen = action;
            }
            return chosen;
        });
        // The click is delivered before this call returns, and the runner with it, so the record
        // is complete afterwards.
        QTest::mouseClick(ListViewport(window), button, Qt::NoModifier, point);
        CMenu::SetPopupRunner(nullptr);
        return seen;
    }
    std::vector<std::string> EntryTexts(CLibraryWnd* window, int column = 0) {
        std::vector<std::string> texts;
        for (int row = 0; row < window->GetItemCount(); ++row)
            texts.push_back(window->GetItemText(row, column));
        return texts;
    }
    // Puts the file's time an hour back. A write that follows at once then changes the time
    // visibly, even where the file system keeps coarse times, and an untouched file keeps the old
    // one.
    void AgeFile(const fs::path& path) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - 1h);
    }

    // Declared before run and so destroyed after it: the folder with the profile and the libraries
    // is still there while a run is taken down.
    ScratchFolder scratch;
    // Null before Start and after End, which TearDown relies on.
    std::unique_ptr<DesktopRun> run;
    // Not owned. It is valid between Start and End only, and a restart gives another bar.
    CLibraryBar* bar = nullptr;
};

} // namespace

// StoreLibraries is not called here, so the program starts without any library entries and has to
// store its default view mode, 105, by itself.
TEST_F(LibraryBarTest, WithoutLibrariesTheTabWindowIsEmptyAndViewModesAreStillStored) {
    Start();
    EXPECT_EQ(bar->GetTabWindow().GetTabCount(), 0);
    EXPECT_TRUE(bar->LibraryWindows().empty());
    EXPECT_EQ(Stored("View Mode"), 105);
    bar->OnViewMode(108);
    EXPECT_EQ(Stored("View Mode"), 108);
    // Mode 108 is Details, so this change leaves Details, the moment at which column widths are
    // stored when there is a window to take them from.
    bar->OnViewMode(107);
    EXPECT_EQ(Stored("View Mode"), 107);
    // No window: leaving Details wrote no widths.
    EXPECT_FALSE(Stored("Name Column Width"));
}

TEST_F(LibraryBarTest, TabsComeFromTheNamedFilesThatExist) {
    const fs::path first = Library("First.lbr", "Description=Models\r\n");
    const fs::path third = Library("Third.lbr", "Description=Moves\r\n");
    const fs::path missing = scratch / "libs" / "Missing.lbr";
    // Of the four stored names the empty one gets neither window nor tab, and the missing file
    // gets a window only. That makes three windows and two tabs.
    StoreLibraries({first.string(), "", third.string(), missing.string()}, [](IniProfile& profile) {
        // The selected library is a tab index from 0. With the empty name skipped, 1 means the tab
        // of Third.lbr, although that file is the third name stored.
        profile.WriteInteger("Libraries", "Selected Library", 1);
        profile.WriteInteger("Libraries", "View Mode", 104);
    });
    Start();
    CLibraryTab& tabs = bar->GetTabWindow();
    ASSERT_EQ(tabs.GetTabCount(), 2);
    EXPECT_EQ(tabs.GetTabLabel(0), "Models");
    EXPECT_EQ(tabs.GetTabLabel(1), "Moves");
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    // The missing library keeps a window without a list, for the dialog.
    ASSERT_EQ(bar->LibraryWindows().size(), 3u);
    // The windows keep the order of the stored names without the empty one, so the missing library
    // is the last of the three.
    EXPECT_FALSE(bar->LibraryWindows()[2]->IsCreated());
    EXPECT_STREQ(bar->LibraryWindows()[2]->fileName.CStr(), missing.c_str());
    // A mode of 104 is large icons, written back at once.
    EXPECT_EQ(bar->GetViewMode(), 105);
    EXPECT_EQ(Stored("View Mode"), 105);
    EXPECT_EQ(Window(0)->GetView(), CListCtrl::kIconView);
    // The first run has to be over before the profile is written anew, since the second part
    // checks another start from the same file.
    End();

    // A selected tab out of range leaves the first active; 110 is large icons too.
    StoreLibraries({first.string(), third.string()}, [](IniProfile& profile) {
        profile.WriteInteger("Libraries", "Selected Library", -1);
        profile.WriteInteger("Libraries", "View Mode", 110);
    });
    Start();
    EXPECT_EQ(bar->GetTabWindow().GetActiveTab(), 0);
    EXPECT_EQ(Stored("View Mode"), 105);
}

// Follows the widths through a whole round: the defaults on entering Details, storage on leaving
// it, and the stored values on coming back.
TEST_F(LibraryBarTest, DetailsColumnsAreStoredWhenDetailsIsLeft) {
    StoreLibraries({Library("A.lbr", "Description=A\r\n").string()});
    Start();
    bar->OnViewMode(108);
    CLibraryWnd* window = Window(0);
    EXPECT_EQ(window->GetView(), CListCtrl::kReportView);
    ASSERT_EQ(window->GetColumnCount(), 3);
    EXPECT_EQ(window->GetColumnHeading(0), "Name");
    EXPECT_EQ(window->GetColumnHeading(1), "Size");
    EXPECT_EQ(window->GetColumnHeading(2), "Modified");
    EXPECT_EQ(window->GetColumnWidth(0), 150);
    EXPECT_EQ(window->GetColumnWidth(1), 75);
    EXPECT_EQ(window->GetColumnWidth(2), 100);
    // All three widths differ from the defaults of 150, 75 and 100, so the values stored below can
    // only come from the columns themselves.
    window->SetColumnWidth(0, 160);
    window->SetColumnWidth(1, 80);
    window->SetColumnWidth(2, 90);
    bar->OnViewMode(107);
    EXPECT_EQ(window->GetView(), CListCtrl::kListView);
    EXPECT_EQ(Stored("Name Column Width"), 160);
    EXPECT_EQ(Stored("Size Column Width"), 80);
    EXPECT_EQ(Stored("Modified Column Width"), 90);
    // From List to Details nothing is stored; the stored widths come back.
    Profile().WriteInteger("Libraries", "Size Column Width", 0x10000 + 70);
    bar->OnViewMode(108);
    EXPECT_EQ(Stored("Name Column Width"), 160);
    // The stored value is 65536 + 70 = 65606, and the column comes back 70 wide: only the low 16
    // bits are taken as the width.
    EXPECT_EQ(window->GetColumnWidth(1), 70);

    // The bar's menu marks exactly the current mode.
    QMenu menu;
    bar->ExtendContextMenu(menu);
    QStringList checked;
    for (QAction* action : menu.actions())
        if (action->isChecked())
            checked << action->text();
    EXPECT_EQ(checked, QStringList{"Details"});
    // Triggering the action goes through the menu's own connection to the bar, as a user's pick
    // does, and not through a direct call of OnViewMode. Small Icons is mode 106.
    for (QAction* action : menu.actions())
        if (action->text() == "Small Icons")
            action->trigger();
    EXPECT_EQ(bar->GetViewMode(), 106);
    EXPECT_EQ(window->GetView(), CListCtrl::kSmallIconView);
}

// A library of thousands of entries reads the thumbnails of the rows it shows, not of every
// entry: a row scrolled into view, or whose image is asked for, gets its own then.
TEST_F(LibraryBarTest, ALargeLibraryReadsTheThumbnailsOfTheRowsItShowsOnly) {
    // Far more entries than a window of 1280 by 800 can show, so reading all of them is clearly
    // told apart from reading the visible rows.
    constexpr int kEntries = 2000;
    const fs::path models = scratch / "many";
    fs::create_directories(models);
    fs::copy_file(TestDataPath("app/library/Icon.mdl"), models / "Icon.mdl");
    std::string text = "Description=Many\r\n";
    for (int i = 0; i < kEntries; ++i) {
        const std::string name = "Model" + std::to_string(i) + ".mdl";
        // Hard links give every entry a path of its own without 2000 copies of the data. It also
        // means that every entry has the same thumbnail, so one expected image serves for any row.
        fs::create_hard_link(models / "Icon.mdl", models / name);
        text += "Object=../many/" + name + "\r\n";
    }
    StoreLibraries({Library("Many.lbr", text).string()});
    Start();
    CLibraryWnd* window = Window(0);
    ASSERT_EQ(window->GetItemCount(), kEntries);
    // The image list grows as thumbnails are read, so its count tells how many files were read so
    // far. After the start it must be above 0 and below 500.
    const int read = window->LargeImages().GetImageCount();
    EXPECT_GT(read, 0);
    EXPECT_LT(read, kEntries / 4);
    std::uint8_t colors[kThumbnailColorBytes];
    std::uint8_t mask[kThumbnailMaskBytes];
    // The expected picture is read directly from the model file, apart from the window's own image
    // list.
    ASSERT_TRUE(ReadFileThumbnail((models / "Icon.mdl").c_str(), 32, colors, mask));
    const QImage thumbnail = ThumbnailIcon(colors, mask);
    EXPECT_EQ(window->LargeImages().GetImage(window->GetItemImage(0)), thumbnail);

    window->ItemView()->scrollToBottom();
    // The newly visible rows ask for their images when they are painted, which needs a turn of the
    // event loop.
    QCoreApplication::processEvents();
    const int afterScroll = window->LargeImages().GetImageCount();
    EXPECT_GT(afterScroll, read);
    EXPECT_LT(afterScroll, kEntries / 2);
    // Row 1000 was shown neither at the top nor at the bottom of the list. Asking for its image
    // index has to read its thumbnail there and then, which adds exactly the one image counted
    // next.
    EXPECT_EQ(window->LargeImages().GetImage(window->GetItemImage(kEntries / 2)), thumbnail);
    EXPECT_EQ(window->LargeImages().GetImageCount(), afterScroll + 1);
}

// Large Icons, at a start and after an entry is added: each row is as tall as its picture with
// its name below, so that neither is cut, though the pictures are read only once shown.
TEST_F(LibraryBarTest, LargeIconsRowsHoldTheirWholePictureAndName) {
    fs::copy_file(TestDataPath("app/library/Icon.mdl"), scratch / "Icon.mdl");
    fs::copy_file(ExamplePath("Marble.mat"), scratch / "Marble.mat");
    StoreLibraries({Library("Kit.lbr", "Description=Kit\r\nObject=../Icon.mdl\r\n").string()});
    Start();
    CLibraryWnd* window = Window(0);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->GetView(), CListCtrl::kIconView);
    // The 2 means that the file was added as a new entry.
    EXPECT_EQ(window->AddFile((scratch / "Marble.mat").c_str()), 2);
    QCoreApplication::processEvents();
    // The picture is 32 pixels high and one line of text stands below it, so a shorter row would
    // cut one of the two.
    const int tallest = 32 + window->ItemView()->fontMetrics().height();
    for (int row = 0; row < window->GetItemCount(); ++row) {
        const QRect rect = window->GetItemRect(row);
        EXPECT_GE(rect.height(), tallest) << row;
        EXPECT_GE(rect.width(), 32) << row;
        // The row lies in the window, where a click on its picture finds it.
        EXPECT_TRUE(window->rect().contains(rect)) << row;
        // The point is centred across the row and 16 pixels below its top, the middle of a 32
        // pixel picture at the row's upper edge.
        EXPECT_EQ(window->HitTest(rect.topLeft() + QPoint(rect.width() / 2, 16)), row);
    }
}

TEST_F(LibraryBarTest, EntriesAreAddedDroppedRemovedAndWrittenAtOnce) {
    const fs::path library = Library("Kit.lbr", "Description=Kit\r\n");
    const fs::path robot = scratch / "parts" / "ROBOT.mdl";
    fs::create_directories(robot.parent_path());
    WriteWholeFile(robot, "");
    WriteWholeFile(scratch / "parts" / "Two.mdl", std::string(2048, 'x'));
    WriteWholeFile(scratch / "parts" / "Three.mat", std::string(5000, 'x'));
    WriteWholeFile(scratch / "parts" / "notes.txt", "text");
    StoreLibraries({library.string()});
    Start();
    CLibraryWnd* window = Window(0);
    ASSERT_TRUE(window);

    // AddFile answers 2 for a new entry, 1 for a file that is already listed and 0 for a kind of
    // file a library does not take. The second call names the same file in other letter case and
    // adds no second row.
    EXPECT_EQ(window->AddFile(robot.c_str()), 2);
    EXPECT_EQ(window->AddFile((scratch / "parts" / "robot.MDL").c_str()), 1);
    EXPECT_EQ(window->AddFile((scratch / "parts" / "notes.txt").c_str()), 0);
    // The direct calls of AddFile are followed by a save of their own. The drops and the Delete
    // key further down are checked without one.
    window->SaveLibraryFile();
    const std::string oneEntry = ReadWholeFile(library);
    // Entries are written relative to the library file's folder, with forward slashes and CRLF
    // line ends.
    EXPECT_EQ(oneEntry, "Description=Kit\r\nObject=../parts/ROBOT.mdl\r\n");

    // A text file is passed over; the library is written all the same.
    AgeFile(library);
    const auto before = fs::last_write_time(library);
    DropFiles(window, {scratch / "parts" / "notes.txt"});
    EXPECT_EQ(ReadWholeFile(library), oneEntry);
    // The text is the same as before, so only the file's time can show that the drop wrote it.
    EXPECT_NE(fs::last_write_time(library), before);

    DropFiles(window, {scratch / "parts" / "Two.mdl", scratch / "parts" / "Three.mat"});
    EXPECT_EQ(EntryTexts(window), (std::vector<std::string>{"ROBOT", "Two", "Three"}));
    EXPECT_EQ(ReadWholeFile(library), oneEntry + "Object=../parts/Two.mdl\r\n"
                                                 "Object=../parts/Three.mat\r\n");
    bar->OnViewMode(108);
    // The size shown is the whole kilobytes plus one: 0 bytes give 1KB, 2048 give 2 + 1 = 3KB, and
    // 5000 give 4 + 1 = 5KB. Rounding up would have made the second one 2KB.
    EXPECT_EQ(EntryTexts(window, 1), (std::vector<std::string>{"1KB", "3KB", "5KB"}));

    // Delete removes the selected second entry; Details then shows the third on row 2.
    bar->OnViewMode(105);
    window->SelectAndFocus(1);
    EXPECT_EQ(window->GetNextSelectedItem(), 1);
    QTest::keyClick(window->ItemView(), Qt::Key_Delete);
    EXPECT_EQ(EntryTexts(window), (std::vector<std::string>{"ROBOT", "Three"}));
    // The entry of Three.mat was on row 2. Its stored row has to move up with the list, or Details
    // would fill in the texts of the wrong line.
    EXPECT_EQ(window->Entries()[1]->row, 1);
    bar->OnViewMode(108);
    EXPECT_EQ(window->GetItemText(1, 1), "5KB");
    EXPECT_FALSE(window->GetItemText(1, 2).empty());
    EXPECT_EQ(ReadWholeFile(library), oneEntry + "Object=../parts/Three.mat\r\n");

    // Remove with nothing selected beeps and leaves the file alone.
    window->ItemView()->clearSelection();
    AgeFile(library);
    const auto untouched = fs::last_write_time(library);
    const int beeps = run->host.Beeps();
    // Called directly because nothing is selected. It must beep once and return before the library
    // is written, which the aged file time below proves.
    window->OnRemoveFromLibrary();
    EXPECT_EQ(run->host.Beeps(), beeps + 1);
    EXPECT_EQ(fs::last_write_time(library), untouched);
    EXPECT_EQ(window->GetItemCount(), 2);
}

// One entry names a file that exists and the other a file that does not, so the same menu is seen
// with Insert Into Project enabled and greyed.
TEST_F(LibraryBarTest, EntryMenusAndInsertIntoProject) {
    const fs::path box = scratch / "Box.mdl";
    fs::copy_file(ExamplePath("Box.mdl"), box);
    const fs::path library =
        Library("Menu.lbr", "Description=Menu\r\nObject=../Box.mdl\r\nObject=../Gone.mdl\r\n");
    StoreLibraries({library.string()});
    Start();
    CLibraryWnd* window = Window(0);
    // An entry whose file is gone still gets its row, so the user can see it and remove it.
    ASSERT_EQ(window->GetItemCount(), 2);
    // The missing file shows the missing model icon.
    EXPECT_EQ(window->LargeImages().GetImage(window->GetItemImage(1)), LibraryIcon(410));
    // Box.mdl shows the model document icon, not a thumbnail of its own.
    EXPECT_EQ(window->LargeImages().GetImage(window->GetItemImage(0)), LibraryIcon(107));

    // A right click on empty space opens nothing; Alt with the left button opens the entry's.
    const QPoint empty = ListViewport(window)->rect().bottomRight() - QPoint(3, 3);
    EXPECT_EQ(ClickForMenu(window, empty, Qt::RightButton).opened, 0);
    run->host.ScriptKeyState(false, false, true, true, false);
    LibraryMenuSeen missing =
        ClickForMenu(window, RowCentre(window, 1), Qt::LeftButton, kCommandInsertIntoProject);
    // The scripted keys stay in force until they are changed, and the right clicks that follow
    // must come without Alt.
    run->host.ScriptKeyState(false, false, false, false, false);
    EXPECT_EQ(missing.opened, 1);
    EXPECT_EQ(missing.boldItem, "Insert Into Project");
    EXPECT_EQ(missing.greyed, QStringList{"Insert Into Project"});
    // The click selects the entry under the mouse before its menu opens, so the menu's commands
    // act on that entry.
    EXPECT_TRUE(window->IsSelected(1));

    // Insert opens the file by its kind: the model joins the project.
    LibraryMenuSeen present =
        ClickForMenu(window, RowCentre(window, 0), Qt::RightButton, kCommandInsertIntoProject);
    EXPECT_TRUE(present.greyed.isEmpty());
    // Checked only now: choosing the greyed item for the missing file asked nothing of the
    // project, and this insert needs one to hold the model.
    ASSERT_TRUE(GetCurrentProject());
    EXPECT_TRUE(GetCurrentProject()->GetObjectsFolder()->FindChildByTitle("Box", 14));
    // Remove From Library from the menu.
    ClickForMenu(window, RowCentre(window, 1), Qt::RightButton, kCommandRemove);
    // The menu was opened on row 1, so the line of Gone.mdl leaves the file and that of Box.mdl
    // stays.
    EXPECT_EQ(ReadWholeFile(library), "Description=Menu\r\nObject=../Box.mdl\r\n");
}

TEST_F(LibraryBarTest, ReadOnlyAndUnwritableLibraryFilesKeepTheirEntriesInTheWindow) {
    const fs::path locked = Library("Locked.lbr", "Description=Locked\r\n");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directories(scratch / "shelf");
    const fs::path shelf = scratch / "shelf" / "Shelf.lbr";
    WriteWholeFile(shelf, "Description=Shelf\r\n");
    const fs::path model = scratch / "Box.mdl";
    fs::copy_file(ExamplePath("Box.mdl"), model);
    StoreLibraries({locked.string(), shelf.string()});
    Start();

    CLibraryWnd* lockedWindow = Window(0);
    DropFiles(lockedWindow, {model});
    // The entry appears in the window although the file cannot take it, so window and file differ
    // from here on.
    EXPECT_EQ(lockedWindow->GetItemCount(), 1);
    EXPECT_EQ(ReadWholeFile(locked), "Description=Locked\r\n");
    LibraryTestObject object;
    // The same object is offered to both windows, so the different answers come from the library
    // files: a read-only library refuses project objects.
    EXPECT_EQ(lockedWindow->CanAcceptObject(&object), 0);
    EXPECT_EQ(Window(1)->CanAcceptObject(&object), 1);

    // The shelf's folder became a plain file: the write fails, says so, and the entry stays.
    fs::remove_all(scratch / "shelf");
    // With a plain file under the folder's name, shelf/Shelf.lbr can be neither opened nor
    // created, so the write is certain to fail.
    WriteWholeFile(scratch / "shelf", "not a folder");
    // The failed write shows a message, which needs an answer before DropFiles can return.
    run->host.SetAnswerNoToEverything(true);
    CLibraryWnd* shelfWindow = Window(1);
    DropFiles(shelfWindow, {model});
    EXPECT_EQ(shelfWindow->GetItemCount(), 1);
    const std::vector<std::string> shown = run->host.MessagesShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Unable to write " + shelf.string() + ".");
    EXPECT_EQ(ReadWholeFile(scratch / "shelf"), "not a folder");
}

TEST_F(LibraryBarTest, ProjectObjectsDraggedInAndEntriesDraggedOutComeBackAfterARestart) {
    const fs::path studio = scratch / "studio";
    // The project is copied with the files beside it, so the test opens its own copies and the
    // library's relative paths stay inside the scratch folder.
    fs::create_directories(studio);
    for (const fs::directory_entry& example :
         fs::directory_iterator(ExamplePath("Studio.prj").parent_path()))
        if (example.is_regular_file())
            fs::copy_file(example.path(), studio / example.path().filename());
    fs::copy_file(TestDataPath("app/library/Icon.mdl"), studio / "Icon.mdl");
    const fs::path library = Library("Studio.lbr", "Description=Studio\r\n");
    StoreLibraries({library.string()});
    Start();
    run->app->OpenDocumentFile((studio / "Studio.prj").string());
    run->app->OpenDocumentFile((studio / "Icon.mdl").string());
    Project* project = GetCurrentProject();
    ASSERT_TRUE(project);
    VeskObject* box = project->FindInTreeByTitle("Box", 0);
    VeskObject* icon = project->FindInTreeByTitle("Icon", 0);
    ASSERT_TRUE(box && icon);
    // The constructor leaves this object unembedded, so the flag is set here. An embedded object
    // has no file of its own that a library entry could name.
    auto* embedded = new LibraryTestObject;
    embedded->SetName("Inside");
    embedded->SetFlags(ObjectFlags::Embedded);
    project->GetObjectsFolder()->AppendChild(embedded);
    // The object needs an item in the tree, because treeDrag finds the place to press through it.
    embedded->AddToProjectTree(false);

    CVeskTree* tree = GetProjectTree();
    CLibraryWnd* window = Window(0);
    QWidget* treePort = tree->viewport();
    // Drags an object's tree item over the library list and returns the cursor kind seen there.
    // With drop false the mouse goes back to its start before it is released, so the list receives
    // nothing.
    auto treeDrag = [&](VeskObject* object, bool drop) {
        const QPoint start = tree->visualItemRect(tree->WidgetItem(object->GetTreeItem())).center();
        QTest::mousePress(treePort, Qt::LeftButton, Qt::NoModifier, start);
        // The mouse has to travel farther than the platform's start distance before a press counts
        // as a drag, hence the 2 pixels more.
        QTest::mouseMove(treePort, start + QPoint(QApplication::startDragDistance() + 2, 0));
        // The list's centre is expressed in the tree viewport's coordinates. All events go to the
        // tree, since the widget that took the press keeps receiving the mouse until the release.
        const QPoint target = treePort->mapFromGlobal(
            ListViewport(window)->mapToGlobal(ListViewport(window)->rect().center()));
        QTest::mouseMove(treePort, target);
        // Read before the release, which ends the drag.
        const int kind = GetDragCursorKind();
        QTest::mouseRelease(treePort, Qt::LeftButton, Qt::NoModifier, drop ? target : start);
        return kind;
    };
    EXPECT_EQ(treeDrag(embedded, false), kDragCursorNoDrop);
    EXPECT_EQ(treeDrag(box, true), kDragCursorArrow);
    EXPECT_EQ(treeDrag(icon, true), kDragCursorArrow);
    ASSERT_EQ(EntryTexts(window), (std::vector<std::string>{"Box", "Icon"}));
    EXPECT_EQ(ReadWholeFile(library), "Description=Studio\r\nObject=../studio/Box.mdl\r\n"
                                      "Object=../studio/Icon.mdl\r\n");
    // The fixture shows its own thumbnail, the box the model document icon.
    std::uint8_t colors[kThumbnailColorBytes];
    std::uint8_t mask[kThumbnailMaskBytes];
    ASSERT_TRUE(ReadFileThumbnail((studio / "Icon.mdl").c_str(), 32, colors, mask));
    EXPECT_EQ(window->LargeImages().GetImage(window->GetItemImage(1)), ThumbnailIcon(colors, mask));
    EXPECT_EQ(window->LargeImages().GetImage(window->GetItemImage(0)), LibraryIcon(107));

    // An entry dragged onto a view that takes model files.
    auto* document = new LibraryTestDoc;
    GetOpenDocuments().Add(document);
    auto* view = new LibraryTestDropView;
    document->AddView(view);
    auto* frame = new CChildFrame;
    // The view needs a frame that is shown and laid out, because the drop point is found through
    // the view's place on the screen.
    frame->CreateView(view);
    run->Frame().AddChildFrame(frame);
    frame->show();
    QCoreApplication::processEvents();
    QWidget* port = ListViewport(window);
    const QPoint start = RowCentre(window, 0);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(port, start + QPoint(QApplication::startDragDistance() + 2, 0));
    // The dragged entry is set once the start distance is passed and is null again after the
    // release, as checked below.
    ASSERT_TRUE(window->DragEntry());
    EXPECT_EQ(GetDragCursorKind(), kDragCursorArrow);
    const QPoint client = view->GetWidget()->rect().center();
    // As in the tree drag, the list's viewport gets the events, so the view's centre is converted
    // to the screen and from there to the list.
    const QPoint over = port->mapFromGlobal(view->GetWidget()->mapToGlobal(client));
    QTest::mouseMove(port, over);
    EXPECT_EQ(GetDragCursorKind(), kDragCursorArrow);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, over);
    EXPECT_FALSE(window->DragEntry());
    EXPECT_EQ(view->dropped, (studio / "Box.mdl").string());
    EXPECT_EQ(view->point, client);
    // Released anywhere else, the drag beeps.
    const int beeps = run->host.Beeps();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(port, start + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier,
                        start + QPoint(QApplication::startDragDistance() + 2, 0));
    EXPECT_EQ(run->host.Beeps(), beeps + 1);

    // Nothing is written to the profile in between. The tab must come back from what the first run
    // stored, and its entries from the library file written by the drops.
    End();
    Start();
    ASSERT_EQ(bar->GetTabWindow().GetTabCount(), 1);
    EXPECT_EQ(bar->GetTabWindow().GetTabLabel(0), "Studio");
    EXPECT_EQ(EntryTexts(Window(0)), (std::vector<std::string>{"Box", "Icon"}));
}

// The bar shows no tips of its own; the dialog it opens still tells what each list button does,
// on the screen as the mouse rests on it and to assistive tools by its name.
TEST_F(LibraryBarTest, TheLibrariesDialogsListButtonsSayWhatTheyDo) {
    Start();
    ASSERT_FALSE(bar->ToolTipsEnabled());
    const struct {
        CVeskListBoxFileEditor::Button button;
        const char* says;
    } buttons[] = {{CVeskListBoxFileEditor::kNewButton, "New (Insert)"},
                   {CVeskListBoxFileEditor::kDeleteButton, "Delete (Delete)"},
                   {CVeskListBoxFileEditor::kMoveUpButton, "Move Up (Alt+Up Arrow)"},
                   {CVeskListBoxFileEditor::kMoveDownButton, "Move Down (Alt+Down Arrow)"}};
    ModalScript script;
    // The script must be set before OnLibraries, which returns only when the dialog is closed. The
    // function given here runs while the dialog is open, and the reject at its end lets the test
    // go on.
    script.Run([&](QDialog& shown) {
        CVeskListBoxFileEditor& editor = dynamic_cast<CLibrariesDialog&>(shown).GetEditor();
        for (const auto& [which, says] : buttons) {
            QToolButton* button = editor.GetButton(which);
            EXPECT_EQ(button->accessibleName(), says);
            // Takes away the tip of the previous button, so that each check sees a tip shown for
            // its own button.
            QToolTip::hideText();
            const QPoint middle = button->rect().center();
            // Sends the event Qt sends when the mouse rests on a widget, so the test does not have
            // to wait for the tip's delay.
            QHelpEvent rest(QEvent::ToolTip, middle, button->mapToGlobal(middle));
            QApplication::sendEvent(button, &rest);
            EXPECT_TRUE(QToolTip::isVisible()) << says;
            EXPECT_EQ(QToolTip::text(), says);
        }
        QToolTip::hideText();
        shown.reject();
    });
    bar->OnLibraries();
}

// The row of an entry being edited grows to an edit's height, so that the edit shows its text
// whole with the feet of its letters and leaves the next row uncovered; it shrinks back after.
TEST_F(LibraryBarTest, TheLibrariesDialogsEditShowsItsTextWholeInAGrownRow) {
    // Both file names have letters that reach below the line, the part an edit that is too low
    // would cut off.
    StoreLibraries({Library("Gypsy.lbr", "Description=Gypsy\r\n").string(),
                    Library("Jumpy.lbr", "Description=Jumpy\r\n").string()});
    Start();
    ModalScript script;
    script.Run([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CLibrariesDialog&>(shown);
        QListWidget* list = dialog.GetList();
        // The row's place and size before the edit, for comparison once the editing is over.
        const QRect row = list->visualItemRect(list->item(0));
        dialog.GetEditor().StartEditing(0);
        QLineEdit* edit = dialog.GetEditor().ActiveEdit();
        ASSERT_TRUE(edit);
        // The layout the list would make at its next turn of the event loop.
        list->doItemsLayout();
        EXPECT_GE(edit->height(), edit->sizeHint().height());
        // The second row must have moved down far enough to begin at or below the edit's lower
        // edge.
        EXPECT_GE(list->visualItemRect(list->item(1)).top(), edit->geometry().bottom());
        dialog.GetEditor().FinishEditing();
        list->doItemsLayout();
        EXPECT_EQ(list->visualItemRect(list->item(0)), row);
        shown.reject();
    });
    bar->OnLibraries();
}

TEST_F(LibraryBarTest, TheLibrariesDialogEditsTheBarAndWritesTheProfileWhenItCloses) {
    const fs::path a = Library("A.lbr", "Description=A\r\n");
    const fs::path b = Library("B.lbr", "Description=B\r\n");
    StoreLibraries({a.string(), b.string()});
    Start();
    // Typed without an extension: the library gets ".LBR" appended, both for the file that is
    // created and for the name that is stored.
    const std::string typed = (scratch / "libs" / "new").string();
    // Held by pointer so that a fresh script can take its place for the second dialog.
    auto script = std::make_unique<ModalScript>();
    script->Run([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CLibrariesDialog&>(shown);
        QListWidget* list = dialog.GetList();
        CVeskListBoxFileEditor& editor = dialog.GetEditor();
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(editor.GetCaption()->text(), "&Libraries:");
        EXPECT_EQ(editor.GetButton(CVeskListBoxFileEditor::kMoveUpButton)->toolTip(),
                  "Move Up (Alt+Up Arrow)");
        // B moves up: the entries change order, the tabs do not.
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(list->item(0)->text().toStdString(), b.string());
        list->setCurrentRow(1);
        // The current row goes to 1 and back to 0 so that a change to B's entry takes place. B now
        // stands on list row 0 but kept its tab, so the tab scrolled to must be 1.
        list->setCurrentRow(0);
        EXPECT_EQ(bar->GetTabWindow().LastScrolledTab(), 1);

        QTest::keyClick(list, Qt::Key_Insert);
        QLineEdit* edit = editor.ActiveEdit();
        ASSERT_TRUE(edit);
        // The new library has its tab as soon as the entry is inserted, before a name is typed.
        EXPECT_EQ(bar->GetTabWindow().GetTabCount(), 3);
        edit->setText(QString::fromStdString(typed));
        // The edit ends as when it loses the focus; the question comes up then.
        editor.FinishEditing();
        EXPECT_EQ(ReadWholeFile(typed + ".LBR"), "Description=new\r\n");
        EXPECT_EQ(bar->GetTabWindow().GetTabLabel(2), "new");
        // The list keeps the text as typed. Only the file and the profile carry the extension.
        EXPECT_EQ(list->item(2)->text().toStdString(), typed);
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(kIdOk))->click();
    });
    // Answers the question whether to create the file. It comes up inside FinishEditing while the
    // dialog is still open, so the answer has to be queued before OnLibraries starts.
    script->Press(QMessageBox::Yes);
    bar->OnLibraries();
    EXPECT_TRUE(script->Shown().contains(QString::fromStdString(
        "Library " + typed + ".LBR does not exist.\nDo you want to create it?")));
    EXPECT_EQ(Stored("Number of Libraries"), 3);
    auto storedName = [](int n) {
        // A missing entry turns into an empty text, so the comparison fails with a readable
        // message instead of an exception.
        return Profile()
            .ReadText("Libraries", "Library #" + std::to_string(n) + ":File Name")
            .value_or("");
    };
    // The profile takes the order of the dialog's list, in which B was moved above A, and not that
    // of the tabs.
    EXPECT_EQ(storedName(1), b.string());
    EXPECT_EQ(storedName(2), a.string());
    EXPECT_EQ(storedName(3), typed + ".LBR");

    // Deleting every entry leaves no selection and no tab; closing writes 0.
    script = std::make_unique<ModalScript>();
    script->Run([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CLibrariesDialog&>(shown);
        QListWidget* list = dialog.GetList();
        // The row is chosen anew in each round, so that the Delete key has an entry to act on
        // until the list is empty.
        while (list->count() > 0) {
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_Delete);
        }
        EXPECT_EQ(list->currentRow(), -1);
        EXPECT_EQ(bar->GetTabWindow().GetTabCount(), 0);
        EXPECT_TRUE(bar->LibraryWindows().empty());
        shown.reject();
    });
    bar->OnLibraries();
    // The dialog was left with reject and the deletions count all the same: the profile is written
    // however the dialog closes.
    EXPECT_EQ(Stored("Number of Libraries"), 0);
    // Deleting an entry takes the library off the bar but leaves its file on disk.
    EXPECT_TRUE(fs::exists(a));
}

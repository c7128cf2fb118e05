// A person's way through the example project's channels: Lift's Lid opened from the tree into a
// channel window, an item row chosen, another channel dropped on the graph, the project closed.
#include "ProgramWindowFixture.h"

#include "animation/Channel.h"
#include "animation/ChannelKey.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "editors/ChannelGraph.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelItemList.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelCommands.h"
#include "editors/ui/ChannelGroupObject.h"
#include "framework/CMDIChildWnd.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives the program through mouse and key events and checks the documents, rows, keys and pixels
// that result. SetUp starts it on a copy of the example and finds Lift, below which LiftChild
// searches. Each test double-clicks Lid's row in the project tree, finds the channel document
// among the open documents, and reaches the item list and the graph through it. One test follows
// selection, drop and project close; the other follows keyboard focus across a change of tabs.
class ChannelWindowScenarioTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        CopyExamples();
        StartProgram((folder.Path() / "Studio.prj").string());
        ASSERT_NE(GetCurrentProject(), nullptr);
        lift = GetCurrentProject()->FindInTreeByTitle(String("Lift"), 0);
        ASSERT_NE(lift, nullptr);
    }
    void TearDown() override {
        // Closing after a test has changed the project may raise a question, which must not wait
        // for a person.
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // The channel or item of Lift titled `title`.
    VeskObject* LiftChild(const char* title) { return lift->FindInTreeByTitle(String(title), 0); }
    // Flattens two levels of the list into strings, with child rows indented by two spaces, so one
    // comparison checks titles, order and nesting.
    static std::vector<std::string> ScenarioRows(CChannelItemList& list) {
        std::vector<std::string> rows;
        for (int top = 0; top < list.topLevelItemCount(); ++top) {
            rows.push_back(list.topLevelItem(top)->text(0).toStdString());
            for (int child = 0; child < list.topLevelItem(top)->childCount(); ++child)
                rows.push_back("  " + list.topLevelItem(top)->child(child)->text(0).toStdString());
        }
        return rows;
    }
    static int PixelsOf(CChannelView& view, QRgb colour) {
        const QImage& surface = view.GetViewWindow()->Surface();
        int count = 0;
        // Alpha is forced to opaque because qRgb gives opaque colours. The match is exact, so
        // blended edge pixels do not count. The surface is read as last drawn; a caller that
        // changed something must draw first.
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                count += (surface.pixel(x, y) | 0xff000000u) == colour;
        return count;
    }

    VeskObject* lift = nullptr;
};

TEST_F(ChannelWindowScenarioTest, LidOpensFromTheTreeTakesADropAndClosesWithTheProject) {
    VeskObject* lid = LiftChild("Lid");
    // This check is what permits the static casts of lid to Channel below.
    ASSERT_TRUE(dynamic_cast<Channel*>(lid));
    CVeskTree* tree = GetProjectTree();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* lidRow = tree->WidgetItem(lid->GetTreeItem());
    ASSERT_NE(lidRow, nullptr);
    // A row scrolled out of sight has no usable rectangle in the viewport, and the double click
    // would miss it.
    tree->scrollToItem(lidRow);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                       tree->visualItemRect(lidRow).center());
    QApplication::processEvents();

    auto* document = dynamic_cast<CChannelDoc*>(GetOpenDocuments().Head());
    ASSERT_NE(document, nullptr);
    CChannelItemList& list = *document->GetItemList();
    EXPECT_EQ(ScenarioRows(list), (std::vector<std::string>{"Lid", "  Y-Orient"}));
    CChannelView& view = *document->GetChannelView();
    // Fitted: Y-Orient's keys at frames 1 and 30 span the width less a margin.
    ChannelItem* orient = static_cast<Channel*>(lid)->FindItem(
        static_cast<Channel*>(lid)->FindItemIndex(String("Y-Orient")));
    ASSERT_NE(orient, nullptr);
    // The scale is pixels per frame: keys at 1 and 30 span 29 frames, so a graph 609 wide gives
    // 609 / 29 / 1.05 = 20.
    EXPECT_NEAR(view.renderInfo->HorizontalScale(),
                view.GraphArea().width / (orient->lastKey->frame - orient->firstKey->frame) / 1.05f,
                1e-3);
    EXPECT_EQ(document->currentItem, nullptr);

    // The item's row chosen with the mouse: Add Mode is enabled and the curve takes the
    // current item's colour; the project tree follows.
    const std::uint32_t objects = SchemeItemTable()[kSchemeObjects].colour;
    // The table keeps red in the lowest byte, the reverse of QRgb: 0x00FF8000 becomes red 0, green
    // 128, blue 255.
    const QRgb objectColour = qRgb(objects & 0xff, (objects >> 8) & 0xff, (objects >> 16) & 0xff);
    // None of this colour before the click, so the pixels counted afterwards come from the
    // selection.
    EXPECT_EQ(PixelsOf(view, objectColour), 0);
    QTreeWidgetItem* orientRow = document->FindRow(orient)->treeItem;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualItemRect(orientRow).center());
    EXPECT_EQ(document->currentItem, orient);
    CommandUpdate addMode;
    addMode.id = kCommandAddMode;
    // The return value says that the document answers for the command; whether the command is
    // available is in enabled.
    ASSERT_TRUE(document->HandleUpdate(addMode));
    EXPECT_TRUE(addMode.enabled);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), orient);
    // PixelsOf reads the finished surface, so the new selection has to be drawn first.
    view.DrawNow();
    EXPECT_GT(PixelsOf(view, objectColour), 100);

    // Lift's Base channel dropped from the tree joins the list.
    VeskObject* base = LiftChild("Base");
    ASSERT_TRUE(view.CanDropObject(base));
    // Lift is refused although it holds channels; the graph takes the channel itself.
    EXPECT_FALSE(view.CanDropObject(lift));
    view.DropObject(base, 100, 100);
    EXPECT_EQ(ScenarioRows(list),
              (std::vector<std::string>{"Lid", "  Y-Orient", "Base", "  Y-Translate"}));

    // Closing the project closes the channel window before the channels go.
    host.SetAnswerNoToEverything(true);
    // The document, list and view obtained above belong to the closed window and must not be used
    // after this.
    ASSERT_TRUE(GetCurrentProject()->Close());
    QApplication::processEvents();
    for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
        EXPECT_EQ(dynamic_cast<CChannelDoc*>(open), nullptr);
}

// A key chosen in the graph after the item's row, then another window's tab and the channel
// window's again: the Delete key takes the key, where the keyboard was when the window was left.
TEST_F(ChannelWindowScenarioTest, AfterATabSwitchTheDeleteKeyTakesTheKeyChosenInTheGraph) {
    // The clicks below need a tab bar, which the area has only in this mode.
    ASSERT_EQ(main->MdiArea()->viewMode(), QMdiArea::TabbedView);
    auto* lid = dynamic_cast<Channel*>(LiftChild("Lid"));
    ASSERT_NE(lid, nullptr);
    CVeskTree* tree = GetProjectTree();
    // Lift is opened first and Lid second, which gives exactly the two tabs that the index
    // arithmetic below counts on.
    for (VeskObject* object : {lift, static_cast<VeskObject*>(lid)}) {
        QTreeWidgetItem* row = tree->WidgetItem(object->GetTreeItem());
        ASSERT_NE(row, nullptr);
        tree->scrollToItem(row);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                           tree->visualItemRect(row).center());
        QApplication::processEvents();
    }
    CChannelDoc* document = nullptr;
    for (CVeskDoc* open = GetOpenDocuments().Head(); open && !document;
         open = open->nextOpenDocument)
        document = dynamic_cast<CChannelDoc*>(open);
    ASSERT_NE(document, nullptr);
    CChannelItemList& list = *document->GetItemList();
    CChannelView& view = *document->GetChannelView();
    ChannelItem* orient = lid->FindItem(lid->FindItemIndex(String("Y-Orient")));
    ASSERT_NE(orient, nullptr);
    const int keys = orient->GetKeyCount();
    // The row click makes the item current and the later graph click selects a key, so the graph
    // is the last place used before the switch.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualItemRect(document->FindRow(orient)->treeItem).center());
    const ChannelGraphArea area = view.GraphArea();
    // Turns the key's frame and value into window coordinates, rounded to the nearest pixel so
    // that the click lands on the key.
    const QPoint key(
        int(std::lround(GraphWindowX(*view.renderInfo, area, orient->lastKey->frame))),
        int(std::lround(GraphWindowY(*view.renderInfo, area, orient->lastKey->value))));
    QTest::mouseClick(view.GetViewWindow(), Qt::LeftButton, Qt::NoModifier, key);
    QApplication::processEvents();
    // Compared before the deletion, while lastKey still points to the key that was clicked.
    ASSERT_TRUE(document->currentGroup && document->currentGroup->singleKey == orient->lastKey);

    auto* tabs = main->MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QMdiSubWindow* channelWindow = CMDIChildWnd::FrameOfView(&view);
    const int channelTab = main->MdiArea()->subWindowList().indexOf(channelWindow);
    // With two windows, 1 - channelTab is the other one: 0 gives 1 and 1 gives 0. The loop leaves
    // the channel window and then comes back.
    for (int tab : {1 - channelTab, channelTab}) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
        QApplication::processEvents();
    }
    ASSERT_EQ(main->MdiArea()->activeSubWindow(), channelWindow);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Sent to whichever widget has the focus, not to the graph directly; otherwise the test would
    // pass even if the focus had not returned.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(orient->GetKeyCount(), keys - 1);
    // The item row is still there, so Delete took the key and not the item.
    EXPECT_EQ(ScenarioRows(list), (std::vector<std::string>{"Lid", "  Y-Orient"}));
}

} // namespace

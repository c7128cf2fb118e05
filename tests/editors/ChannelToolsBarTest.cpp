// The channel window of Lift's Lid in front of the example project's action window: the Tools
// bar takes the channel editor's buttons, Add Mode says so in the status bar, and the selected
// keys go by the bar's Delete button, the Edit menu's Delete and the Delete key alike.
#include "ActionWindowFixture.h"

#include "animation/ChannelItem.h"
#include "animation/ChannelKey.h"
#include "editors/ChannelKeyEditing.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelCommands.h"
#include "editors/ui/ChannelDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMenu.h"
#include "framework/ViewWindow.h"
#include "platform/ids/CommandIds.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

class ChannelToolsBar : public ActionWindowFixture {
protected:
    // Lid's channel window, opened as a double click on Lid opens it, in front.
    void OpenLidChannel() {
        channel = OpenChannelWindow(*LiftChannel("Lid"));
        ASSERT_NE(channel, nullptr);
        graph = channel->GetChannelView();
        ASSERT_NE(graph, nullptr);
        QApplication::processEvents();
        main->UpdateCommandUI();
    }
    // The Tools bar's action of the command, as the user clicks it.
    QAction* ToolsButton(int command) {
        for (QAction* action : main->ToolsBar().actions())
            if (action->data().toInt() == command)
                return action;
        return nullptr;
    }
    // The menu bar's entry of the command under the popup titled `popup`.
    QAction* MenuEntry(const QString& popup, int command) {
        for (QAction* title : main->menuBar()->actions())
            if (title->menu() && title->text().remove('&') == popup)
                for (QAction* entry : title->menu()->actions())
                    if (CMenu::CommandOf(entry) == command)
                        return entry;
        return nullptr;
    }
    ChannelItem* YOrient() { return channel->ListedItems().front(); }
    int KeyCount() {
        int count = 0;
        for (ChannelKey* key = YOrient()->firstKey; key; key = key->next)
            ++count;
        return count;
    }

    CChannelDoc* channel = nullptr;
    CChannelView* graph = nullptr;
};

TEST_F(ChannelToolsBar, TheWindowInFrontShowsItsToolsAndEachDeleteTakesTheSelectedKey) {
    ASSERT_NO_FATAL_FAILURE(OpenLift());
    const auto actionTools = ActionTools();
    ASSERT_NO_FATAL_FAILURE(OpenLidChannel());
    EXPECT_EQ(ActionTools(), (std::vector<std::pair<int, bool>>{{kCommandAddMode, true},
                                                                {kCommandInsert, false},
                                                                {kCommandDelete, false},
                                                                {kCommandPeak, true},
                                                                {kCommandSmooth, true},
                                                                {kCommandGroupMode, true},
                                                                {kCommandLassoMode, true}}));

    // With an item current, Add Mode from the bar says in the graph what a click does now.
    channel->SetCurrentRow(channel->FindRow(YOrient()));
    main->UpdateCommandUI();
    QAction* add = ToolsButton(kCommandAddMode);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    add->trigger();
    QTest::mouseMove(graph->GetViewWindow(), graph->GetViewWindow()->rect().center());
    EXPECT_EQ(main->StatusBar().GetPaneText(0), "Left drag to add control point.");
    GetApp().CommandMode.SetMode(kCommandModeEdit);

    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"the Tools bar's Delete", [&] { ToolsButton(kCommandDelete)->trigger(); }},
        {"Edit > Delete", [&] { MenuEntry("Edit", kCommandDelete)->trigger(); }},
        {"the Delete key", [&] { QTest::keyClick(graph->GetViewWindow(), Qt::Key_Delete); }},
    };
    for (const auto& [way, deleteKeys] : ways) {
        SCOPED_TRACE(way);
        ASSERT_NE(ToolsButton(kCommandDelete), nullptr);
        ASSERT_NE(MenuEntry("Edit", kCommandDelete), nullptr);
        main->UpdateCommandUI();
        ASSERT_TRUE(MenuEntry("Edit", kCommandDelete)->isEnabled());
        ChannelKey* added = AddChannelKey(*YOrient(), 5, 40);
        ASSERT_NE(added, nullptr);
        const int before = KeyCount();
        channel->MakeGroupWithKey(added);
        YOrient()->ClearModified();
        deleteKeys();
        EXPECT_EQ(KeyCount(), before - 1);
        EXPECT_TRUE(YOrient()->IsModified());
    }

    // The action window in front again has its own tools.
    main->MdiArea()->setActiveSubWindow(CMDIChildWnd::FrameOfView(view));
    QApplication::processEvents();
    EXPECT_EQ(ActionTools(), actionTools);
}

} // namespace

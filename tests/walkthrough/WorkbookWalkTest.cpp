// The workbook on the screen after a window is closed by its tab's close button and opened
// again: every window still fills the document area, the tabs still bring their windows up, and
// each view shows what the program's full redraw of it shows.
#include "Walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool ShowTreeChildren(Walk& walk, const std::string& path) {
    return walk.Click("tree", path) && walk.Key("Right");
}

// The workbook's windows; each fills the document area, the active one on top.
std::vector<ScreenWidget> WorkbookWindows(Walk& walk) {
    const ScreenGeometry shown = walk.Geometry();
    std::vector<ScreenWidget> windows;
    for (const ScreenWidget* frame : shown.All("subwindow"))
        windows.push_back(*frame);
    return windows;
}

// A click on each tab brings its window up, maximised to the document area, and the view shown
// equals a full redraw.
void ExpectWorkbookWholeOnScreen(Walk& walk, const std::vector<std::string>& tabs,
                                 const QRect& area) {
    for (const std::string& tab : tabs) {
        ASSERT_TRUE(walk.Click("tab", tab)) << tab;
        const std::vector<ScreenWidget> windows = WorkbookWindows(walk);
        ASSERT_EQ(windows.size(), tabs.size()) << tab;
        int active = 0;
        for (const ScreenWidget& window : windows) {
            if (!window.Active())
                continue;
            ++active;
            EXPECT_EQ(window.key.rfind(tab, 0), 0u) << window.key << " for tab " << tab;
            EXPECT_TRUE(window.Checked()) << window.key << " is maximised";
            EXPECT_EQ(window.rect, area) << window.key;
        }
        EXPECT_EQ(active, 1) << tab;
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1) << tab;
    }
}

} // namespace

TEST(WorkbookWalkTest, AWindowClosedByItsTabAndOpenedAgainLeavesTheWorkbookWhole) {
    Walk walk("workbook", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open Lift, its channel Lid and Stage");
    ASSERT_TRUE(ShowTreeChildren(walk, "Studio/Actions"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.View("Lift"));
    ASSERT_TRUE(ShowTreeChildren(walk, "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift/Lid"));
    ASSERT_TRUE(walk.Settle());
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    walk.Picture();
    const std::vector<ScreenWidget> windows = WorkbookWindows(walk);
    ASSERT_EQ(windows.size(), 3u);
    QRect area;
    for (const ScreenWidget& window : windows)
        if (window.Active())
            area = window.rect;
    ASSERT_FALSE(area.isEmpty());
    std::vector<std::string> tabs;
    // The workbook's tabs carry their windows' titles; the property panel has tabs too.
    const ScreenGeometry shown = walk.Geometry();
    for (const ScreenWidget* tab : shown.All("tab"))
        for (const ScreenWidget& window : windows)
            if (window.key.rfind(tab->key, 0) == 0)
                tabs.push_back(tab->key);
    ASSERT_EQ(tabs.size(), 3u);
    ExpectWorkbookWholeOnScreen(walk, tabs, area);

    walk.Step("close Stage by its tab's close button");
    ASSERT_TRUE(walk.Click("tab", tabs.back()));
    const std::optional<ScreenWidget> stageTab = walk.WaitFor("tab", tabs.back());
    ASSERT_TRUE(stageTab);
    // The tab's close button lies within the tab.
    const ScreenGeometry beforeClose = walk.Geometry();
    const ScreenWidget* close = nullptr;
    for (const ScreenWidget* button : beforeClose.All("button"))
        if (stageTab->rect.contains(button->rect))
            close = button;
    ASSERT_NE(close, nullptr);
    walk.Input().Click(close->Center());
    ASSERT_TRUE(walk.WaitGone("tab", tabs.back()));
    walk.Picture();

    walk.Step("open Stage again");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    walk.Picture();
    ExpectWorkbookWholeOnScreen(walk, tabs, area);

    walk.Step("tile and maximise");
    ASSERT_TRUE(walk.Menu("Window/Tile"));
    walk.Picture();
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    ExpectWorkbookWholeOnScreen(walk, tabs, area);
}

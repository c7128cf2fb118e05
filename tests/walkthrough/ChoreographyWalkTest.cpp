// A second camera placed in the example project's choreography from its menu in the tree, then
// Numpad 1 pressed in the choreography window: the window's caption names the camera it looks
// through, and the view's context menu marks that camera, after each switch.
#include "Walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace choreography_walk {

// The marked cameras and lights of the View list of the view's context menu, opened with the
// keyboard's menu key (a right click would open the menu of the object under the pointer) and
// closed with Escape.
std::vector<std::string> MarkedInContextMenu(Walk& walk) {
    std::vector<std::string> marked;
    if (!walk.Key("Menu") || !walk.Click("menu", "View"))
        return marked;
    walk.Picture("context menu");
    const ScreenGeometry shown = walk.Geometry();
    for (const ScreenWidget* item : shown.All("menu"))
        if (item->Checked() && item->key.rfind("Shortcut to ", 0) == 0)
            marked.push_back(item->key);
    walk.Key("Escape");
    walk.Key("Escape");
    return marked;
}

TEST(ChoreographyWalkTest, NumpadOneSwitchesCamerasAndTheMenuAndCaptionSayWhichIsShown) {
    Walk walk("choreography", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("a second camera from the choreography's menu in the tree");
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage", 3));
    ASSERT_TRUE(walk.Click("menu", "New"));
    ASSERT_TRUE(walk.Click("menu", "Camera"));
    ASSERT_TRUE(walk.Key("Left")); // the tree item stays folded
    const std::string report = walk.Report();
    EXPECT_NE(report.find("Shortcut to Camera2"), std::string::npos) << report;

    walk.Step("open the choreography");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    const std::optional<ScreenWidget> view = walk.View("Stage");
    ASSERT_TRUE(view);
    walk.Input().Click(view->rect.topLeft() + QPoint(8, 8));
    ASSERT_TRUE(walk.Settle());

    // The newest camera heads the list; Numpad 1 steps through them from there.
    for (const char* shown :
         {"Shortcut to Camera2", "Shortcut to Camera1", "Shortcut to Camera2"}) {
        walk.Step(std::string("Numpad 1 looks through ") + shown);
        ASSERT_TRUE(walk.Key("KP_End"));
        const std::string title =
            walk.WaitForViewTitle("Stage", std::string(" [Camera: ") + shown + "]", true);
        EXPECT_FALSE(title.empty());
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
        EXPECT_EQ(MarkedInContextMenu(walk), std::vector<std::string>{shown});
        EXPECT_TRUE(walk.WaitGone("menu", shown));
    }
}

} // namespace choreography_walk

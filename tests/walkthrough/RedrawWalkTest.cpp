// Drags that show while they happen, on the screen: the example project on the virtual display,
// the model's points dragged with their group's handle, a placed box dragged in Stage's top view
// and Lid dragged in Lift's window in the translate form, each view held against the program's
// full redraw after every mouse move and after the release.
#include "Walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A press at `from`, `steps` moves to `to` and the release; every view equals its full redraw
// after each move and after the release, and each move changes what the view shows.
void CheckedScreenDrag(Walk& walk, const std::string& title, QPoint from, QPoint to, int steps) {
    XSession& input = walk.Input();
    input.MoveTo(from);
    input.Press(1);
    for (int i = 1; i <= steps; ++i) {
        ASSERT_TRUE(walk.Settle());
        const std::optional<ScreenWidget> view = walk.View(title);
        ASSERT_TRUE(view);
        const QImage before = walk.Picture().copy(view->rect);
        input.MoveTo(from + (to - from) * i / steps);
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1) << "move " << i;
        EXPECT_NE(walk.Picture().copy(view->rect), before) << "move " << i << " shows nothing";
    }
    input.Release(1);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1) << "release";
}

// The tree item's children shown: it is chosen and opened by the key a person would use.
bool ExpandTreeItem(Walk& walk, const std::string& path) {
    return walk.Click("tree", path) && walk.Key("Right");
}

// The middle of the handles from `first` to `last`.
QPoint MiddleOf(const std::vector<ScreenWidget>& handles, std::size_t first, std::size_t last) {
    QPoint sum;
    for (std::size_t i = first; i <= last; ++i)
        sum += handles[i].Center();
    return sum / int(last - first + 1);
}

TEST(RedrawWalkTest, DragsInModelStageAndLiftWindowsShowWhatAFullRedrawShows) {
    Walk walk("redraws", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("the model's points dragged by their group's handle");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box"));
    ASSERT_TRUE(walk.View("Box"));
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    std::vector<ScreenWidget> handles = walk.Handles("Box");
    ASSERT_GE(handles.size(), 8u);
    const QPoint inside = MiddleOf(handles, 0, 7);
    ASSERT_NO_FATAL_FAILURE(CheckedScreenDrag(walk, "Box", inside, inside + QPoint(40, 24), 3));
    ASSERT_TRUE(walk.Key("z", {"Control_L"}));
    ASSERT_TRUE(walk.Menu("Window/Close All Windows"));

    walk.Step("a placed box dragged in Stage's top view");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Stage"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage/Shortcut to Box (2)"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    handles = walk.Handles("Stage");
    ASSERT_GE(handles.size(), 8u);
    const QPoint box = MiddleOf(handles, 0, 7);
    ASSERT_NO_FATAL_FAILURE(CheckedScreenDrag(walk, "Stage", box, box + QPoint(60, 30), 3));
    ASSERT_TRUE(walk.Menu("Window/Close All Windows"));

    walk.Step("Lid dragged along X in Lift's window");
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Actions"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.View("Lift"));
    ASSERT_TRUE(ExpandTreeItem(walk, "Studio/Actions/Lift"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Actions/Lift/Lid"));
    ASSERT_TRUE(walk.Click("button", "33075")); // Translate Mode
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    handles = walk.Handles("Lift");
    ASSERT_GE(handles.size(), 13u);
    const QPoint arrow = handles[12].Center();
    ASSERT_NO_FATAL_FAILURE(CheckedScreenDrag(walk, "Lift", arrow, arrow + QPoint(30, 0), 3));
}

} // namespace

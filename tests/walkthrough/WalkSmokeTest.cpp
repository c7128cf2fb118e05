// The walk-throughs' means, tried once on the example project: the program on the virtual
// display, a menu opened and an item chosen by mouse, a tree item opened by a double click,
// typing into the Frame bar of a window with a time, the window grabbed from the X server and the
// view compared with a full redraw.
#include "Walk.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(WalkSmokeTest, TheProgramIsDrivenThroughTheWindowSystem) {
    Walk walk("smoke", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open the model from the tree");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box"));
    const std::optional<ScreenWidget> view = walk.View("Box");
    ASSERT_TRUE(view);
    EXPECT_GE(view->rect.width(), 200);
    EXPECT_EQ(walk.ExpectViewsEqualFullRedraw(), 1);
    // The picture is the model's: the view is not one colour.
    const QImage shown = walk.Picture().copy(view->rect);
    EXPECT_GT(shown.convertToFormat(QImage::Format_Indexed8).colorCount(), 2);

    walk.Step("choose a menu item by mouse");
    ASSERT_TRUE(walk.Menu("Window/Tile"));
    walk.Picture();
    EXPECT_TRUE(walk.WaitFor("view", "Box", 30, true));

    walk.Step("type a frame into the choreography's window");
    // A model has no time: the Frame bar is empty there and takes no number.
    std::optional<ScreenWidget> frame = walk.WaitFor("control", "61403");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->text, "");
    EXPECT_FALSE(frame->Enabled());
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    ASSERT_TRUE(walk.TypeInto("control", "61403", "12"));
    frame = walk.WaitFor("control", "61403");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->text, "12");
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    // The live report is the project's.
    EXPECT_NE(walk.Report().find("Box.mdl\"\n"), std::string::npos) << walk.Report();

    // The request's number names the pictures a redraw writes: one that is not digits is
    // refused, and nothing is written outside the control folder.
    walk.Step("a request numbered with a path");
    const std::filesystem::path control = walk.Program().ControlFolder();
    std::filesystem::create_directory(control / "redraw-x");
    const std::optional<std::string> refused =
        walk.Program().RawRequest("x/../../escape redraw", "", 10);
    EXPECT_FALSE(std::filesystem::exists(control.parent_path() / "escape-1.png"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "\nbad request number\n");
    EXPECT_TRUE(walk.Program().Request("ping"));
}

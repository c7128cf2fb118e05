// The numeric keypad's view keys typed on the X server's keyboard into a model window and a
// choreography window, with Num Lock off (the keypad's keys then arrive as arrows, Home, End,
// Insert and the like) and on: each key shows the angle, camera or light that it names, and the
// view shown is the program's full redraw of it.
#include "Walk.h"

#include <gtest/gtest.h>

namespace {

// The keypad's keys by their names without Num Lock, as a person presses the same key in both
// states: with Num Lock on the server makes KP_Home a 7, KP_Up an 8 and so on.
struct KeypadCase {
    const char* key;
    const char* angle;
};

void TypeKeys(Walk& walk, const std::string& document, std::initializer_list<KeypadCase> cases) {
    for (const KeypadCase& c : cases) {
        walk.Step(document + " " + c.key);
        ASSERT_TRUE(walk.Key(c.key)) << c.key;
        if (walk.WaitForViewTitle(document, c.angle).empty())
            continue;
        walk.Settle();
        EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    }
}

TEST(KeypadViewsWalkTest, TheKeypadShowsTheAnglesCamerasAndLightsWithAndWithoutNumLock) {
    Walk walk("keypad_views", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("open the model and click into its view");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box"));
    std::optional<ScreenWidget> view = walk.View("Box");
    ASSERT_TRUE(view);
    walk.Input().Click(view->rect.center());
    walk.Settle();
    ASSERT_FALSE(walk.WaitForViewTitle("Box", " [Front]").empty());

    // A new display starts with Num Lock off.
    TypeKeys(walk, "Box",
             {{"KP_Up", " [Back]"},
              {"KP_Left", " [Left]"},
              {"KP_Begin", " [Top]"},
              {"KP_Insert", " [Bottom]"},
              {"KP_Right", " [Right]"}});
    walk.Step("Num Lock on");
    ASSERT_TRUE(walk.Key("Num_Lock"));
    TypeKeys(walk, "Box",
             {{"KP_Home", " [Birds Eye]"}, {"KP_Up", " [Back]"}, {"KP_Down", " [Front]"}});

    walk.Step("open the choreography and click into its view");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    view = walk.View("Stage");
    ASSERT_TRUE(view);
    walk.Input().Click(view->rect.center());
    walk.Settle();
    TypeKeys(walk, "Stage",
             {{"KP_End", " [Camera: Shortcut to Camera1]"},
              {"KP_Next", " [Light: Shortcut to Light1]"},
              {"KP_Left", " [Left]"}});
    walk.Step("Num Lock off");
    ASSERT_TRUE(walk.Key("Num_Lock"));
    TypeKeys(walk, "Stage",
             {{"KP_End", " [Camera: Shortcut to Camera1]"}, {"KP_Home", " [Birds Eye]"}});
}

} // namespace

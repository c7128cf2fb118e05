// The render panel over the example box's window, its size as a person sees it: an output larger
// than the screen fills the screen with the panel, its frame on the screen, at once and when the
// panel opens again; choosing a small output shrinks it, and it opens small again.
#include "Walk.h"

#include <gtest/gtest.h>

#include <string>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace render_panel_walk {

// The panel's window with its frame, as the window manager shows it; empty when none is up.
QRect PanelFrame(Walk& walk) {
    const std::optional<ScreenWidget> panel = walk.WaitForDialog();
    if (!panel)
        return {};
    QRect frame;
    const std::string shown = walk.Input().TopWindowAt(panel->Center(), &frame);
    EXPECT_EQ(shown.rfind("Render Panel", 0), 0u) << "in front: " << shown;
    return frame;
}

bool OpenPanel(Walk& walk) {
    return walk.Click("button", "33065") && walk.WaitForDialog().has_value();
}

// Closed by its frame's close button, as the settings are kept then.
bool ClosePanel(Walk& walk) {
    const QRect frame = PanelFrame(walk);
    walk.Input().Click(frame.topRight() + QPoint(-8, 8));
    return walk.Settle() && walk.WaitGone("window", "Render Panel");
}

// A value typed into the Output page's field, which is then left with Tab.
bool TypeSize(Walk& walk, const std::string& control, const std::string& value) {
    if (!walk.Click("control", control))
        return false;
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type(value);
    return walk.Key("Tab");
}

TEST(RenderPanelWalkTest, ThePanelFitsItsImageOnTheScreenAndShrinksForASmallOne) {
    Walk walk("render_panel", {"{files}/Box.mdl"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const QRect screen = walk.Input().Screen();

    walk.Step("an output larger than the screen");
    ASSERT_TRUE(OpenPanel(walk));
    ASSERT_TRUE(walk.Click("control", "1030")); // Custom
    ASSERT_TRUE(TypeSize(walk, "1301", "1500"));
    // The height's field follows the width's.
    walk.Input().Tap("a", {"Control_L"});
    walk.Input().Type("1200");
    ASSERT_TRUE(walk.Key("Tab"));
    QRect frame = PanelFrame(walk);
    walk.Picture();
    EXPECT_GT(frame.height(), screen.height() * 3 / 4) << "the panel did not grow";
    EXPECT_TRUE(screen.contains(frame)) << "the panel's frame leaves the screen";

    walk.Step("opened again");
    ASSERT_TRUE(ClosePanel(walk));
    ASSERT_TRUE(OpenPanel(walk));
    frame = PanelFrame(walk);
    walk.Picture();
    EXPECT_TRUE(screen.contains(frame)) << "the panel's frame leaves the screen";

    walk.Step("a small output");
    ASSERT_TRUE(walk.Click("control", "1019")); // Mini
    frame = PanelFrame(walk);
    walk.Picture();
    EXPECT_LT(frame.height(), screen.height() / 2) << "the panel stays as large as the screen";

    walk.Step("opened again");
    ASSERT_TRUE(ClosePanel(walk));
    ASSERT_TRUE(OpenPanel(walk));
    frame = PanelFrame(walk);
    walk.Picture();
    EXPECT_LT(frame.height(), screen.height() / 2);
    ASSERT_TRUE(ClosePanel(walk));
}

} // namespace render_panel_walk

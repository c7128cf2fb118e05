// What a person reads on the screen, whole: the material window's menu bar with the main menu's
// items (its Create Icon disabled), the About box, of a short text, under its whole title, and
// the tips of the Libraries dialog's list buttons where the mouse rests on them, each in a
// picture.
#include "Walk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace whole_texts_walk {

constexpr const char* kLibraries = "59408";

TEST(WholeTextsWalkTest, MenusTipsAndTitlesShowWhole) {
    Walk walk("whole-texts", {"{files}/Marble.mat"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("the material window's File menu");
    ASSERT_TRUE(walk.View("Marble"));
    ASSERT_TRUE(walk.Menu("File"));
    walk.Picture("file menu");
    for (const char* item : {"New", "Open...", "Save Material As...", "Exit"}) {
        const std::optional<ScreenWidget> shown = walk.WaitFor("menu", item);
        EXPECT_TRUE(shown && shown->Enabled()) << item;
    }
    const std::optional<ScreenWidget> createIcon = walk.WaitFor("menu", "Create Icon");
    EXPECT_TRUE(createIcon && !createIcon->Enabled());
    ASSERT_TRUE(walk.Key("Escape"));

    walk.Step("Refresh leads its View menu; Help has About");
    ASSERT_TRUE(walk.Menu("View"));
    for (const char* item : {"Refresh", "Toolbars...", "Status Bar", "Workbook"})
        EXPECT_TRUE(walk.WaitFor("menu", item)) << item;
    ASSERT_TRUE(walk.Key("Escape"));
    ASSERT_TRUE(walk.Menu("Help/About Vesk 3D Animation..."));
    const std::optional<ScreenWidget> about = walk.WaitForDialog();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->key, "Vesk 3D Animation");
    walk.Picture("about box under its whole title");
    ASSERT_TRUE(walk.Click("button", "OK"));

    walk.Step("the Libraries dialog's list buttons tell what they do");
    ASSERT_TRUE(walk.Click("bar", kLibraries, 3));
    ASSERT_TRUE(walk.Click("menu", "Add/Remove Libraries..."));
    ASSERT_TRUE(walk.WaitForDialog());
    for (const char* tip : {"New (Insert)", "Move Down (Alt+Down Arrow)"}) {
        std::optional<QPoint> middle;
        const ScreenGeometry shown = walk.Geometry();
        for (const ScreenWidget* button : shown.All("button"))
            if (button->text == tip)
                middle = button->Center();
        ASSERT_TRUE(middle) << tip;
        walk.Input().MoveTo(*middle);
        EXPECT_TRUE(walk.WaitFor("tooltip", tip)) << tip;
        walk.Picture(tip);
    }
    ASSERT_TRUE(walk.Click("control", "1"));
    EXPECT_TRUE(walk.Alive());
}

} // namespace whole_texts_walk

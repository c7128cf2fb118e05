// The model window's Edit menu and Tools bar used by mouse on the virtual display: the
// selection commands chosen from the menu change the selected points, and the Fonts button
// opens the font dialog.
#include "Walk.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The points of the selection report.
int SelectedPoints(const std::string& selection) {
    std::istringstream lines(selection);
    int points = 0;
    for (std::string line; std::getline(lines, line);)
        points += line.rfind("point ", 0) == 0;
    return points;
}

} // namespace

TEST(SelectionMenuWalkTest, TheEditMenuSelectsAndTheToolsBarOpensTheFontDialog) {
    Walk walk("selection-menu", {"{files}/Box.mdl"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    ASSERT_TRUE(walk.View("Box"));

    walk.Step("select all from the Edit menu");
    ASSERT_TRUE(walk.Menu("Edit/Select All"));
    const int all = SelectedPoints(walk.Selection());
    EXPECT_GT(all, 3) << walk.Selection();
    walk.Picture();

    walk.Step("complement all from the Edit menu");
    ASSERT_TRUE(walk.Menu("Edit/Complement All"));
    EXPECT_EQ(SelectedPoints(walk.Selection()), 0) << walk.Selection();
    ASSERT_TRUE(walk.Menu("Edit/Complement All"));
    EXPECT_EQ(SelectedPoints(walk.Selection()), all) << walk.Selection();

    walk.Step("deselect all from the Edit menu");
    ASSERT_TRUE(walk.Menu("Edit/Deselect All"));
    EXPECT_EQ(SelectedPoints(walk.Selection()), 0) << walk.Selection();

    walk.Step("the Tools bar's Fonts button");
    ASSERT_TRUE(walk.Click("button", "32853"));
    const std::optional<ScreenWidget> dialog = walk.WaitForDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->key, "Font");
    walk.Picture();
    ASSERT_TRUE(walk.Key("Escape"));
    EXPECT_TRUE(walk.WaitGone("window", "Font"));
}

// The model window used by mouse on the virtual display: the selection commands chosen from
// the Edit menu change the selected points, the Tools bar's Fonts button opens the font dialog,
// and the Roll field follows a drag of the roll handle in bones mode.
#include "Walk.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

TEST(ModelWindowToolsWalkTest, TheEditMenuSelectsAndTheToolsBarOpensTheFontDialog) {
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

TEST(ModelWindowToolsWalkTest, TheRollFieldFollowsARollDragInBonesMode) {
    Walk walk("roll-field", {"{files}/Box.mdl"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    ASSERT_TRUE(walk.View("Box"));

    walk.Step("bones mode, the model's own bone");
    ASSERT_TRUE(walk.Click("button", "32778"));
    ASSERT_TRUE(walk.Click("tree", "Project1/Objects/Box"));
    const std::vector<ScreenWidget> handles = walk.Handles("Box");
    ASSERT_GE(handles.size(), 3u);
    const QPoint roll = handles[2].Center();
    walk.Picture();

    walk.Step("drag the roll handle");
    walk.Input().MoveTo(roll);
    walk.Input().Press(1);
    // At a hand's pace: the model view drops the moves that queue behind a slow step.
    for (int step = 1; step <= 6; ++step) {
        walk.Input().MoveTo(roll + QPoint(-6 * step, 4 * step));
        ASSERT_TRUE(walk.Settle());
    }
    const std::optional<ScreenWidget> during = walk.WaitFor("control", "256");
    ASSERT_TRUE(during);
    walk.Picture("dragging");
    EXPECT_NE(during->text, "0");
    EXPECT_NE(during->text, "");
    walk.Input().Release(1);
    ASSERT_TRUE(walk.Settle());
    const std::optional<ScreenWidget> after = walk.WaitFor("control", "256");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text, "0") << "the bone's page is shown afresh at the button up";
}

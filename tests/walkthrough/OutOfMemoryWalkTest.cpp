// Memory running out in the middle of what a person does, made to happen by the program's
// test folder (the next takes of a point's cache record fail): the model opened from the tree
// draws with none to take, and a paste needs records for its new points. Each time the user is
// told, the program stays up and the model is as before.
#include "Walk.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace {

// The report's line of the model Box.
std::string BoxModelLine(Walk& walk) {
    std::istringstream lines(walk.Report());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Model Box:", 0) == 0)
            return line;
    return "no model Box";
}

// The selection report with every point of the model selected; the selection emptied again.
std::string EveryPointSelected(Walk& walk) {
    EXPECT_TRUE(walk.Key("a", {"Control_L"}));
    const std::string points = walk.Selection();
    EXPECT_TRUE(walk.Menu("Edit/Deselect All"));
    return points;
}

// The takes fail while `act` runs; the message that says so is answered with OK and the takes
// work again.
void WhileCacheTakesFail(Walk& walk, const std::function<void()>& act) {
    ASSERT_TRUE(walk.Program().Request("failtakes 1000000"));
    act();
    const std::optional<ScreenWidget> box = walk.WaitForDialog();
    ASSERT_TRUE(walk.Program().Request("failtakes 0"));
    ASSERT_TRUE(box);
    walk.Picture("told");
    EXPECT_EQ(box->key, "Vesk 3D Animation");
    ASSERT_TRUE(walk.Click("button", "OK"));
    EXPECT_TRUE(walk.WaitGone("window", box->key));
    EXPECT_TRUE(walk.Alive());
}

TEST(OutOfMemoryWalkTest, ADrawOrAnEditThatRunsOutOfMemoryIsToldAndLeavesTheModel) {
    Walk walk("out-of-memory", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::string box = BoxModelLine(walk);

    walk.Step("the model opened from the tree, its first draw out of memory");
    ASSERT_NO_FATAL_FAILURE(WhileCacheTakesFail(
        walk, [&] { ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box")); }));
    EXPECT_EQ(BoxModelLine(walk), box);
    // The opening was abandoned with the draw; opened again, the model draws.
    if (!walk.Shows("view", "Box")) {
        ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box"));
    }
    ASSERT_TRUE(walk.View("Box"));
    const std::string points = EveryPointSelected(walk);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("a paste out of memory");
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    ASSERT_TRUE(walk.Key("c", {"Control_L"}));
    ASSERT_NO_FATAL_FAILURE(
        WhileCacheTakesFail(walk, [&] { ASSERT_TRUE(walk.Key("v", {"Control_L"})); }));
    ASSERT_TRUE(walk.Menu("Edit/Deselect All"));
    EXPECT_EQ(BoxModelLine(walk), box);
    EXPECT_EQ(EveryPointSelected(walk), points);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("the same paste with memory to spare");
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    ASSERT_TRUE(walk.Key("v", {"Control_L"}));
    EXPECT_NE(BoxModelLine(walk), box);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
}

} // namespace

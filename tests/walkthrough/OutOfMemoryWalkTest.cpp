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

constexpr const char* kOutOfMemory = "Not enough memory availble to complete task.";

// The report's line of the model Box.
std::string BoxLine(Walk& walk) {
    std::istringstream lines(walk.Report());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Model Box:", 0) == 0)
            return line;
    return "no model Box";
}

// The selection report with every point of the model selected; the selection emptied again.
std::string AllPoints(Walk& walk) {
    EXPECT_TRUE(walk.Key("a", {"Control_L"}));
    const std::string points = walk.Selection();
    EXPECT_TRUE(walk.Menu("Edit/Deselect All"));
    return points;
}

// The takes fail while `act` runs; the message that says so is answered with OK and the takes
// work again.
void WhileMemoryRunsOut(Walk& walk, const std::function<void()>& act) {
    ASSERT_TRUE(walk.Program().Request("failtakes 1000000"));
    act();
    const std::optional<ScreenWidget> box = walk.WaitForDialog();
    ASSERT_TRUE(walk.Program().Request("failtakes 0"));
    ASSERT_TRUE(box);
    walk.Picture("told");
    EXPECT_TRUE(walk.Shows("message", kOutOfMemory));
    ASSERT_TRUE(walk.Click("button", "OK"));
    EXPECT_TRUE(walk.WaitGone("window", box->key));
    EXPECT_TRUE(walk.Alive());
}

TEST(OutOfMemoryWalkTest, ADrawOrAnEditThatRunsOutOfMemoryIsToldAndLeavesTheModel) {
    Walk walk("out-of-memory", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::string box = BoxLine(walk);

    walk.Step("the model opened from the tree, its first draw out of memory");
    ASSERT_NO_FATAL_FAILURE(WhileMemoryRunsOut(
        walk, [&] { ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box")); }));
    EXPECT_EQ(BoxLine(walk), box);
    ASSERT_TRUE(walk.View("Box"));
    const std::string points = AllPoints(walk);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("a paste out of memory");
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    ASSERT_TRUE(walk.Key("c", {"Control_L"}));
    ASSERT_NO_FATAL_FAILURE(
        WhileMemoryRunsOut(walk, [&] { ASSERT_TRUE(walk.Key("v", {"Control_L"})); }));
    ASSERT_TRUE(walk.Menu("Edit/Deselect All"));
    EXPECT_EQ(BoxLine(walk), box);
    EXPECT_EQ(AllPoints(walk), points);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("the same paste with memory to spare");
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    ASSERT_TRUE(walk.Key("v", {"Control_L"}));
    EXPECT_NE(BoxLine(walk), box);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
}

} // namespace

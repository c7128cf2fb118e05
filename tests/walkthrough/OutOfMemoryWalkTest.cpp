// Memory running out in the middle of what a person does, made to happen by the program's
// test folder (the next takes of a point's cache record fail): the model opened from the tree
// finds none for its points, and a paste's draw of its new points finds none. Each time the
// user is told once, the program stays up and the model, saved and printed by another
// process, is as before.
#include "Walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The model Box as its file holds it, printed by `vesk --print`: its lines from "Model Box" on,
// sorted (the file's order of the splines is no part of the model).
std::string PrintedBox(Walk& walk, const std::filesystem::path& file) {
    const std::string printed = walk.Print(file);
    const std::size_t model = printed.find("Model Box");
    if (model == std::string::npos)
        return printed;
    std::istringstream text(printed.substr(model));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines)
        sorted += line + "\n";
    return sorted;
}

// The model saved to its file and printed.
std::string SavedBox(Walk& walk) {
    EXPECT_TRUE(walk.Menu("File/Save Model"));
    return PrintedBox(walk, walk.Files() / "Box.mdl");
}

// The selection report with every point of the model selected; the selection emptied again.
std::string EveryPointSelected(Walk& walk) {
    EXPECT_TRUE(walk.Key("a", {"Control_L"}));
    const std::string points = walk.Selection();
    EXPECT_TRUE(walk.Menu("Edit/Deselect All"));
    return points;
}

// The takes fail while `act` runs; the one message that says so is answered with OK, and the
// takes work again.
void WhileCacheTakesFail(Walk& walk, const std::function<void()>& act) {
    ASSERT_TRUE(walk.Program().Request("failtakes 1000000"));
    act();
    const std::optional<ScreenWidget> box = walk.WaitForDialog();
    ASSERT_TRUE(walk.Program().Request("failtakes 0"));
    ASSERT_TRUE(box);
    walk.Picture("told");
    EXPECT_EQ(box->key, "Vesk 3D Animation");
    EXPECT_TRUE(walk.Shows("message", "Not enough memory availble to complete task."));
    ASSERT_TRUE(walk.Click("button", "OK"));
    EXPECT_TRUE(walk.WaitGone("message", "Not enough memory availble to complete task."));
    EXPECT_TRUE(walk.Alive());
}

TEST(OutOfMemoryWalkTest, AnOpeningOrAPasteThatRunsOutOfMemoryIsToldAndLeavesTheModel) {
    Walk walk("out-of-memory", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());
    const std::string box = PrintedBox(walk, walk.Files() / "Box.mdl");

    walk.Step("the model opened from the tree out of memory");
    ASSERT_NO_FATAL_FAILURE(WhileCacheTakesFail(
        walk, [&] { ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box")); }));
    // The opening was abandoned: no window half opened; opened again, the model draws.
    EXPECT_FALSE(walk.Geometry().ShowsPrefix("view", "Box.mdl"));
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Objects/Box"));
    ASSERT_TRUE(walk.View("Box.mdl [Front]"));
    const std::string points = EveryPointSelected(walk);
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);

    walk.Step("a paste whose draw runs out of memory");
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    ASSERT_TRUE(walk.Key("c", {"Control_L"}));
    ASSERT_NO_FATAL_FAILURE(
        WhileCacheTakesFail(walk, [&] { ASSERT_TRUE(walk.Key("v", {"Control_L"})); }));
    EXPECT_FALSE(walk.Shows("tree", "Studio/Objects/Box/Untitled"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_EQ(EveryPointSelected(walk), points);
    EXPECT_EQ(SavedBox(walk), box);

    walk.Step("the same paste with memory to spare");
    ASSERT_TRUE(walk.Key("a", {"Control_L"}));
    ASSERT_TRUE(walk.Key("v", {"Control_L"}));
    EXPECT_TRUE(walk.Shows("tree", "Studio/Objects/Box/Untitled"));
    EXPECT_GE(walk.ExpectViewsEqualFullRedraw(), 1);
    EXPECT_NE(SavedBox(walk), box);
}

} // namespace

// A placed camera and a bone of the model renamed with F2 in the project tree, the project saved
// and opened again: the choreography's window draws what it drew before the renames (the
// current object may be drawn in another colour), and vesk-render makes the frames it made
// before from the saved files.
#include "Walk.h"

#include "BuildOutputs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace rename_walk {

namespace fs = std::filesystem;

// Frames 1, 15 and 29 of the project rendered by vesk-render, the files' bytes in frame order.
std::vector<std::string> RenderedFrames(const fs::path& project, const fs::path& folder) {
    fs::create_directories(folder);
    bool ok = false;
    RunProgram({VeskRenderProgramFile(), "--output", (folder / "f.tga").string(), "--start", "1",
                "--end", "29", "--step", "14", "--width", "160", "--height", "120", "--quality",
                "final", "--threads", "2", project.string()},
               ok);
    EXPECT_TRUE(ok) << project;
    std::vector<std::string> frames;
    for (const char* frame : {"f1.tga", "f15.tga", "f29.tga"})
        frames.push_back(fs::exists(folder / frame) ? ReadWholeFile(folder / frame) : "");
    return frames;
}

// The tree item's label edited with F2 and the new name typed.
void RenameInTree(Walk& walk, const std::string& item, const std::string& name) {
    ASSERT_TRUE(walk.Click("tree", item));
    ASSERT_TRUE(walk.Key("F2"));
    walk.Input().Type(name);
    ASSERT_TRUE(walk.Key("Return"));
}

// Expands the tree's items along the path, one level after the other.
void Expand(Walk& walk, const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        ASSERT_TRUE(walk.Click("tree", item));
        ASSERT_TRUE(walk.Key("Right"));
    }
}

// Where the picture draws anything over its background (its most common colour): the shapes,
// whatever colour marks the current object.
std::vector<bool> DrawnPixels(const QImage& picture) {
    const QRgb background = MostCommonColour(picture);
    std::vector<bool> drawn;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn.push_back(picture.pixel(x, y) != background);
    return drawn;
}

// The choreography's window opened from the tree at frame 15: its view's picture.
QImage StageAtFrame15(Walk& walk) {
    EXPECT_TRUE(walk.DoubleClick("tree", "Cast/Stage"));
    const std::optional<ScreenWidget> view = walk.View("Stage");
    EXPECT_TRUE(view);
    if (!view)
        return {};
    EXPECT_TRUE(walk.TypeInto("control", "61403", "15"));
    EXPECT_TRUE(walk.Settle());
    return walk.Picture("Stage at frame 15").copy(view->rect);
}

TEST(RenameWalkTest, APlacedCameraAndABoneRenamedWithF2KeepTheirMotionThroughASave) {
    ScratchFolder folder;
    for (const char* name : {"Cast.prj", "Body.mdl", "Stage.cho"})
        fs::copy_file(TestDataPath(std::string("app/rename/cast/") + name), folder / name);
    const fs::path project = folder / "Cast.prj";
    const std::vector<std::string> before = RenderedFrames(project, folder / "before");
    Walk walk("rename", {project.string()});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("the choreography before the renames");
    ASSERT_NO_FATAL_FAILURE(Expand(walk, {"Cast", "Cast/Stage"}));
    const QImage shown = StageAtFrame15(walk);
    ASSERT_FALSE(shown.isNull());

    walk.Step("F2 on the placed camera");
    ASSERT_NO_FATAL_FAILURE(RenameInTree(walk, "Cast/Stage/Shortcut to Camera1", "Cam"));
    EXPECT_TRUE(walk.Shows("tree", "Cast/Stage/Cam"));

    walk.Step("F2 on the model's second bone");
    ASSERT_NO_FATAL_FAILURE(
        Expand(walk, {"Cast/Objects", "Cast/Objects/Body", "Cast/Objects/Body/Bone1"}));
    ASSERT_NO_FATAL_FAILURE(RenameInTree(walk, "Cast/Objects/Body/Bone1/Bone2", "Elbow"));
    EXPECT_TRUE(walk.Shows("tree", "Cast/Objects/Body/Bone1/Elbow"));

    walk.Step("the project saved");
    ASSERT_TRUE(walk.Menu("Project/Save"));
    walk.ExpectNothingModified();
    const std::vector<std::string> after = RenderedFrames(project, folder / "after");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t frame = 0; frame < before.size(); ++frame) {
        EXPECT_FALSE(before[frame].empty());
        EXPECT_TRUE(after[frame] == before[frame]) << "vesk-render's frame " << frame * 14 + 1;
    }

    walk.Step("the program started again on the saved project");
    ASSERT_TRUE(walk.Exit());
    ASSERT_TRUE(walk.StartAgain({project.string()}));
    ASSERT_NO_FATAL_FAILURE(Expand(walk, {"Cast", "Cast/Stage"}));
    EXPECT_TRUE(walk.Shows("tree", "Cast/Stage/Cam"));
    const QImage reopened = StageAtFrame15(walk);
    EXPECT_TRUE(reopened.size() == shown.size() && DrawnPixels(reopened) == DrawnPixels(shown))
        << "the choreography's view at frame 15";
}

} // namespace rename_walk

// The desktop program's picture of an action window at a frame, opened from the command line.
#include "BuildOutputs.h"
#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

// The picture and the profile both go into the scratch folder, so the run leaves its output there,
// while the project is named by its example path.
TEST(ActionWindowProgram, TheScreenshotShowsLiftsWindowAtTheFrameGiven) {
    ScratchFolder folder;
    const std::filesystem::path picture = folder.Path() / "Lift.png";
    bool ok = false;
    const std::string output =
        RunProgram({VeskProgramFile(), "--screenshot", picture.string(), "--profile",
                    (folder.Path() / "profile.ini").string(), "--frame", "15", "--edit", "Lift",
                    ExamplePath("Studio.prj").string()},
                   ok);
    ASSERT_TRUE(ok) << output;
    const QImage image(QString::fromStdString(picture.string()));
    // A picture that is missing or can't be read loads as a null image of width 0, so this check
    // catches that too.
    ASSERT_EQ(image.width(), 1280);
    ASSERT_EQ(image.height(), 800);
    std::set<QRgb> colours;
    // Every third pixel each way is enough: 427 columns by 267 rows, about 114,000 samples of the
    // 1280 by 800 picture.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    // A blank picture leaves one colour in the set; two differing samples pass, whatever colours
    // are drawn.
    EXPECT_GT(colours.size(), 1u);

    // A path that names no object fails.
    RunProgram({VeskProgramFile(), "--screenshot", (folder.Path() / "Bad.png").string(),
                "--profile", (folder.Path() / "profile.ini").string(), "--frame", "15", "--edit",
                "Lift/None", ExamplePath("Studio.prj").string()},
               ok);
    // `ok` is still true from the first run, so this holds only if the second run reset it.
    EXPECT_FALSE(ok);
}

} // namespace

namespace {

TEST(ChorWindowProgram, TheScreenshotShowsStagesWindowAtTheFrameGiven) {
    ScratchFolder folder;
    const std::filesystem::path picture = folder.Path() / "Stage.png";
    bool ok = false;
    const std::string output =
        RunProgram({VeskProgramFile(), "--screenshot", picture.string(), "--profile",
                    (folder.Path() / "profile.ini").string(), "--frame", "10", "--edit", "Stage",
                    ExamplePath("Studio.prj").string()},
                   ok);
    ASSERT_TRUE(ok) << output;
    const QImage image(QString::fromStdString(picture.string()));
    // A null image has size 0 by 0 and stops the test here, before its pixels are sampled.
    ASSERT_EQ(image.size(), QSize(1280, 800));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 1u);
}

} // namespace

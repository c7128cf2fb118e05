// The desktop program run as the user runs it, off screen: a picture of its main window with the
// example project open, taken with a settings file of its own in the build folder.
#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST(DesktopProgramTest, AScreenshotOfTheExampleProjectShowsTheWindow) {
    const fs::path output = fs::path(VESK_TEST_OUTPUT_DIR) / "screenshot";
    fs::remove_all(output);
    fs::create_directories(output);
    const fs::path picture = output / "Studio.png";
    bool ok = false;
    RunProgram({VESK_PROGRAM, "--screenshot", picture.string(), "--profile",
                (output / "profile.ini").string(), ExamplePath("Studio.prj").string()},
               ok);
    ASSERT_TRUE(ok);
    QImage image(QString::fromStdString(picture.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1280);
    EXPECT_EQ(image.height(), 800);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 1u);
    // It closed the usual way: the project it had open is the one the next start reopens.
    EXPECT_NE(ReadWholeFile(output / "profile.ini").find("Studio.prj"), std::string::npos);
}

} // namespace

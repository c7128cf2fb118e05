// The desktop program's picture with a model file opened: the model window fills the document
// area with the model drawn in it.
#include "BuildOutputs.h"
#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ModelWindowProgram, TheScreenshotOfAModelFileShowsItsWindow) {
    ScratchFolder folder;
    const std::filesystem::path picture = folder.Path() / "Box.png";
    bool ok = false;
    const std::string output =
        RunProgram({VeskProgramFile(), "--screenshot", picture.string(), "--profile",
                    (folder.Path() / "profile.ini").string(), ExamplePath("Box.mdl").string()},
                   ok);
    ASSERT_TRUE(ok) << output;
    const QImage image(QString::fromStdString(picture.string()));
    ASSERT_EQ(image.width(), 1280);
    ASSERT_EQ(image.height(), 800);
    // The model view fills the document area in the view's background colour (no grey of the
    // frame's), with the grid and the model's lines over it.
    const QRgb background = image.pixel(700, 300);
    EXPECT_FALSE(qRed(background) == qGreen(background) && qGreen(background) == qBlue(background));
    std::set<QRgb> colours;
    int backgroundPixels = 0, sampled = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
            backgroundPixels += image.pixel(x, y) == background;
            ++sampled;
        }
    EXPECT_GT(colours.size(), 1u);
    EXPECT_GT(backgroundPixels, sampled / 4);
}

} // namespace

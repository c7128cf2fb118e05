// The desktop program's picture with a model file opened: the model window fills the document
// area with the model drawn in it.
#include "BuildOutputs.h"
#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs the desktop program with --screenshot on Box.mdl and judges it from outside, by whether the
// run succeeded and by the pixels of the PNG it wrote. The picture and the profile both lie in a
// scratch folder made for the test. The first test checks a plain opening, the second goes through
// ModelPictureAfter to put commands and clicks before the model's path, and the last expects bad
// arguments to make the run fail.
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
    // Grey means three equal channels, so this fails only when red, green and blue all agree:
    // (192, 192, 192) fails, (192, 192, 200) passes.
    EXPECT_FALSE(qRed(background) == qGreen(background) && qGreen(background) == qBlue(background));
    std::set<QRgb> colours;
    int backgroundPixels = 0, sampled = 0;
    // Every third pixel both ways gives 427 columns by 267 rows, 114009 samples, so at least 28503
    // of them must equal the pixel at (700, 300) exactly.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
            backgroundPixels += image.pixel(x, y) == background;
            ++sampled;
        }
    EXPECT_GT(colours.size(), 1u);
    EXPECT_GT(backgroundPixels, sampled / 4);
}

// The picture of Box.mdl after commands run on its view (and a click into it), written into the
// scratch folder and, when VESK_KEEP_PICTURES names a folder, there too.
QImage ModelPictureAfter(const ScratchFolder& folder, const std::string& name,
                         const std::vector<std::string>& steps) {
    const std::filesystem::path picture = folder.Path() / (name + ".png");
    std::vector<std::string> arguments = {VeskProgramFile(), "--screenshot", picture.string(),
                                          "--profile", (folder.Path() / "profile.ini").string()};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    arguments.push_back(ExamplePath("Box.mdl").string());
    bool ok = false;
    const std::string output = RunProgram(arguments, ok);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. When no picture
    // was written the image is null, and the caller's size check stops the test.
    EXPECT_TRUE(ok) << name << ": " << output;
    QImage image(QString::fromStdString(picture.string()));
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
        image.save(QString::fromStdString(std::string(keep) + "/" + name + ".png"), "PNG");
    return image;
}

TEST(ModelWindowProgram, DrawAndRenderModesGiveTheirOwnPictures) {
    ScratchFolder folder;
    // The name serves as the picture's file name, as the key in the map and as the failure
    // message, so each must be different.
    const struct {
        const char* name;
        std::vector<std::string> steps;
    } modes[] = {
        {"default", {"--command", "32985"}},
        {"wireframe", {"--command", "32986"}},
        {"shaded", {"--command", "32987"}},
        {"shaded-wireframe", {"--command", "32988"}},
        {"bound", {"--command", "32831"}},
        {"vector", {"--command", "32832"}},
        {"invisible", {"--command", "32833"}},
        {"render", {"--command", "33057", "--click", "300,200"}},
        {"progressive", {"--command", "33097", "--click", "300,200"}},
    };
    std::map<std::string, QImage> pictures;
    for (const auto& mode : modes) {
        const QImage image = ModelPictureAfter(folder, mode.name, mode.steps);
        ASSERT_EQ(image.size(), QSize(1280, 800)) << mode.name;
        std::set<QRgb> colours;
        // The colour count is looked at only between rows, so the search ends with the first
        // sampled row that brings it to two.
        for (int y = 0; y < image.height() && colours.size() < 2; y += 4)
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 1u) << mode.name;
        pictures[mode.name] = image;
    }
    const char* distinct[] = {"shaded", "wireframe", "bound", "render"};
    for (const char* a : distinct)
        for (const char* b : distinct) {
            // Comparing the names lets each pair through in one order only and keeps a picture
            // from being compared with itself, which leaves six comparisons for the four names.
            // The other five modes need only show more than one colour.
            if (std::string(a) < b) {
                EXPECT_NE(pictures[a], pictures[b]) << a << " and " << b;
            }
        }
}

TEST(ModelWindowProgram, AnUnknownCommandOrAPointOutsideTheViewIsAnError) {
    ScratchFolder folder;
    // The first list spells out its type so that the element type of the whole range can be
    // deduced; the others convert to it. Each holds an option and its value: an unknown command, a
    // point beyond the 1280 pixels of width, a point with one number, and a command that is no
    // number.
    for (const std::vector<std::string>& steps : {std::vector<std::string>{"--command", "1"},
                                                  {"--click", "5000,10"},
                                                  {"--click", "10"},
                                                  {"--command", "Q"}}) {
        std::vector<std::string> arguments = {VeskProgramFile(), "--screenshot",
                                              (folder.Path() / "out.png").string(), "--profile",
                                              (folder.Path() / "profile.ini").string()};
        arguments.insert(arguments.end(), steps.begin(), steps.end());
        arguments.push_back(ExamplePath("Box.mdl").string());
        // Starts as true so that the expected false has to come from the run itself.
        bool ok = true;
        RunProgram(arguments, ok);
        EXPECT_FALSE(ok) << steps[1];
    }
}

} // namespace

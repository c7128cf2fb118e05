// A model whose decals' images are missing or damaged, printed and rendered without a window:
// each image is named on standard error, the decals stay in the report, and the render goes on
// without them and says at its end that it left them out.
#include "RendererRun.h"

#include "BuildOutputs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

bool HasLine(const RendererResult& run, const std::string& line) {
    return std::find(run.errorLines.begin(), run.errorLines.end(), line) != run.errorLines.end();
}

TEST(MissingImages, ThePrintAndTheRenderNameEachImageAndTheRenderSaysItLeftThemOut) {
    constexpr const char* kLeftOut =
        "The render left out image maps whose images are missing or damaged.";
    for (bool broken : {false, true}) {
        ScratchFolder scratch;
        const std::string folder = scratch.Path().string();
        for (const char* name : {"Checker.mat", "Colors.tga", "Cutout.tga"})
            WriteWholeFile(scratch / name,
                           ReadWholeFile(TestDataPath(std::string("render/") + name)));
        if (broken) {
            std::filesystem::remove(scratch / "Colors.tga");
            WriteWholeFile(scratch / "Cutout.tga",
                           ReadWholeFile(scratch / "Cutout.tga").substr(0, 30));
        }
        std::string text = ReadWholeFile(TestDataPath("render/ShadedPatches.mdl"));
        for (auto at = text.find("@DIR@"); at != std::string::npos; at = text.find("@DIR@", at))
            text.replace(at, 5, folder);
        const std::string model = (scratch / "Sheet.mdl").string();
        WriteWholeFile(model, text);
        const std::string missing = "Image " + folder + "/Colors.tga: not found";
        const std::string damaged = "Image " + folder + "/Cutout.tga: damaged or cut short";

        const RendererResult print = RunReadingErrors(VeskProgramFile(), {"--print", model});
        EXPECT_EQ(print.status, 0) << print.AllLines();
        EXPECT_EQ(HasLine(print, missing), broken) << print.AllLines();
        EXPECT_EQ(HasLine(print, damaged), broken) << print.AllLines();
        bool ok = false;
        const std::string report = RunProgram({VeskProgramFile(), "--print", model}, ok);
        EXPECT_TRUE(ok);
        EXPECT_NE(report.find("image maps: 2 decals, 2 stamps"), std::string::npos) << report;

        const RendererResult render =
            RunRenderer({model, "--end", "1", "--width", "80", "--height", "60", "--output",
                         (scratch / "Frame.tga").string()});
        EXPECT_EQ(render.status, 0) << render.AllLines();
        EXPECT_EQ(render.FrameLines(), 1) << render.AllLines();
        EXPECT_EQ(HasLine(render, "vesk-render: " + missing), broken) << render.AllLines();
        EXPECT_EQ(HasLine(render, "vesk-render: " + damaged), broken) << render.AllLines();
        ASSERT_FALSE(render.errorLines.empty());
        EXPECT_EQ(render.errorLines.back() == kLeftOut, broken) << render.AllLines();
        EXPECT_TRUE(std::filesystem::exists(scratch / "Frame1.tga"));
    }
}

} // namespace

// The example model copied without its image: its two decals, its environment map and its
// rotoscope name one file, which each run names once; the question asked about it is answered
// by the run itself, which says so.
TEST(MissingImages, AModelCopiedWithoutItsImageNamesItOnceAndSaysTheAnswerItTook) {
    ScratchFolder scratch;
    const std::string model = (scratch / "Labels.mdl").string();
    std::filesystem::copy_file(ExamplePath("Labels.mdl"), model);
    const std::string missing = "Image " + (scratch / "Label.tga").string() + ": not found";
    const RendererResult print = RunReadingErrors(VeskProgramFile(), {"--print", model});
    const RendererResult render = RunRenderer({model, "--end", "1", "--width", "40", "--height",
                                               "30", "--output", (scratch / "Frame.tga").string()});
    for (const auto& [run, prefix] : {std::pair{&print, ""}, std::pair{&render, "vesk-render: "}}) {
        EXPECT_EQ(run->status, 0) << run->AllLines();
        const auto& lines = run->errorLines;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("Label.tga") != std::string::npos;
                                }),
                  1)
            << run->AllLines();
        EXPECT_TRUE(HasLine(*run, prefix + missing)) << run->AllLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Continue loading? [answered Yes]"), 1)
            << run->AllLines();
    }
}

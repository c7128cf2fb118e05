// The programs run from another folder than the project's: the names a project holds are read
// relative to the project file, so that `vesk --print` lists the same objects from anywhere and
// vesk-render renders them; what vesk-render says of such a run: the names it writes as they
// were given, the threads it may run, each status once.
#include "RendererRun.h"

#include "BuildOutputs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sched.h>
#include <string>
#include <vector>

namespace {

// The example studio split as a user may keep it: the project in proj/, its choreography and
// the files that names in files/, each named from where it lies ("../files/Stage.cho" from the
// project, "Box.mdl" from the choreography).
std::filesystem::path SplitStudio(const ScratchFolder& scratch) {
    std::filesystem::create_directories(scratch / "proj");
    std::filesystem::create_directories(scratch / "files");
    std::string project = ReadWholeFile(ExamplePath("Studio.prj"));
    const std::string named = "Name=Stage.cho";
    project.replace(project.find(named), named.size(), "Name=../files/Stage.cho");
    WriteWholeFile(scratch / "proj" / "Studio.prj", project);
    for (const char* name : {"Stage.cho", "Box.mdl", "Lift.act"})
        WriteWholeFile(scratch / "files" / name, ReadWholeFile(ExamplePath(name)));
    return scratch / "proj" / "Studio.prj";
}

TEST(RunFromAnotherFolder, PrintListsTheSameObjectsFromAnyFolder) {
    ScratchFolder scratch;
    const std::filesystem::path project = SplitStudio(scratch);
    struct Run {
        std::filesystem::path folder;
        std::string named;
    } runs[] = {{scratch / "proj", "Studio.prj"},
                {scratch.Path(), "proj/Studio.prj"},
                {scratch / "files", "../proj/Studio.prj"},
                {"/", project.string()}};
    std::string first;
    for (const Run& run : runs) {
        bool ok = false;
        const std::string report =
            RunProgram({VeskProgramFile(), "--print", run.named}, ok, run.folder);
        EXPECT_TRUE(ok) << run.named << "\n" << report;
        if (first.empty()) {
            first = report;
            // The choreography, its box and the box's action were read.
            for (const char* listed : {"FigureCache", "ActionCache", "Figure \"Shortcut to Box\"",
                                       "Model Box:", "Action Lift:"})
                EXPECT_NE(report.find(listed), std::string::npos) << listed << "\n" << report;
        }
        EXPECT_EQ(report, first) << "from " << run.folder << ", " << run.named;
    }
}

// The process held to one processor: the render says one thread. The output is named from the
// working folder with slashes as given, the frame shows the box, and a model's patches are
// found once.
TEST(RunFromAnotherFolder, RenderNamesItsOutputAsGivenAndCountsTheProcessorsItMayUse) {
    ScratchFolder scratch;
    SplitStudio(scratch);
    std::filesystem::create_directories(scratch / "out");
    cpu_set_t allowed, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &one);
            break;
        }
    // The spawned program takes the affinity of the thread that starts it.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const RendererResult result =
        RunRendererIn(scratch.Path(), {"--end", "1", "--width", "80", "--height", "60", "--output",
                                       "out/Studio.tga", "proj/Studio.prj"});
    sched_setaffinity(0, sizeof allowed, &allowed);
    ASSERT_EQ(result.status, 0) << result.AllLines();
    ASSERT_FALSE(result.errorLines.empty());
    EXPECT_NE(result.errorLines.front().find(", 1 thread, to out/Studio1.tga"), std::string::npos)
        << result.errorLines.front();
    for (const std::string& line : result.errorLines)
        EXPECT_EQ(line.find('\\'), std::string::npos) << line;
    EXPECT_EQ(
        std::count(result.errorLines.begin(), result.errorLines.end(), "Finding Patches [Path1]"),
        1)
        << result.AllLines();

    bool read = false;
    const std::string ppm =
        RunProgram({"tgatoppm", (scratch / "out" / "Studio1.tga").string()}, read);
    ASSERT_TRUE(read);
    // The camera's background, and more than the background: the box.
    const std::size_t pixels = 80 * 60;
    ASSERT_GE(ppm.size(), pixels * 3);
    const std::string background("\x20\x40\x80", 3);
    int shown = 0;
    for (std::size_t i = ppm.size() - pixels * 3; i < ppm.size(); i += 3)
        shown += ppm.compare(i, 3, background) != 0;
    EXPECT_GT(shown, 50);
    EXPECT_EQ(ppm.compare(ppm.size() - pixels * 3, 3, background), 0);
}

} // namespace

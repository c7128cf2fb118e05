// What the program answers to input it cannot use: one line that names the file or option, and
// the exit status, with nothing written.
#include "RendererRun.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs the renderer once for each unusable argument list and compares the exit status and the last
// error line with the table. In the table, status 1 goes with files and folders that cannot be
// used, and status 2 with options that are unknown or whose values are rejected. Each run must
// also report no frames and leave the scratch folder empty.
TEST(RendererBadInputs, OneLineNamingTheProblemAndTheStatus) {
    // The pipe and the folder made for the test live in a place of their own, so that anything
    // found in the scratch folder was put there by the renderer.
    ScratchFolder scratch, inputs;
    const std::string pipe = (inputs / "Pipe.prj").string();
    // If the pipe could not be made, its case would be testing a missing path instead, so the test
    // stops here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = (inputs / "Folder.prj").string();
    // A folder whose name ends like a project's: the name alone must not make it pass as a file.
    std::filesystem::create_directory(folder);
    const std::string shot = ExamplePath("Shot.prj").string();
    // A usable output name, so that in the cases for bad inputs the input is the only thing wrong.
    const std::string frames = (scratch / "Frame.tga").string();
    // The expected line is matched whole, program name included. The limits in it differ by
    // option: a width ends at 32767, while a step or a start may reach 32768.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string line;
    } cases[] = {
        {{(scratch / "Missing.prj").string(), "--output", frames},
         1,
         "vesk-render: " + (scratch / "Missing.prj").string() + ": not read"},
        // Opening a named pipe would wait for a writer for ever.
        {{pipe, "--output", frames}, 1, "vesk-render: " + pipe + " is not a file."},
        {{folder, "--output", frames}, 1, "vesk-render: " + folder + " is not a file."},
        {{ExamplePath("Label.tga").string(), "--output", frames},
         1,
         "vesk-render: " + ExamplePath("Label.tga").string() + ": not read"},
        {{shot, "--width", "0"}, 2, "vesk-render: --width 0: not an integer between 1 and 32767"},
        {{shot, "--step", "0"}, 2, "vesk-render: --step 0: not an integer between 1 and 32768"},
        {{shot, "--start", "40000"},
         2,
         "vesk-render: --start 40000: not an integer between 1 and 32768"},
        {{shot, "--fps", "301"}, 2, "vesk-render: --fps 301: not an integer between 1 and 300"},
        {{shot, "--start", "5", "--end", "1", "--output", frames},
         2,
         "vesk-render: --start 5 --end 1: the range ends before it starts"},
        // The end left out is the settings' default, 30.
        {{shot, "--start", "31", "--output", frames},
         2,
         "vesk-render: --start 31 --end 30: the range ends before it starts"},
        {{shot, "--output", (scratch / "Frame.png").string()},
         2,
         "vesk-render: --output " + (scratch / "Frame.png").string() +
             ": the name must end in .tga (numbered Targa files) or .avi (one movie)"},
        {{shot, "--sharpen"}, 2, "vesk-render: --sharpen: unknown option"},
        // A choreography file alone cannot hold its camera's definition.
        {{ExamplePath("Shot.cho").string(), "--output", frames},
         1,
         "vesk-render: " + ExamplePath("Shot.cho").string() +
             ": the choreography Shot has no camera to render through"},
        {{shot, "--camera", "Camera9", "--output", frames},
         2,
         "vesk-render: --camera Camera9: the choreography Shot has no camera of that name; its "
         "cameras: Shortcut to Camera1"},
        {{shot, "--output", (scratch / "Missing" / "Frame.tga").string()},
         1,
         "vesk-render: " + (scratch / "Missing" / "Frame.tga").string() +
             ": not written: its folder does not exist"},
    };
    for (const Case& c : cases) {
        // Joined only to label failures; the run itself takes the argument list.
        std::string command;
        for (const std::string& argument : c.arguments)
            command += " " + argument;
        RendererResult result = RunRenderer(c.arguments);
        EXPECT_EQ(result.status, c.status) << command << "\n" << result.AllLines();
        // Calling back() on an empty vector is undefined, so this has to be an ASSERT; it ends the
        // test and skips the remaining cases.
        ASSERT_FALSE(result.errorLines.empty()) << command;
        EXPECT_EQ(result.errorLines.back(), c.line) << command;
        EXPECT_EQ(result.FrameLines(), 0) << command;
        // The folder is shared by all cases, so a file left by one also fails those after it. The
        // first case reported is the one to look at.
        EXPECT_TRUE(FilesIn(scratch.Path()).empty()) << command;
    }
}

} // namespace

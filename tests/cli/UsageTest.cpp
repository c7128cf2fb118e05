// Both programs print their usage when asked, or vesk-render when given nothing: every option on
// standard output and an exit status of 0, nothing opened.
#include "BuildOutputs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the two programs with each way of asking for help and checks the text that comes back, then
// renders two small frames to check the file names the usage promises. The first test is driven by
// a table that pairs a command line with the options its usage has to mention. A new option
// belongs in the list of its program, and a new way of asking is one more row.
TEST(Usage, EachWayOfAskingListsEveryOptionAndSucceeds) {
    const std::vector<std::string> renderOptions = {
        "--output", "--start", "--end",       "--step",  "--width",   "--height", "--aspect",
        "--fps",    "--gamma", "--quality",   "--blur",  "--shutter", "alpha",    "antialias",
        "dither",   "flat",    "reflections", "shadows", "bones",     "cps",      "--chor",
        "--camera", "--model", "--threads",   "--dxf",   "--help",    "-h"};
    const std::vector<std::string> deskOptions = {"--profile", "--screenshot", "--edit",
                                                  "--frame",   "--command",    "--click",
                                                  "--print",   "--at",         "--help"};
    struct Case {
        std::vector<std::string> command;
        // A reference to one of the two lists above, which have to outlive the table.
        const std::vector<std::string>& options;
    } cases[] = {
        {{VeskRenderProgramFile(), "--help"}, renderOptions},
        {{VeskRenderProgramFile(), "-h"}, renderOptions},
        {{VeskRenderProgramFile()}, renderOptions},
        // Asked among other arguments, the usage comes before anything is opened.
        {{VeskRenderProgramFile(), "Missing.prj", "--help"}, renderOptions},
        {{VeskProgramFile(), "--help"}, deskOptions},
        {{VeskProgramFile(), "--print", "Missing.prj", "-h"}, deskOptions},
    };
    for (const Case& c : cases) {
        // The last argument labels the failures; for the row without arguments that is the
        // program's path.
        const std::string asked = c.command.back();
        bool ok = false;
        const std::string text = RunProgram(c.command, ok);
        EXPECT_TRUE(ok) << asked << ": not a success\n" << text;
        // The text has to begin with "usage: ", so a message printed ahead of it fails the test.
        EXPECT_EQ(text.rfind("usage: ", 0), 0u) << asked << ":\n" << text;
        for (const std::string& option : c.options)
            EXPECT_NE(text.find(option), std::string::npos) << asked << ": no " << option;
    }
}

// What the usage says of the numbered names is what a render writes.
TEST(Usage, TheOutputNamesTheUsageDescribesAreTheOnesWritten) {
    bool ok = false;
    const std::string usage = RunProgram({VeskRenderProgramFile(), "--help"}, ok);
    // The example is matched word for word, so rewording it in the usage means changing it here
    // too.
    EXPECT_NE(usage.find("--output v50.tga writes v01.tga, v02.tga"), std::string::npos) << usage;
    ScratchFolder scratch;
    // The output is named v50.tga as in the example, and the end at 2 gives frames 1 and 2: the 50
    // is replaced by the frame's number, padded to the same two digits.
    RunProgram({VeskRenderProgramFile(), "--end", "2", "--width", "16", "--height", "12",
                "--output", (scratch / "v50.tga").string(), ExamplePath("Box.mdl").string()},
               ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::filesystem::exists(scratch / "v01.tga"));
    EXPECT_TRUE(std::filesystem::exists(scratch / "v02.tga"));
}

} // namespace

// Both programs print their usage when asked, or vesk-render when given nothing: every option on
// standard output and an exit status of 0, nothing opened.
#include "BuildOutputs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
        const std::string asked = c.command.back();
        bool ok = false;
        const std::string text = RunProgram(c.command, ok);
        EXPECT_TRUE(ok) << asked << ": not a success\n" << text;
        EXPECT_EQ(text.rfind("usage: ", 0), 0u) << asked << ":\n" << text;
        for (const std::string& option : c.options)
            EXPECT_NE(text.find(option), std::string::npos) << asked << ": no " << option;
    }
}

} // namespace

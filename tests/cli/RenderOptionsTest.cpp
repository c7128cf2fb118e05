// The command line into the render settings: accepted forms reach the settings' section with
// the keys and kinds the settings read; a run without options leaves every default alone.
#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// Takes the arguments by value so that the program name can go in front as argv[0]; the tests list
// only what a user would type after it.
bool Parse(std::vector<std::string> arguments, RenderOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "vesk-render");
    // The pointers borrow the characters of the strings in `arguments`, so they are collected
    // after the insert, which may move those strings, and hold only until this function returns.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // No null pointer ends this argv, so the parser has to stop by the count it is given.
    return ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

using Stored = std::variant<std::string, std::int32_t>;

// Each row is parsed and stored on its own, then a single key is looked up. Rows that repeat the
// same arguments check different keys written by one command line: an .AVI output, for example,
// must give both the file name and format 1.
TEST(RenderOptions, EachOptionReachesItsSetting) {
    struct Case {
        std::vector<std::string> arguments;
        const char* key;
        // The kind counts as well as the value, since two variants are equal only when they hold
        // the same alternative: 640 stored as an integer does not match the text "640".
        Stored value;
    } cases[] = {
        {{"--output", "out/Walk.AVI"}, "File Name", std::string("out/Walk.AVI")},
        {{"--output", "out/Walk.AVI"}, "File Format", 1},
        {{"--output", "Walk.tga"}, "File Format", 0},
        {{"--start", "5"}, "Start Frame", 5},
        {{"--end=32767"}, "End Frame", 32767},
        {{"--step", "2"}, "Step Frame", 2},
        {{"--width", "640"}, "Width", 640},
        {{"--height", "1"}, "Height", 1},
        {{"--aspect", "0.909"}, "Aspect", std::string("0.909")},
        {{"--aspect", "1000"}, "Aspect", std::string("1000")},
        {{"--fps", "300"}, "FPS", 300},
        {{"--gamma", "2.2"}, "Gamma Correction", std::string("2.2")},
        {{"--shutter", "360"}, "Shutter", 360},
        {{"--quality", "wireframe"}, "Render Quality Preset", 1},
        {{"--quality", "quick-wire"}, "Render Quality Preset", 3},
        {{"--blur", "streak"}, "Blur Type", 1},
        {{"--alpha"}, "Alpha Buffer", std::string("ON")},
        {{"--no-antialias"}, "Anti-Alias", std::string("OFF")},
        {{"--no-dither"}, "Dither", std::string("OFF")},
        {{"--flat"}, "Flat Shaded", std::string("ON")},
        {{"--reflections"}, "Show Reflections", std::string("ON")},
        {{"--shadows"}, "Show Shadows", std::string("ON")},
        {{"--bones", "--no-cps"}, "Display Bones", std::string("ON")},
        {{"--bones", "--no-cps"}, "Display CPs", std::string("OFF")},
        // The last of two forms holds.
        {{"--shadows", "--no-shadows"}, "Show Shadows", std::string("OFF")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // The file comes last, so in rows such as `--alpha` it directly follows an option without
        // a value. The check of `options.file` below would fail if that option swallowed it.
        arguments.push_back("Scene.prj");
        RenderOptions options;
        std::string error;
        ASSERT_TRUE(Parse(arguments, options, error)) << c.key << ": " << error;
        EXPECT_EQ(options.file, "Scene.prj");
        MemoryProfile profile;
        StoreRenderSettings(options, profile);
        // Kept in a local so that the iterator from `find` and the `end()` it is compared with
        // belong to the same container.
        auto entries = profile.Entries();
        auto found = entries.find({"Render To File", c.key});
        // Ends the test when the key is missing, because the next line dereferences the iterator.
        ASSERT_NE(found, entries.end()) << c.key;
        EXPECT_EQ(found->second, c.value) << c.key;
    }
}

// The thread count and the camera are read from the options themselves, so parsing them must leave
// the profile empty. The file stands before the options here, the other order from the table
// above.
TEST(RenderOptions, WithoutOptionsNoSettingIsWritten) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"Scene.mdl", "--threads", "2", "--camera", "Camera2"}, options, error));
    EXPECT_EQ(options.threads, 2);
    EXPECT_EQ(options.camera, "Camera2");
    MemoryProfile profile;
    StoreRenderSettings(options, profile);
    EXPECT_TRUE(profile.Entries().empty());
}

// The numeric rows probe the limits from outside: 32769 is refused for `--end`, 32768 for
// `--height`. Apart from the row with two files, each row names one file, `a`, so a missing file
// cannot be the reason for the refusal. The whole message is compared, so a change of wording or
// range must be made here too.
TEST(RenderOptions, RefusalsNameTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--height", "32768", "a"}, "--height 32768: not an integer between 1 and 32767"},
        {{"--end", "32769", "a"}, "--end 32769: not an integer between 1 and 32768"},
        {{"--width", "-5", "a"}, "--width -5: not an integer between 1 and 32767"},
        {{"--width", "12px", "a"}, "--width 12px: not an integer between 1 and 32767"},
        {{"--aspect", "0.005", "a"}, "--aspect 0.005: not a number between 0.01 and 1000"},
        {{"--aspect", "nan", "a"}, "--aspect nan: not a number between 0.01 and 1000"},
        {{"--gamma", "0", "a"}, "--gamma 0: not a number above 0"},
        {{"--shutter", "361", "a"}, "--shutter 361: not an integer between 1 and 360"},
        {{"--threads", "0", "a"}, "--threads 0: not an integer between 1 and 1024"},
        {{"--blur", "radial", "a"}, "--blur radial: not one of none, streak, strobe"},
        {{"--dxf", "a.obj", "a"}, "--dxf a.obj: the name must end in .dxf"},
        {{"a", "--end"}, "--end: needs a value"},
        {{"a", "b"}, "b: a second file; give one"},
        {{"-x", "a"}, "-x: unknown option"},
        {{"--no-threads", "a"}, "--no-threads: unknown option"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message left by one refusal cannot pass for the next.
        RenderOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.arguments, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace

// Reading vesk-render's command line: every value is checked against the range the render
// settings allow before anything is opened; numbers are read without regard to the locale.
#include "RenderOptions.h"

#include "foundation/NumberText.h"
#include "render/output/RenderFileInfo.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <strings.h>

namespace {

// Turns argv into a RenderOptions, and copies the fields that were set into one section of a
// profile. ParseRenderOptions walks the arguments once and looks each option up first in a table
// of value readers, then in a table of switches; the readers pass their text to the Parser
// helpers, which check it and fill an optional. The first failure ends the walk with a one-line
// error, and fields set before it keep their values. StoreRenderSettings writes only fields that
// hold a value, so an option left out leaves its profile key as it was.
constexpr const char* kSection = "Render To File";
constexpr int kMostThreads = 1024;

bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const std::size_t length = std::char_traits<char>::length(suffix);
    // The strict comparison asks for at least one character before the suffix: "a.TGA" passes,
    // ".tga" alone does not. It also keeps the subtraction from wrapping around when the text is
    // shorter than the suffix.
    return text.size() > length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

// Holds references to the caller's options and error, so it must not outlive the call that builds
// it. Each reader returns true with the field set, or false through Fail with the field untouched.
struct Parser {
    RenderOptions& options;
    std::string& error;

    // Returns false in every case, so a caller can report and give up in one return statement. An
    // empty value is left out with its space: "--x: unknown option", but "--fps 0: not an integer
    // between 1 and 300".
    bool Fail(const std::string& option, const std::string& value, const std::string& why) {
        error = option + (value.empty() ? "" : " " + value) + ": " + why;
        return false;
    }

    // Both limits are inclusive.
    bool Integer(const std::string& option, const std::string& text, int lowest, int highest,
                 std::optional<int>& field) {
        std::int64_t value = 0;
        const char* end = text.data() + text.size();
        auto [stop, status] = std::from_chars(text.data(), end, value);
        // from_chars stops at the first character it cannot use, so "12px" reads as 12 without an
        // error and only stop != end rejects it. Empty text and numbers too large for 64 bits come
        // back as an error status. The range is compared in 64 bits, before the cast, so narrowing
        // to int loses nothing.
        if (status != std::errc() || stop != end || value < lowest || value > highest)
            return Fail(option, text,
                        "not an integer between " + std::to_string(lowest) + " and " +
                            std::to_string(highest));
        field = static_cast<int>(value);
        return true;
    }

    bool Number(const std::string& option, const std::string& text, float lowest, float highest,
                const char* range, std::optional<float>& field) {
        float value = 0;
        const char* end = text.data() + text.size();
        auto [stop, status] = std::from_chars(text.data(), end, value);
        // from_chars also reads "inf" and "nan". A nan makes both range comparisons false and
        // would pass them, so isfinite has to be asked as well.
        if (status != std::errc() || stop != end || !std::isfinite(value) || value < lowest ||
            value > highest)
            return Fail(option, text, std::string("not a number ") + range);
        field = value;
        return true;
    }

    // The match is exact, case included: "--blur Streak" fails with "not one of none, streak,
    // strobe". The names come out in the map's sorted order, not in the order the caller wrote
    // them.
    bool Choice(const std::string& option, const std::string& text,
                const std::map<std::string, int>& choices, std::optional<int>& field) {
        auto found = choices.find(text);
        if (found == choices.end()) {
            std::string names;
            for (const auto& [name, index] : choices)
                names += (names.empty() ? "" : ", ") + name;
            return Fail(option, text, "not one of " + names);
        }
        field = found->second;
        return true;
    }
};

} // namespace

bool ParseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error) {
    Parser parse{options, error};
    // Switches with a "--no-" form.
    const std::map<std::string, std::optional<bool> RenderOptions::*> switches = {
        {"alpha", &RenderOptions::alpha},
        {"antialias", &RenderOptions::antialias},
        {"dither", &RenderOptions::dither},
        {"flat", &RenderOptions::flat},
        {"reflections", &RenderOptions::reflections},
        {"shadows", &RenderOptions::shadows},
        {"bones", &RenderOptions::bones},
        {"cps", &RenderOptions::cps},
    };
    using Reader = std::function<bool(const std::string& option, const std::string& value)>;
    // These keys carry their dashes, while those of the switches do not. The readers capture parse
    // and options by reference, which holds because the table dies with this call. An option given
    // twice runs its reader twice, so the last value stands.
    const std::map<std::string, Reader> valued = {
        {"--output",
         [&](const std::string& option, const std::string& value) {
             if (!EndsWithNoCase(value, ".tga") && !EndsWithNoCase(value, ".avi"))
                 return parse.Fail(option, value,
                                   "the name must end in .tga (numbered Targa files) or .avi "
                                   "(one movie)");
             options.output = value;
             return true;
         }},
        {"--start",
         [&](const std::string& o, const std::string& v) {
             return parse.Integer(o, v, 1, kRenderFileMaxFrame, options.start);
         }},
        {"--end",
         [&](const std::string& o, const std::string& v) {
             return parse.Integer(o, v, 1, kRenderFileMaxFrame, options.end);
         }},
        {"--step",
         [&](const std::string& o, const std::string& v) {
             return parse.Integer(o, v, 1, kRenderFileMaxFrame, options.step);
         }},
        {"--width",
         [&](const std::string& o, const std::string& v) {
             return parse.Integer(o, v, 1, kRenderFileMaxSize, options.width);
         }},
        {"--height",
         [&](const std::string& o, const std::string& v) {
             return parse.Integer(o, v, 1, kRenderFileMaxSize, options.height);
         }},
        {"--fps", [&](const std::string& o,
                      const std::string& v) { return parse.Integer(o, v, 1, 300, options.fps); }},
        {"--shutter",
         [&](const std::string& o, const std::string& v) {
             return parse.Integer(o, v, 1, 360, options.shutter);
         }},
        {"--aspect",
         [&](const std::string& o, const std::string& v) {
             return parse.Number(o, v, 0.01f, 1000, "between 0.01 and 1000", options.aspect);
         }},
        // A gamma of 0 or below would raise 0 to a power it cannot take.
        {"--gamma",
         [&](const std::string& o, const std::string& v) {
             // Number's limits are inclusive, so 0 gets through it. The value waits in a local
             // until the test below, and options.gamma is set only once it is known to be above 0.
             std::optional<float> gamma;
             if (!parse.Number(o, v, 0, 1e6f, "above 0", gamma))
                 return false;
             if (*gamma <= 0)
                 return parse.Fail(o, v, "not a number above 0");
             options.gamma = gamma;
             return true;
         }},
        {"--quality",
         [&](const std::string& o, const std::string& v) {
             return parse.Choice(o, v,
                                 {{"default", kQualityDefault},
                                  {"wireframe", kQualityWireframe},
                                  {"quick", kQualityQuick},
                                  {"quick-wire", kQualityQuickWire},
                                  {"final", kQualityFinal}},
                                 options.quality);
         }},
        {"--blur",
         [&](const std::string& o, const std::string& v) {
             return parse.Choice(o, v, {{"none", 0}, {"streak", 1}, {"strobe", 2}}, options.blur);
         }},
        {"--threads",
         [&](const std::string& o, const std::string& v) {
             // options.threads is a plain int in which 0 means one per core, so the value is read
             // into an optional first. The lower limit of 1 means that 0 can only come from
             // leaving the option out.
             std::optional<int> threads;
             if (!parse.Integer(o, v, 1, kMostThreads, threads))
                 return false;
             options.threads = *threads;
             return true;
         }},
        {"--camera",
         [&](const std::string&, const std::string& v) {
             // The name is not checked here, since no project is at hand; ChooseRenderSource looks
             // it up later. An empty name, as in "--camera=", counts as not given. The same goes
             // for --chor and --model.
             options.camera = v;
             return true;
         }},
        {"--chor",
         [&](const std::string&, const std::string& v) {
             options.chor = v;
             return true;
         }},
        {"--model",
         [&](const std::string&, const std::string& v) {
             options.model = v;
             return true;
         }},
        {"--dxf",
         [&](const std::string& o, const std::string& v) {
             if (!EndsWithNoCase(v, ".dxf"))
                 return parse.Fail(o, v, "the name must end in .dxf");
             options.dxf = v;
             return true;
         }},
    };

    if (argc <= 1) {
        options.help = true;
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Help ends the walk at once: what follows it is not read, and the checks after the loop,
        // such as the one for a missing file, are skipped. A mistake earlier on the line has
        // already returned its error.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return true;
        }
        // Without two leading dashes the argument is the file or a mistake. "-x" and a lone "-"
        // are unknown options, so a file whose name begins with a dash has to be given with a
        // path, as "./-a".
        if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            if (!argument.empty() && argument[0] == '-')
                return parse.Fail(argument, "", "unknown option");
            if (!options.file.empty())
                return parse.Fail(argument, "", "a second file; give one");
            options.file = argument;
            continue;
        }
        std::string option = argument;
        std::optional<std::string> value;
        // Splits at the first "=" only, so "--output=a=b.tga" gives the value "a=b.tga".
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            option = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (auto reader = valued.find(option); reader != valued.end()) {
            // Asks whether there was an "=", not whether the text is empty: "--start=" does not
            // take the next argument but goes to Integer as empty text and fails there.
            if (!value) {
                if (i + 1 >= argc)
                    return parse.Fail(option, "", "needs a value");
                // Takes the next argument whatever it looks like: "--camera --alpha" makes
                // "--alpha" the camera's name. The increment keeps the loop from reading it a
                // second time.
                value = argv[++i];
            }
            if (!reader->second(option, *value))
                return false;
            continue;
        }
        const bool negated = option.compare(0, 5, "--no-") == 0;
        // "--no-alpha" drops five characters and "--alpha" two, and both look up "alpha". A bare
        // "--" leaves an empty name, which no switch has, and ends as an unknown option.
        auto flag = switches.find(option.substr(negated ? 5 : 2));
        if (flag == switches.end())
            return parse.Fail(option, "", "unknown option");
        if (value)
            return parse.Fail(option, *value, "takes no value");
        // The table holds pointers to members, so this sets the one field the name stands for.
        // With "--alpha --no-alpha" the later one wins and leaves false.
        options.*(flag->second) = !negated;
    }
    // The checks from here on look at the whole command line, so they wait until the loop is over
    // and give the same answer in whatever order the options came.
    if (options.file.empty())
        return parse.Fail("FILE", "", "no project, model or choreography file given");
    if (!options.chor.empty() && !options.model.empty())
        return parse.Fail("--chor", options.chor,
                          "goes with a choreography, --model with a model: give one");
    if (options.dxf && options.output)
        return parse.Fail("--dxf", *options.dxf,
                          "exports instead of rendering; --output goes with a render");
    return true;
}

// The ranges and defaults are plain text, so a limit changed in the tables of ParseRenderOptions
// has to be changed here too.
void PrintRenderUsage(std::FILE* out) {
    std::fputs(
        "usage: vesk-render [OPTION]... FILE\n"
        "Renders a project, model or choreography FILE without a window: through the first\n"
        "camera of its first choreography, or a model alone from the front. Progress goes to\n"
        "standard error; the exit status is 0 when done, 1 when it failed, 2 for a bad command\n"
        "line and 130 when stopped. A setting left out takes the render settings' default.\n"
        "\n"
        "  --output NAME.tga    numbered Targa files NAME1.tga, NAME2.tga ...; digits that end\n"
        "                       NAME give way to the number, padded with zeros to as many:\n"
        "                       --output v50.tga writes v01.tga, v02.tga ...\n"
        "  --output NAME.avi    one movie\n"
        "  --start N, --end N, --step N\n"
        "                       the frames, 1 to 32768 (default 1 to 30, step 1)\n"
        "  --width N, --height N\n"
        "                       the picture's size in pixels, 1 to 32767 (default 320x240)\n"
        "  --aspect A           the pixels' aspect, 0.01 to 1000\n"
        "  --fps N              a movie's frames per second, 1 to 300\n"
        "  --gamma G            gamma correction of final frames, above 0\n"
        "  --quality Q          default, wireframe, quick, quick-wire or final\n"
        "  --blur B             none, streak or strobe\n"
        "  --shutter N          the shutter angle in degrees, 1 to 360\n"
        "  --[no-]alpha, --[no-]antialias, --[no-]dither, --[no-]flat, --[no-]reflections,\n"
        "  --[no-]shadows, --[no-]bones, --[no-]cps\n"
        "                       switch the alpha buffer, texture anti-aliasing, dither, flat\n"
        "                       shading, reflections, shadows, bones and control points\n"
        "  --chor NAME          the choreography to render\n"
        "  --camera NAME        the camera to look through, by its name or its definition's\n"
        "  --model NAME         a model of the project, rendered alone from the front\n"
        "  --threads N          render on N threads, 1 to 1024 (default: one per core)\n"
        "  --dxf NAME.dxf       export the model's polygons to a DXF file instead\n"
        "  --help, -h           print this text\n"
        "Values go after the option or after \"=\": --end 3, --end=3.\n",
        out);
}

void StoreRenderSettings(const RenderOptions& options, ProfileStore& profile) {
    auto integer = [&](const char* key, const std::optional<int>& value) {
        if (value)
            profile.WriteInteger(kSection, key, *value);
    };
    auto number = [&](const char* key, const std::optional<float>& value) {
        if (!value)
            return;
        char text[kFloatTextSize];
        // The profile takes this number as text, and the buffer's size goes along to bound what is
        // written.
        FormatFloatG(*value, text, sizeof text);
        profile.WriteText(kSection, key, text);
    };
    // A false is written as OFF rather than skipped, so that --no-alpha overrides an ON already in
    // the profile. A switch that was not given writes nothing.
    auto yesNo = [&](const char* key, const std::optional<bool>& value) {
        if (value)
            profile.WriteText(kSection, key, *value ? "ON" : "OFF");
    };
    if (options.output) {
        profile.WriteText(kSection, "File Name", *options.output);
        // The bool is stored as 1 for an .avi name and 0 otherwise. ParseRenderOptions lets only
        // .tga and .avi names through, so after it 0 stands for a .tga name.
        profile.WriteInteger(kSection, "File Format", EndsWithNoCase(*options.output, ".avi"));
    }
    integer("Start Frame", options.start);
    integer("End Frame", options.end);
    integer("Step Frame", options.step);
    integer("Width", options.width);
    integer("Height", options.height);
    integer("FPS", options.fps);
    integer("Shutter", options.shutter);
    integer("Render Quality Preset", options.quality);
    integer("Blur Type", options.blur);
    number("Aspect", options.aspect);
    number("Gamma Correction", options.gamma);
    yesNo("Alpha Buffer", options.alpha);
    yesNo("Anti-Alias", options.antialias);
    yesNo("Dither", options.dither);
    yesNo("Flat Shaded", options.flat);
    yesNo("Show Reflections", options.reflections);
    yesNo("Show Shadows", options.shadows);
    yesNo("Display Bones", options.bones);
    yesNo("Display CPs", options.cps);
}

// Reading the command line; numbers are read without regard to the process locale.
#include "PrintOptions.h"

#include <charconv>
#include <cstring>

namespace {

// The whole text must be one number: "12x" stops early and fails, as does an empty text.
// from_chars skips no leading spaces and takes no leading plus sign.
bool ParseFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Splits at the first two commas; a third one stays in the last piece and makes its number fail.
// On failure some coordinates may already be written, so the caller passes a local point.
bool ParsePoint(const std::string& text, Vec3& point) {
    std::size_t first = text.find(',');
    // With no first comma, the second is also set to npos, so the single test below covers both
    // cases.
    std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    return ParseFloat(text.substr(0, first), point.x) &&
           ParseFloat(text.substr(first + 1, second - first - 1), point.y) &&
           ParseFloat(text.substr(second + 1), point.z);
}

} // namespace

// Options are filled as the arguments are read, so after a false return they may be partly set.
bool ParsePrintOptions(int argc, const char* const* argv, PrintOptions& options,
                       std::string& error) {
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool takesValue = argument == "--frame" || argument == "--at";
        // Checked before either branch steps to the next argument, which keeps that step inside
        // argv.
        if (takesValue && i + 1 >= argc) {
            error = argument + " needs a value";
            return false;
        }
        if (argument == "--print") {
            print = true;
        } else if (argument == "--frame") {
            float frame = 0;
            // The increment consumes the value here, so a negative number such as "-5" is not
            // taken for an unknown option.
            if (!ParseFloat(argv[++i], frame)) {
                error = std::string("not a frame: ") + argv[i];
                return false;
            }
            options.frame = frame;
        } else if (argument == "--at") {
            Vec3 point{0, 0, 0};
            if (!ParsePoint(argv[++i], point)) {
                error = std::string("not a point X,Y,Z: ") + argv[i];
                return false;
            }
            options.at = point;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // The length test lets a lone "-" through as a file name.
            error = "unknown option " + argument;
            return false;
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            error = "more than one file";
            return false;
        }
    }
    if (options.file.empty()) {
        error = "no file";
        return false;
    }
    // Tested after the loop so that the options may come in any order, with --print last if need
    // be.
    if (!print && (options.frame || options.at)) {
        error = "--frame and --at go with --print";
        return false;
    }
    return true;
}

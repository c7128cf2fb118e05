// Reading the desktop program's command line.
#include "DesktopOptions.h"

#include <charconv>

namespace {

// A whole number that is the whole text.
bool ReadWhole(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, but accepts a minus. "12x" stops at the
    // x, so rest is not end and the text is refused; a number too large for int sets error.
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end && !text.empty();
}

// "X,Y" in whole pixels.
bool ReadPoint(const std::string& text, std::pair<int, int>& point) {
    // Splits at the first comma, so "10,20,5" fails on the second part "20,5". The npos test must
    // come first, because npos + 1 would wrap to 0.
    const std::size_t comma = text.find(',');
    return comma != std::string::npos &&
           ReadWhole(std::string_view(text).substr(0, comma), point.first) &&
           ReadWhole(std::string_view(text).substr(comma + 1), point.second);
}

} // namespace

// Options are stored as they are read, so a false return can leave some already set. A repeated
// file, path or frame option replaces the earlier value, while commands and clicks add up.
bool ParseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options,
                         std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--profile" || argument == "--screenshot" || argument == "--edit" ||
            argument == "--frame") {
            if (i + 1 >= argc) {
                error = argument + (argument == "--edit"    ? " needs a path"
                                    : argument == "--frame" ? " needs a frame"
                                                            : " needs a file");
                return false;
            }
            std::string& value = argument == "--profile"      ? options.profile
                                 : argument == "--screenshot" ? options.screenshot
                                 : argument == "--edit"       ? options.edit
                                                              : options.frame;
            // Stepping i here keeps the value from being read as an argument of its own. It is
            // taken as it stands, even with a leading dash: "--profile --edit" names a file
            // "--edit".
            value = argv[++i];
        } else if (argument == "--command" || argument == "--click") {
            const bool command = argument == "--command";
            if (i + 1 >= argc) {
                error = argument + (command ? " needs a command id" : " needs a point X,Y");
                return false;
            }
            const std::string value = argv[++i];
            int id = 0;
            std::pair<int, int> point;
            if (command ? !ReadWhole(value, id) : !ReadPoint(value, point)) {
                error = argument + " " + value + (command ? ": not a command id" : ": not X,Y");
                return false;
            }
            // The two lists are separate, so the order between a command and a click on the
            // command line is not kept.
            if (command)
                options.commands.push_back(id);
            else
                options.clicks.push_back(point);
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option " + argument;
            return false;
        } else if (options.document.empty()) {
            // An empty document means none was given yet. A lone "-" also arrives here, since the
            // option test above wants more than one character.
            options.document = argument;
        } else {
            error = "more than one file";
            return false;
        }
    }
    return true;
}

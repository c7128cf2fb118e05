// Reading the desktop program's command line.
#include "DesktopOptions.h"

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
            value = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option " + argument;
            return false;
        } else if (options.document.empty()) {
            options.document = argument;
        } else {
            error = "more than one file";
            return false;
        }
    }
    return true;
}

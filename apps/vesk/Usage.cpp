// The usage text of `vesk`, shared by its report and by the desktop program it starts.
#include "Usage.h"

#include <cstring>

// The text is one format string in which `%1$s` names the first argument by position, so the
// single `program` fills all four forms of the command line. Positional conversions are a POSIX
// extension and must not be mixed with plain `%s` in the same format. A literal percent sign added
// to the text has to be written `%%`.
void PrintUsage(std::FILE* out, const char* program) {
    std::fprintf(
        out,
        "usage: %1$s [--profile FILE] [FILE]\n"
        "       %1$s --screenshot OUT.png [--profile FILE] [--edit PATH] [--frame F]\n"
        "            [--command ID]... [--click X,Y]... [FILE]\n"
        "       %1$s --print [--frame F] [--at X,Y,Z] FILE\n"
        "       %1$s --help\n"
        "\n"
        "FILE               a project, or a model, action, material or choreography file that\n"
        "                   joins the open project; opened at start-up\n"
        "--profile FILE     the settings file to use instead of the user's\n"
        "--screenshot OUT   writes a 1280x800 PNG of the main window once it is idle, then ends;\n"
        "                   every question is answered No or Cancel\n"
        "--edit PATH        opens the window of the object at that tree path first\n"
        "--frame F          with --screenshot, types F into the Frame bar; with --print, adds\n"
        "                   every animated value at frame F\n"
        "--command ID       runs the command on the active view (repeatable)\n"
        "--click X,Y        clicks the active view's client area at X,Y (repeatable)\n"
        "--print            prints the project tree and what each object holds, without a window\n"
        "--at X,Y,Z         with --print, what each material gives at that point\n"
        "--help, -h         prints this text\n",
        program);
}

// Starts at 1 because argv[0] is the program's name, so an argc of 0 or 1 gives false. Only a
// whole argument matches, wherever it stands: "-h" after a file name counts, "--help=all" does
// not.
bool AsksForHelp(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

// The command line of the desktop program:
// "vesk [--profile FILE] [--screenshot OUT.png] [--edit PATH] [--frame F] [--command ID]...
// [--click X,Y]... [FILE]".
#pragma once

#include <string>
#include <utility>
#include <vector>

struct DesktopOptions {
    std::string document;   // opened at start-up; empty: none
    std::string profile;    // the settings file; empty: the user's
    std::string screenshot; // the PNG written of the main window; empty: an ordinary run
    std::string edit;       // the tree path of an object whose window opens after FILE
    std::string frame;      // typed into the Frame bar once that window is open; empty: none
    // Run in turn on the active view once FILE is open (and --edit and --frame are done).
    std::vector<int> commands;
    // Left clicks into the active view's client area, in turn, after the commands.
    std::vector<std::pair<int, int>> clicks;
};

// Reads the arguments after the program's name; false, with `error` saying why, when they are
// not of the form above.
bool ParseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options,
                         std::string& error);

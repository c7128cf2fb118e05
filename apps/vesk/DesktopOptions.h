// The command line of the desktop program:
// "vesk [--profile FILE] [--screenshot OUT.png] [--edit PATH] [--frame F] [FILE]".
#pragma once

#include <string>

struct DesktopOptions {
    std::string document;   // opened at start-up; empty: none
    std::string profile;    // the settings file; empty: the user's
    std::string screenshot; // the PNG written of the main window; empty: an ordinary run
    std::string edit;       // the tree path of an object whose window opens after FILE
    std::string frame;      // typed into the Frame bar once that window is open; empty: none
};

// Reads the arguments after the program's name; false, with `error` saying why, when they are
// not of the form above.
bool ParseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options,
                         std::string& error);

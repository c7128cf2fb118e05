// The command line of the report: "vesk --print [--frame F] [--at X,Y,Z] FILE".
#pragma once

#include "foundation/Vector.h"

#include <optional>
#include <string>

struct PrintOptions {
    std::string file;
    // The state is reported at this frame (counted from 1) when given.
    std::optional<float> frame;
    // The point at which material trees are evaluated.
    std::optional<Vec3> at;
};

// Reads the arguments after the program's name; false, with `error` saying why, when they are
// not one of the forms above.
bool ParsePrintOptions(int argc, const char* const* argv, PrintOptions& options,
                       std::string& error);

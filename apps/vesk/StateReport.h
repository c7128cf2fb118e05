// The state report of --print --frame: the project tree walked in tree order, each object
// handed to every report part, which appends its "path = values" lines for it.
#pragma once

#include "PrintOptions.h"

#include <initializer_list>
#include <string>

class VeskObject;

// Appends the lines of one object, if it is of the part's kind.
using StateLines = void (*)(const VeskObject& object, const PrintOptions& options,
                            std::string& text);

std::string StateReport(const VeskObject& project, const PrintOptions& options,
                        std::initializer_list<StateLines> parts);

// The titles of the objects from the top object below the project (its folders left out)
// down to `object`, joined by "/".
std::string ReportPath(const VeskObject& object);
// A value as the report writes it: "%g" with three-digit exponents.
std::string ReportValue(float value);

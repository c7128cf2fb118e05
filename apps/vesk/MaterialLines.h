// The material part of the state report: what a material gives at the point of --at and the
// report's frame.
#pragma once

#include "PrintOptions.h"

#include <string>

class VeskObject;

// For a material of the Materials folder, animated at the frame (1 without --frame) and
// evaluated at the point: "<material> evaluate = v" (its root's pattern value, facing 1, detail
// 1), "<material> flags = 0x.." (the attributes its root sets) and one line per set value,
// colours as red, green and blue bytes, the other values as "%g". Nothing without --at.
void MaterialLines(const VeskObject& object, const PrintOptions& options, std::string& text);

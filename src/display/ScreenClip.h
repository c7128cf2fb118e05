// Clipping of window-space lines to a view's clip rectangle, as the line shapes of display
// lists use it, with their colours packed in words.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class ViewGeometry;

// Moves the ends onto the clip rectangle (x, y and z alike), each moved end taking the packed
// colour at its place along the unclipped line, each byte trunc(start + (end - start) × t);
// false when nothing is left.
bool ClipScreenLineColored(const ViewGeometry& view, Vec3& a, Vec3& b, std::uint32_t& colorA,
                           std::uint32_t& colorB);

// Clipping of window-space lines to a view's clip rectangle, as the line shapes of display
// lists use it: the render context's clipping.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class RenderInfo;

// Moves the ends onto the clip rectangle (x, y and z alike); false when nothing is left.
bool ClipScreenLine(const RenderInfo& view, Vec3& a, Vec3& b);
// The same; each moved end takes the packed colour at its place along the unclipped line, each
// byte trunc(start + (end - start) × t).
bool ClipScreenLineColored(const RenderInfo& view, Vec3& a, Vec3& b, std::uint32_t& colorA,
                           std::uint32_t& colorB);

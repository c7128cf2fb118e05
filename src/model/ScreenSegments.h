// Screen-space helpers of the display lists: how many line steps a Bezier segment needs, and
// the clipping of an integer line to a rectangle.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

// Line steps for the Bezier segment P0..P3 in window coordinates (x and y used): more for a
// more bent control polygon; 0 when the segment collapses to a point, which callers skip.
std::uint16_t EstimateCurveSteps(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);

// Parametric clipping of (x0, y0)-(x1, y1) against xmin..xmax, ymin..ymax. Answers 1 and
// moves the end points onto the rectangle when a part of the line lies in it, 0 when none
// does. `changed` becomes 1 when an end point moved or the line was rejected, else 0.
int ClipLineToRect(int& x0, int& y0, int& x1, int& y1, int xmin, int xmax, int ymin, int ymax,
                   int& changed);

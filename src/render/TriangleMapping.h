// The cut of a three-sided patch outline into three four-sided ones that meet at its centre,
// used for the image coordinates of decals on three-sided patches.
#pragma once

#include "foundation/Vector.h"

// The twelve boundary points of a 4 by 4 Bezier grid, row by row without the four inner ones:
// 0..3 the first row, 4 and 5 the ends of the second, 6 and 7 the ends of the third, 8..11
// the last row. Corners are points 0, 3, 11 and 8.
using BoundaryGrid = Vec3[12];

// Cuts a three-sided outline (point 8 repeating point 0) into three four-sided ones, each with
// its first corner at one corner of the triangle (points 0, 3 and 11 in turn) and its third at
// the centre; the pieces follow one another over the ranges [0, 1), [1, 2) and [2, 3) of u.
void SplitTriangleMapping(const BoundaryGrid& triangle, BoundaryGrid pieces[3]);

// The data that travels with every piece of the tessellation for its four corners, in the order
// (s0, t0), (s1, t0), (s1, t1), (s0, t1), that is P00, P03, P33, P30. A render keeps only the
// group it uses: colours in interactive renders, normals and motion vectors in final ones.
#pragma once

#include "foundation/Vector.h"

struct CornerShading {
    // Sums of diffuse light, blue, green, red on a 0 to 255 scale, unclamped.
    Vec3 colors[4];
    // Screen x and y offsets in pixels and a view-space z offset.
    Vec3 motion[4];
    // View space.
    Vec3 normals[4];
};

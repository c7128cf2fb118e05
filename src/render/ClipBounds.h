// The clip rectangle as floats and the test of a set of window points against it, by which the
// tessellator drops a piece of a patch that lies wholly off one side.
#pragma once

#include "foundation/Vector.h"

// The clip rectangle as floats.
struct ClipBounds {
    float left, right, top, bottom;
};

// True when every point lies strictly left of, right of, above or below the rectangle, all on
// the same side.
inline bool AllOutsideOneSide(const ClipBounds& clip, const Vec3* const* points, int count) {
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < count; ++i) {
        const Vec3& p = *points[i];
        left = left && p.x < clip.left;
        right = right && p.x > clip.right;
        above = above && p.y < clip.top;
        below = below && p.y > clip.bottom;
    }
    return left || right || above || below;
}

// Where a pixel lies along a scan-converted span, and the depth there: written once, because the
// visibility and shading passes must compute a pixel's depth in the same float operations for
// the visible triangle's depth to compare equal bit for bit.
#pragma once

#include <algorithm>
#include <cmath>

// The edges on one side of a triangle being walked down, from the top vertex onward.
struct ScanChain {
    int current, next;
    int step; // 1 in vertex order, 2 in reverse
    int advances = 0;
};

// The four edges a sub-row span keeps: the leftmost and rightmost of its left and right sides.
enum SpanFloat { kLeftmostLeft, kRightmostLeft, kLeftmostRight, kRightmostRight };

// Pixel column or row of a position, held where it can be converted.
inline int WholeUnits(float value) {
    return static_cast<int>(std::clamp(std::trunc(value), -1e9f, 1e9f));
}

// The pixel's left edge (8x, in eighths of a pixel) between the leftmost left edge and the
// rightmost right edge: 0 at the first, 1 at the second; 0 for a span without width.
inline float SpanWeight(float leftmostLeft, float rightmostRight, int x) {
    const float width = rightmostRight - leftmostLeft;
    const float left = static_cast<float>(8 * x);
    return width != 0 ? (left - leftmostLeft) / width : 0;
}

// What the passes carry down a triangle's sides and across its rows for its depth. In a
// perspective view that is the reciprocal of the view depth, which varies linearly over the
// window where the depth does not: the depth taken linearly across a triangle that reaches
// from near the eye into the distance misses the surface by far more than the thickness of a
// slab, and the slab's far face showed through its near one.
inline float DepthToInterpolate(float depth, bool perspective) {
    return perspective ? 1 / depth : depth;
}
inline float InterpolatedToDepth(float value, bool perspective) {
    return perspective ? 1 / value : value;
}

// The interpolated value at pixel x on a row whose sides have the values given.
inline float SpanDepth(float leftmostLeft, float rightmostRight, float leftDepth, float rightDepth,
                       int x) {
    const float t = SpanWeight(leftmostLeft, rightmostRight, x);
    return t > 0 ? leftDepth + (rightDepth - leftDepth) * t : leftDepth;
}

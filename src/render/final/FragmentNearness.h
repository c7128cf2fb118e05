// How near a micro-triangle lies across the window, and what each of its fragments keeps of it
// for the resolve to find the nearest fragment at every sub-pixel.
#pragma once

#include "render/Coverage.h"
#include "render/FrameBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A triangle over the window: its vertices' window points, and its nearness at the first, its
// change per pixel and the least and most its vertices reach.
struct TriangleNearness {
    float x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
    // Of each edge (vertex k to k + 1): its change in x per pixel down.
    float xPerY[3] = {0, 0, 0};
    FragmentPlane plane;
};

// The measure of nearness: in a perspective view minus the reciprocal of the view depth, which
// varies linearly over the window as the depth does not; in a parallel view the depth.
inline float NearnessOf(float depth, bool perspective) {
    return perspective ? -1 / depth : depth;
}

// The triangle of window points (x, y) and view depths z. One without area keeps the nearness
// of its first vertex across the window.
inline TriangleNearness NearnessOfTriangle(const float x[3], const float y[3], const float z[3],
                                           bool perspective) {
    float n[3];
    for (int i = 0; i < 3; ++i)
        n[i] = NearnessOf(z[i], perspective);
    TriangleNearness triangle;
    std::copy(x, x + 3, triangle.x);
    std::copy(y, y + 3, triangle.y);
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        if (y[j] != y[k])
            triangle.xPerY[k] = (x[j] - x[k]) / (y[j] - y[k]);
    }
    FragmentPlane& plane = triangle.plane;
    plane.atCorner = n[0];
    plane.least = std::min({n[0], n[1], n[2]});
    plane.most = std::max({n[0], n[1], n[2]});
    const float ax = x[1] - x[0], ay = y[1] - y[0], bx = x[2] - x[0], by = y[2] - y[0];
    const float an = n[1] - n[0], bn = n[2] - n[0];
    const float area = ax * by - bx * ay;
    const float perColumn = (an * by - bn * ay) / area, perRow = (ax * bn - bx * an) / area;
    if (std::isfinite(perColumn) && std::isfinite(perRow)) {
        plane.perColumn = perColumn;
        plane.perRow = perRow;
    }
    return triangle;
}

// The plane of the triangle's fragment in pixel (x, y), held to what the triangle reaches
// between the centres of the pixel's outermost sub-pixels.
inline FragmentPlane PixelPlane(const TriangleNearness& triangle, int x, int y) {
    const FragmentPlane& t = triangle.plane;
    FragmentPlane plane = t;
    plane.atCorner = t.atCorner + t.perColumn * (static_cast<float>(x) - triangle.x[0]) +
                     t.perRow * (static_cast<float>(y) - triangle.y[0]);
    const float left = t.perColumn / 16, right = t.perColumn * 15 / 16;
    const float top = t.perRow / 8, bottom = t.perRow * 7 / 8;
    const float low = plane.atCorner + std::min(left, right) + std::min(top, bottom);
    const float high = plane.atCorner + std::max(left, right) + std::max(top, bottom);
    plane.least = std::clamp(low, t.least, t.most);
    plane.most = std::clamp(high, t.least, t.most);
    return plane;
}

// Where the triangle lies across the middle of each sub-row of pixel row `row`, in eighths of a
// pixel; a sub-row it misses has its left beyond its right.
inline void MiddleSpans(const TriangleNearness& triangle, int row, SubRowSpan spans[4]) {
    for (int i = 0; i < 4; ++i) {
        const float middle = static_cast<float>(row) + (static_cast<float>(i) + 0.5f) / 4;
        float left = std::numeric_limits<float>::infinity(), right = -left;
        for (int k = 0; k < 3; ++k) {
            const float y0 = triangle.y[k];
            if ((middle < y0) == (middle < triangle.y[(k + 1) % 3]))
                continue;
            const float x = triangle.x[k] + triangle.xPerY[k] * (middle - y0);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        spans[i] = {left * 8, right * 8};
    }
}

// The sub-pixels of pixel column `x` whose centres lie within the spans (a centre on a span's
// end counts as outside).
inline CoverageMask MiddleCoverage(const SubRowSpan spans[4], int x) {
    CoverageMask mask = 0;
    const float pixelLeft = static_cast<float>(8 * x);
    for (int i = 0; i < 4; ++i) {
        // The sub-columns whose centres (0.5, 1.5, ...) lie past the left end and before the
        // right one.
        const int from = static_cast<int>(std::clamp(spans[i].left - pixelLeft, 0.0f, 8.0f) + 0.5f);
        const int to = static_cast<int>(std::clamp(spans[i].right - pixelLeft, 0.0f, 8.0f) + 0.5f);
        const unsigned row = (0xFFu >> from) & ~(0xFFu >> to) & 0xFFu;
        mask |= static_cast<CoverageMask>(row) << (8 * i);
    }
    return mask;
}

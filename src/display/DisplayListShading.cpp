// Shaded triangles of the interactive preview: the shade colour per vertex, and software
// clipping of a triangle to the view as a fan.
#include "display/DisplayList.h"

#include "display/ShadeTriangle.h"
#include "foundation/ViewProjection.h"
#include "render/RenderInfo.h"

#include <cmath>
#include <cstdint>

namespace {

// The clipped polygon: a convex triangle gains at most one point per side, but each pass could
// at most double its points whatever rounding does, so room for that.
constexpr int kMostClippedVertices = 3 << 4;

struct ClipPoint {
    float x, y;
    // The triangle corner it is, or -1 for a point the clipping made.
    int corner;
};

// Keeps the part of the polygon on the inner side of one boundary.
int ClipToSide(const ClipPoint* input, int count, ClipPoint* output, bool vertical, float bound,
               bool keepAbove) {
    auto inside = [&](const ClipPoint& p) {
        const float value = vertical ? p.x : p.y;
        return keepAbove ? value >= bound : value <= bound;
    };
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const ClipPoint& current = input[i];
        const ClipPoint& next = input[(i + 1) % count];
        const bool currentIn = inside(current), nextIn = inside(next);
        if (currentIn)
            output[written++] = current;
        if (currentIn != nextIn) {
            const float from = vertical ? current.x : current.y;
            const float to = vertical ? next.x : next.y;
            const float t = (bound - from) / (to - from);
            ClipPoint crossing{current.x + (next.x - current.x) * t,
                               current.y + (next.y - current.y) * t, -1};
            if (vertical)
                crossing.x = bound;
            else
                crossing.y = bound;
            output[written++] = crossing;
        }
    }
    return written;
}

// The depth, shade and (u, v) at (x, y) of the plane through the triangle's corners.
// The triangle's vertex at window (x, y). In perspective (`perspective`: every corner's depth a
// view depth beyond the eye plane) the view depth there is that of the plane through the
// corners, whose reciprocal is linear over the window.
ShadeClipVertex InterpolateShadeVertex(const ShadeTriangle& triangle, float x, float y,
                                       bool perspective) {
    const Vec3* p = triangle.positions;
    const float ax = p[1].x - p[0].x, ay = p[1].y - p[0].y;
    const float bx = p[2].x - p[0].x, by = p[2].y - p[0].y;
    const float determinant = ax * by - ay * bx;
    const float dx = x - p[0].x, dy = y - p[0].y;
    const float s = (dx * by - dy * bx) / determinant;
    const float t = (ax * dy - ay * dx) / determinant;
    const float r = 1 - s - t;
    auto mix = [&](float a0, float a1, float a2) { return r * a0 + s * a1 + t * a2; };
    // A point on an edge can get a weight a hair below 0; that must not turn a shade of three
    // shaded corners negative, which would mark the point unshaded.
    auto mixShade = [&](float a0, float a1, float a2) {
        const float value = mix(a0, a1, a2);
        return a0 >= 0 && a1 >= 0 && a2 >= 0 && value < 0 ? 0.0f : value;
    };
    const Vec3* shade = triangle.shades;
    return {x,
            y,
            perspective ? 1 / mix(1 / p[0].z, 1 / p[1].z, 1 / p[2].z) : mix(p[0].z, p[1].z, p[2].z),
            {mixShade(shade[0].x, shade[1].x, shade[2].x),
             mixShade(shade[0].y, shade[1].y, shade[2].y),
             mixShade(shade[0].z, shade[1].z, shade[2].z)},
            mix(triangle.u[0], triangle.u[1], triangle.u[2]),
            mix(triangle.v[0], triangle.v[1], triangle.v[2])};
}

ShadeClipVertex CornerVertex(const ShadeTriangle& triangle, int corner) {
    const Vec3& p = triangle.positions[corner];
    const Vec3& shade = triangle.shades[corner];
    return {p.x, p.y, p.z, {shade.x, shade.y, shade.z}, triangle.u[corner], triangle.v[corner]};
}

} // namespace

int DisplayList::DrawShadeTriangleOf(const ShadeTriangle& triangle) {
    std::uint32_t colors[3];
    for (int i = 0; i < 3; ++i)
        colors[i] = ShadeColor(triangle.shades[i], triangle.colorScale, triangle.baseColor);
    DrawPackedTriangle(triangle.positions, colors, triangle.u, triangle.v);
    return 1;
}

int DisplayList::DrawShadeTriangle(ShadeContext* shade) {
    return DrawShadeTriangleOf(ShadeTriangleOf(*shade));
}

int DisplayList::DrawShadeFanOf(ShadeTriangle& scratch, const ShadeClipVertex* vertices,
                                int count) {
    for (int i = 2; i < count; ++i) {
        const ShadeClipVertex* corners[3] = {&vertices[0], &vertices[i - 1], &vertices[i]};
        for (int k = 0; k < 3; ++k) {
            const ShadeClipVertex& vertex = *corners[k];
            scratch.positions[k] = {vertex.x, vertex.y, vertex.z};
            scratch.shades[k] = {vertex.shade[0], vertex.shade[1], vertex.shade[2]};
            scratch.u[k] = vertex.u;
            scratch.v[k] = vertex.v;
        }
        if (!DrawShadeTriangleOf(scratch))
            return 0;
    }
    return 1;
}

int DisplayList::DrawShadeFan(ShadeContext* shade, ShadeClipVertex* vertices, int count) {
    ShadeTriangle scratch = ShadeTriangleOf(*shade);
    return DrawShadeFanOf(scratch, vertices, count);
}

int DisplayList::DrawClippedShadeTriangleOf(const ShadeTriangle& triangle) {
    if (!renderInfo)
        return 1;
    const float left = renderInfo->clipLeft, right = renderInfo->clipRight;
    const float top = renderInfo->clipTop, bottom = renderInfo->clipBottom;
    const Vec3* p = triangle.positions;
    auto inside = [&](const Vec3& q) {
        return left <= q.x && q.x <= right && top <= q.y && q.y <= bottom;
    };
    if (inside(p[0]) && inside(p[1]) && inside(p[2]))
        return DrawShadeTriangleOf(triangle);
    if ((p[0].x > right && p[1].x > right && p[2].x > right) ||
        (p[0].x < left && p[1].x < left && p[2].x < left) ||
        (p[0].y > bottom && p[1].y > bottom && p[2].y > bottom) ||
        (p[0].y < top && p[1].y < top && p[2].y < top))
        return 1;
    // A triangle of no area has no plane to interpolate over.
    for (int i = 0; i < 3; ++i)
        if (!(std::isfinite(p[i].x) && std::isfinite(p[i].y)))
            return 1;
    const float area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (!(area != 0))
        return 1;

    ClipPoint first[kMostClippedVertices], second[kMostClippedVertices];
    for (int i = 0; i < 3; ++i)
        first[i] = {p[i].x, p[i].y, i};
    int count = ClipToSide(first, 3, second, true, left, true);
    count = ClipToSide(second, count, first, true, right, false);
    count = ClipToSide(first, count, second, false, top, true);
    count = ClipToSide(second, count, first, false, bottom, false);

    const bool perspective = renderInfo->focalFactor != 0 && p[0].z <= kEyePlaneZ &&
                             p[1].z <= kEyePlaneZ && p[2].z <= kEyePlaneZ;
    ShadeClipVertex polygon[kMostClippedVertices];
    for (int i = 0; i < count; ++i)
        polygon[i] = first[i].corner >= 0
                         ? CornerVertex(triangle, first[i].corner)
                         : InterpolateShadeVertex(triangle, first[i].x, first[i].y, perspective);
    ShadeTriangle scratch = triangle;
    return DrawShadeFanOf(scratch, polygon, count);
}

int DisplayList::DrawClippedShadeTriangle(ShadeContext* shade) {
    return DrawClippedShadeTriangleOf(ShadeTriangleOf(*shade));
}

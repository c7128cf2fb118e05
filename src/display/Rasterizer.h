// The software device's rasteriser: points, lines and triangles of screen vertices drawn into a
// picture of 0xAARRGGBB words and an optional plane of normalised depths.
//
// The rules, the same in every build and for any number of threads:
// - Pixel centres lie on integer coordinates: pixel (i, j) covers x from i - 0.5 to i + 0.5.
// - Vertices are snapped to a grid of 1/16 pixel (round half up); coordinates are held within
//   2^20 pixels of the origin, and a vertex that is not a finite number drops its primitive.
//   Edges are evaluated in 64-bit integers on that grid, so coverage is exact.
// - A triangle covers each pixel whose centre lies inside it or on one of its edges, whichever
//   way it winds: a square from x - s to x + s covers 2s + 1 pixels a side. A triangle of no
//   area draws nothing.
// - A line covers the pixels of the snapped end points rounded to pixels and, in between, one
//   pixel per step along its longer axis, the other coordinate rounded half up; both end pixels
//   are drawn. A point covers the one pixel its position rounds to.
// - Colour and texture coordinates are interpolated linearly in screen space (Gouraud); colour
//   channels are rounded to the nearest integer. So is depth, unless the vertices' reciprocal
//   view depths (rhw) differ: a perspective view's depth is not linear across the screen, and
//   is taken as the ratio of depth × rhw and rhw, which are.
// - With the depth test on, a pixel is drawn when its depth is less than or equal to the stored
//   one (LESSEQUAL), and with depth writing on its depth is then stored.
// - A texture is sampled at the nearest texel, wrapped in both directions, and modulates the
//   colour: each channel is texel × colour / 255, rounded.
// - Every pixel written lies inside the picture, inside the band of rows being drawn and inside
//   the target's columns: a pixel inside them comes out as it does without them.
// - Every pixel is computed from the primitive and its own position only, so drawing the
//   picture in bands on several threads gives the same picture as one thread.
#pragma once

#include "display/SurfacePlane.h"
#include "display/TextureImage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// One vertex as the device draws it.
struct RasterVertex {
    // Position on the snapping grid.
    std::int32_t x, y;
    float z;
    std::uint32_t color;
    float u, v;
    // The reciprocal of the vertex's view depth in a perspective view, else 1.
    float w;
};

// floor(value × 16 + 0.5) held within ±2^24, for a finite value. Every vertex of every frame
// passes here, so it stays in float, exactly: value × 16 is exact, and so is its distance from
// its floor below 2^23, from where on every float is a whole number already.
inline std::int32_t SnapToGrid(float value) {
    constexpr float kExact = 8388608.0f, kLimit = 16777216.0f;
    const float scaled = value * 16.0f;
    if (!(std::fabs(scaled) < kExact))
        return scaled >= kLimit    ? static_cast<std::int32_t>(kLimit)
               : scaled <= -kLimit ? -static_cast<std::int32_t>(kLimit)
                                   : static_cast<std::int32_t>(scaled);
    std::int32_t floor = static_cast<std::int32_t>(scaled);
    if (static_cast<float>(floor) > scaled)
        --floor;
    return scaled - static_cast<float>(floor) >= 0.5f ? floor + 1 : floor;
}

// The pixel a point, or a line's end, at `value` is drawn in: its grid position rounded half
// up, which can lie one past the truncated value. `value` must be finite.
inline std::int32_t PixelDrawnAt(float value) {
    return (SnapToGrid(value) + 8) >> 4;
}

// Screen position to the grid; false, leaving `out` alone, for a position that is not finite.
inline bool SnapRasterVertex(float x, float y, float z, std::uint32_t color, float u, float v,
                             float w, RasterVertex& out) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    out = {SnapToGrid(x), SnapToGrid(y), z, color, u, v, w};
    return true;
}

struct RasterTarget {
    SurfacePlane<std::uint32_t>* picture;
    // Null: no depth test and no depth writing.
    SurfacePlane<float>* depth;
    // The band of rows drawn, [firstRow, endRow).
    int firstRow;
    int endRow;
    // The columns drawn, [firstColumn, endColumn), cut to the picture.
    int firstColumn = 0;
    int endColumn = std::numeric_limits<int>::max();
};

struct RasterState {
    bool depthTest = true;
    bool depthWrite = true;
    const TextureImage* texture = nullptr;
};

// The rows a primitive can draw in, first to last (none when first > last), whatever band is
// drawn: a primitive only needs running for the bands these rows meet.
struct RasterRows {
    std::int64_t first;
    std::int64_t last;
};
RasterRows TriangleRows(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
RasterRows LineRows(const RasterVertex& a, const RasterVertex& b);

// The pixels the vertices can draw in, as [left, right) × [top, bottom) (empty when left >= right):
// every primitive of these vertices draws inside.
struct RasterBounds {
    std::int64_t left, top, right, bottom;
};
RasterBounds VertexPixelBounds(const RasterVertex* vertices, const std::uint8_t* valid,
                               std::size_t count);

void RasterizePoint(const RasterTarget& target, const RasterState& state, const RasterVertex& a);
void RasterizeLine(const RasterTarget& target, const RasterState& state, const RasterVertex& a,
                   const RasterVertex& b);
void RasterizeTriangle(const RasterTarget& target, const RasterState& state, const RasterVertex& a,
                       const RasterVertex& b, const RasterVertex& c);

// What the display list reads of a shading record: one screen triangle with a shade per
// vertex. The shaded-triangle operations work on this, so they do not depend on how the
// renderer's record is laid out; ShadeTriangleOf is the one place that reads that record.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class ShadeContext;

struct ShadeTriangle {
    // Screen x, y in pixels and the view-space depth, per vertex.
    Vec3 positions[3];
    // Blue, green, red on the 0 to 255 scale; a negative component marks the vertex unshaded.
    Vec3 shades[3];
    // Blue, green, red factors of the shades, or null.
    const float* colorScale = nullptr;
    // Blue, green, red on the 0 to 255 scale.
    Vec3 baseColor{0, 0, 0};
    float u[3] = {0, 0, 0};
    float v[3] = {0, 0, 0};
};

// One vertex of the software clipper and of the fan.
struct ShadeClipVertex {
    float x, y, z;
    // Blue, green, red.
    float shade[3];
    float u, v;
};

// The triangle of a shading record: its vertex positions, its vertex colours as the shades,
// the diffuse colour of its surface attributes (when it has them) as the scale, its ambient
// colour as the base and its patch parameters (s, t) as (u, v).
ShadeTriangle ShadeTriangleOf(const ShadeContext& shade);

// The colour a vertex of that shade takes: each component scaled (when a scale is given), the
// base added and held at 255 or below, then truncated; the base colour when any component is
// negative. Alpha 255.
std::uint32_t ShadeColor(const Vec3& shade, const float* scale, const Vec3& base);

// What the display list reads of a shading record: one screen triangle with a shade per
// vertex. The shaded-triangle operations work on this, so they do not depend on how the
// renderer's record is laid out; ShadeTriangleOf is the one place that reads that record.
#pragma once

#include "display/D3DColor.h"
#include "foundation/Vector.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
inline std::uint32_t ShadeColor(const Vec3& shade, const float* scale, const Vec3& base) {
#if defined(__SSE2__)
    // Four lanes at once: the shaded views colour every vertex of every triangle. The minimum
    // takes the limit when it is less than the sum (as std::min does, a NaN sum stays), and the
    // truncating conversion answers 0x80000000 for NaN and everything beyond the range of int,
    // whose low byte is 0, as LowByteOf's.
    __m128 components = _mm_setr_ps(base.x, base.y, base.z, 0);
    if (shade.x >= 0 && shade.y >= 0 && shade.z >= 0) {
        __m128 values = _mm_setr_ps(shade.x, shade.y, shade.z, 0);
        if (scale)
            values = _mm_mul_ps(values, _mm_setr_ps(scale[0], scale[1], scale[2], 0));
        components = _mm_min_ps(_mm_set1_ps(255.0f), _mm_add_ps(values, components));
    }
    alignas(16) std::int32_t truncated[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(truncated), _mm_cvttps_epi32(components));
    return 0xFF000000u | (static_cast<std::uint32_t>(truncated[2]) & 0xFF) << 16 |
           (static_cast<std::uint32_t>(truncated[1]) & 0xFF) << 8 |
           (static_cast<std::uint32_t>(truncated[0]) & 0xFF);
#else
    float components[3] = {base.x, base.y, base.z};
    if (shade.x >= 0 && shade.y >= 0 && shade.z >= 0) {
        const float values[3] = {shade.x, shade.y, shade.z};
        for (int i = 0; i < 3; ++i)
            components[i] =
                std::min((scale ? values[i] * scale[i] : values[i]) + components[i], 255.0f);
    }
    return 0xFF000000u | std::uint32_t{LowByteOf(components[2])} << 16 |
           std::uint32_t{LowByteOf(components[1])} << 8 | LowByteOf(components[0]);
#endif
}

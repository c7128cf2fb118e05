// Reading the renderer's shading record, and the shade colour rule.
#include "display/ShadeTriangle.h"

#include "display/D3DColor.h"
#include "materials/SurfaceAttributes.h"
#include "render/ShadeContext.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ShadeTriangle ShadeTriangleOf(const ShadeContext& shade) {
    ShadeTriangle triangle;
    for (int i = 0; i < 3; ++i) {
        triangle.positions[i] = {shade.vertices[i].x, shade.vertices[i].y, shade.vertices[i].z};
        triangle.shades[i] = shade.vertexColors[i];
        triangle.u[i] = shade.s[i];
        triangle.v[i] = shade.t[i];
    }
    triangle.colorScale = shade.attributes ? shade.attributes->diffuseColor : nullptr;
    triangle.baseColor = shade.ambient;
    return triangle;
}

std::uint32_t ShadeColor(const Vec3& shade, const float* scale, const Vec3& base) {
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

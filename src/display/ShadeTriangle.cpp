// Reading the renderer's shading record, and the shade colour rule.
#include "display/ShadeTriangle.h"

#include "display/D3DColor.h"
#include "materials/SurfaceAttributes.h"
#include "render/ShadeContext.h"

#include <algorithm>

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
    float components[3] = {base.x, base.y, base.z};
    if (shade.x >= 0 && shade.y >= 0 && shade.z >= 0) {
        const float values[3] = {shade.x, shade.y, shade.z};
        for (int i = 0; i < 3; ++i)
            components[i] =
                std::min((scale ? values[i] * scale[i] : values[i]) + components[i], 255.0f);
    }
    return 0xFF000000u | std::uint32_t{LowByteOf(components[2])} << 16 |
           std::uint32_t{LowByteOf(components[1])} << 8 | LowByteOf(components[0]);
}

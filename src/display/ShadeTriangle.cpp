// Reading the renderer's shading record.
#include "display/ShadeTriangle.h"

#include "materials/SurfaceAttributes.h"
#include "render/ShadeContext.h"

// Copies a shading record into the layout the shaded-triangle operations read; colorScale is
// borrowed from the record's surface attributes rather than copied, so the triangle must not be
// used after they are gone.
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

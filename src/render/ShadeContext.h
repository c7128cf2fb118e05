// The record of one micro-quadrangle that the tessellator hands, one triangle at a time, to the
// consumer of the pass: the triangle's vertices and what travels with them.
#pragma once

#include "foundation/Vector.h"

struct SurfaceAttributes;

struct ShadeVertex {
    // Screen x and y in pixels, view-space depth (negative in front of the camera).
    float x, y, z;
    Vec3 normal;
    // Screen x and y offsets in pixels and a view-space z offset (streak blur).
    Vec3 motion;
};

class ShadeContext {
public:
    // The render context's focal factor times its horizontal scale; 0 for parallel views.
    float focalLength = 0;
    // Patch parameters at the three vertices; s runs to 3 over the pieces of a three-sided
    // patch.
    float s[3] = {0, 0, 0};
    float t[3] = {0, 0, 0};
    // Final renders: vertex 1 minus vertex 0, vertex 2 minus vertex 0 and vertex 0, in view space
    // in perspective views and in screen space in parallel ones.
    Vec3 A{0, 0, 0}, B{0, 0, 0}, C{0, 0, 0};
    // Interactive renders: the vertices' light colours (blue, green, red on a 0 to 255 scale,
    // unclamped), the attributes to fill with (none when the patch has a display texture) and
    // the ambient colour.
    Vec3 vertexColors[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const SurfaceAttributes* attributes = nullptr;
    Vec3 ambient{0, 0, 0};
    // In an order whose screen cross product (v1 - v0) x (v2 - v0) is 0 or negative.
    ShadeVertex vertices[3] = {};
};

// One screen-space triangle as the filled shapes hand it to a display list: positions, a colour
// per vertex (deleted with the triangle) and texture coordinates.
#pragma once

#include "display/GAObjectRef.h"
#include "foundation/Vector.h"

struct ScreenTriangle {
    // Screen x and y in pixels, z the view-space depth.
    Vec3 vertices[3];
    GAObjectRef colors[3];
    float u[3] = {0, 0, 0};
    float v[3] = {0, 0, 0};
};

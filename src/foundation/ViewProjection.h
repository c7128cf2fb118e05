// Projection of view-space points to window coordinates through a view's render context.
#pragma once

#include "foundation/Vector.h"
#include "render/RenderInfo.h"

// Turns a view-space point into window coordinates in place; z stays as the depth. A
// perspective point above z = -0.99 (too close to or behind the eye) is rejected: false, and
// the point is left as it was.
inline bool ProjectViewPoint(const RenderInfo& context, Vec3& point) {
    float x = point.x, y = point.y;
    if (context.focalFactor != 0) {
        if (point.z > -0.99f)
            return false;
        float depth = point.z / context.focalFactor;
        x /= depth;
        y /= depth;
    }
    point.x = (x + context.panX) * context.horizontalScale + context.windowCenterX;
    point.y = context.windowCenterY - (y + context.panY) * context.verticalScale;
    return true;
}

// The tessellator's screen projection and its reverse, and the clip-rectangle test of point
// sets. The order of the float operations is fixed: shared edges of two patches must project to
// the same bits.
#pragma once

#include "foundation/Vector.h"
#include "render/RenderInfo.h"

// View space to window x, y in place; a perspective point in front of the eye plane stays as
// it is.
inline void ProjectToScreen(const RenderInfo& r, Vec3& p) {
    float cx = r.windowCenterX, cy = r.windowCenterY;
    if (r.focalFactor != 0) {
        if (p.z > kEyePlaneZ)
            return;
        p.x = cx + r.horizontalScale * (r.panX + p.x * r.focalFactor / p.z);
        p.y = cy - r.verticalScale * (r.panY + p.y * r.focalFactor / p.z);
    } else {
        p.x = cx + r.horizontalScale * (r.panX + p.x);
        p.y = cy - r.verticalScale * (r.panY + p.y);
    }
}

// Window x, y back to view space in place; z is the view depth and stays.
inline void UnprojectFromScreen(const RenderInfo& r, Vec3& p) {
    float cx = r.windowCenterX, cy = r.windowCenterY;
    if (r.focalFactor != 0) {
        if (p.z > kEyePlaneZ)
            return;
        p.x = (p.x - cx) * (p.z / r.focalFactor) / r.horizontalScale - r.panX;
        p.y = (cy - p.y) * (p.z / r.focalFactor) / r.verticalScale - r.panY;
    } else {
        p.x = (p.x - cx) / r.horizontalScale - r.panX;
        p.y = (cy - p.y) / r.verticalScale - r.panY;
    }
}

// The clip rectangle as floats.
struct ClipBounds {
    float left, right, top, bottom;
};

// True when every point lies strictly left of, right of, above or below the rectangle, all on
// the same side.
inline bool AllOutsideOneSide(const ClipBounds& clip, const Vec3* const* points, int count) {
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < count; ++i) {
        const Vec3& p = *points[i];
        left = left && p.x < clip.left;
        right = right && p.x > clip.right;
        above = above && p.y < clip.top;
        below = below && p.y > clip.bottom;
    }
    return left || right || above || below;
}

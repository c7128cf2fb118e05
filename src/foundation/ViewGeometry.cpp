// The depth bounds of a view's geometry and the clipping of window-space lines to its clip
// rectangle.
#include "foundation/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool InsideClipRect(const ViewGeometry& r, const Vec3& p) {
    return p.x >= r.clipLeft && p.x <= r.clipRight && p.y >= r.clipTop && p.y <= r.clipBottom;
}

// The Liang-Barsky parameters of the line against the clip rectangle; false when it misses.
bool ClipParameters(const ViewGeometry& r, const Vec3& p0, const Vec3& p1, float& t0, float& t1) {
    // Both ends inside (most lines of a view): the sides would give 0 and 1, without their
    // four divisions.
    if (InsideClipRect(r, p0) && InsideClipRect(r, p1)) {
        t0 = 0;
        t1 = 1;
        return true;
    }
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    t0 = 0;
    t1 = 1;
    // Each side: the component of the direction towards the outside and the distance inside.
    const float toward[4] = {-dx, dx, -dy, dy};
    const float inside[4] = {p0.x - r.clipLeft, r.clipRight - p0.x, p0.y - r.clipTop,
                             r.clipBottom - p0.y};
    for (int side = 0; side < 4; ++side) {
        const float p = toward[side], q = inside[side];
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        const float ratio = q / p;
        if (p < 0)
            t0 = std::max(t0, ratio);
        else
            t1 = std::min(t1, ratio);
        if (t0 > t1)
            return false;
    }
    return true;
}

std::uint8_t ColorAt(std::uint8_t start, std::uint8_t end, float t) {
    return static_cast<std::uint8_t>(std::trunc(start + (end - start) * t));
}

} // namespace

void ViewGeometry::SetDepthRange(const Vec3& minimum, const Vec3& maximum) {
    float r = 0;
    for (float value : {minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z})
        r = std::max(r, std::fabs(value));
    depthUpperBound = r;
    depthLowerBound = -r;
    depthSpan = depthLowerBound - depthUpperBound;
    if (depthSpan == 0)
        depthSpan = 1;
}

bool ViewGeometry::ClipLine(Vec3& p0, Vec3& p1) const {
    float t0, t1;
    if (!ClipParameters(*this, p0, p1, t0, t1))
        return false;
    const Vec3 start = p0, d = p1 - p0;
    if (t1 < 1)
        p1 = start + d * t1;
    if (t0 > 0)
        p0 = start + d * t0;
    return true;
}

bool ViewGeometry::ClipLineColored(Vec3& p0, Vec3& p1, ColorBytes& c0, ColorBytes& c1) const {
    float t0, t1;
    if (!ClipParameters(*this, p0, p1, t0, t1))
        return false;
    const Vec3 start = p0, d = p1 - p0;
    const ColorBytes startColor = c0, endColor = c1;
    if (t1 < 1) {
        p1 = start + d * t1;
        for (int i = 0; i < 4; ++i)
            c1[i] = ColorAt(startColor[i], endColor[i], t1);
    }
    if (t0 > 0) {
        p0 = start + d * t0;
        for (int i = 0; i < 4; ++i)
            c0[i] = ColorAt(startColor[i], endColor[i], t0);
    }
    return true;
}

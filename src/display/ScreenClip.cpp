// Liang-Barsky clipping against the inclusive clip rectangle.
#include "display/ScreenClip.h"

#include "render/RenderInfo.h"

#include <cmath>

namespace {

// Narrows [enter, leave] by one side; false when the line misses it.
bool ClipSide(float towards, float distance, float& enter, float& leave) {
    if (towards == 0)
        return distance >= 0;
    const float ratio = distance / towards;
    if (towards < 0) {
        if (ratio > leave)
            return false;
        if (ratio > enter)
            enter = ratio;
    } else {
        if (ratio < enter)
            return false;
        if (ratio < leave)
            leave = ratio;
    }
    return true;
}

bool ClipParameters(const RenderInfo& view, const Vec3& a, const Vec3& b, float& enter,
                    float& leave) {
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)))
        return false;
    const float dx = b.x - a.x, dy = b.y - a.y;
    enter = 0;
    leave = 1;
    if (!(ClipSide(-dx, a.x - view.clipLeft, enter, leave) &&
          ClipSide(dx, view.clipRight - a.x, enter, leave) &&
          ClipSide(-dy, a.y - view.clipTop, enter, leave) &&
          ClipSide(dy, view.clipBottom - a.y, enter, leave)))
        return false;
    return enter <= leave;
}

Vec3 PointAt(const Vec3& a, const Vec3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

std::uint32_t ColorAt(std::uint32_t from, std::uint32_t to, float t) {
    std::uint32_t packed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float start = static_cast<float>((from >> shift) & 0xFF);
        const float end = static_cast<float>((to >> shift) & 0xFF);
        packed |= (static_cast<std::uint32_t>(start + (end - start) * t) & 0xFF) << shift;
    }
    return packed;
}

} // namespace

bool ClipScreenLine(const RenderInfo& view, Vec3& a, Vec3& b) {
    float enter, leave;
    if (!ClipParameters(view, a, b, enter, leave))
        return false;
    const Vec3 start = a, end = b;
    if (leave < 1)
        b = PointAt(start, end, leave);
    if (enter > 0)
        a = PointAt(start, end, enter);
    return true;
}

bool ClipScreenLineColored(const RenderInfo& view, Vec3& a, Vec3& b, std::uint32_t& colorA,
                           std::uint32_t& colorB) {
    float enter, leave;
    if (!ClipParameters(view, a, b, enter, leave))
        return false;
    const Vec3 start = a, end = b;
    const std::uint32_t startColor = colorA, endColor = colorB;
    if (leave < 1) {
        b = PointAt(start, end, leave);
        colorB = ColorAt(startColor, endColor, leave);
    }
    if (enter > 0) {
        a = PointAt(start, end, enter);
        colorA = ColorAt(startColor, endColor, enter);
    }
    return true;
}

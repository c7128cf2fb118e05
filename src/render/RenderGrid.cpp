// The ground grid's share of a view's bounds.
#include "render/RenderInfo.h"

#include <algorithm>

namespace {

// Grid lines closer than this many window units are not drawn, and so bound nothing.
constexpr float kSmallestGridSpacing = 5;
constexpr float kGridHalfLines = 25;

} // namespace

void RenderInfo::ExtendBoundsByGrid(Vec3& minimum, Vec3& maximum) const {
    const float spacing = GetGridSpacing();
    if (!(horizontalScale * spacing > kSmallestGridSpacing))
        return;
    const float reach = kGridHalfLines * spacing;
    const Vec3 corners[4] = {
        {-reach, 0, reach}, {-reach, 0, -reach}, {reach, 0, reach}, {reach, 0, -reach}};
    for (const Vec3& corner : corners) {
        Vec3 p = worldToView.TransformPoint(corner);
        minimum =
            Vec3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum =
            Vec3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
}

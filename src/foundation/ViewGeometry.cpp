// The depth bounds of a view's geometry and its window points taken back to the world.
#include "foundation/ViewGeometry.h"

#include <algorithm>
#include <cmath>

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

bool ViewGeometry::UnprojectToWorld(Vec3& point) const {
    const bool unprojected = UnprojectViewPoint(point);
    point = viewToWorld.TransformPoint(point);
    return unprojected;
}

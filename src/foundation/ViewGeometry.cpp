// The depth bounds of a view's geometry.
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

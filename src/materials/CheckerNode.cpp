// The checker combiner.
#include "materials/CheckerNode.h"

#include "materials/MaterialNodeChannel.h"
#include "materials/ParameterNames.h"
#include "platform/ids/MaterialStringIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far, relative to the size of a point's coordinate, the rounding of interpolating and
// transforming a surface's points can take it off the surface: some thirty units in the last
// place of a single-precision float.
constexpr float kFaceRounding = 32 * std::numeric_limits<float>::epsilon();

// Whether a whole-numbered float is odd. Floats of 2^24 or more are all even; a value that is
// not finite counts as even.
bool IsOddWhole(float whole) {
    return std::fabs(whole) < 16777216.0f && (static_cast<std::int32_t>(whole) & 1) != 0;
}

} // namespace

CheckerNode::CheckerNode() {
    SetName(LoadStringCopy(kStringChecker));
}

void CheckerNode::Animate(float time) {
    MarkAnimated();
    const MaterialNodeChannel* channel = GetChannel();
    if (!channel)
        return;
    translate = channel->GetItemVec3(0, time);
    scale = channel->GetItemVec3(3, time);
    blur = ClampParameter(channel->GetItemValue(6, time) / 100, 0, 1);
    AnimateSiblingThenChild(time);
}

float CheckerNode::Evaluate(float x, float y, float z, float, float detail) const {
    const Vec3 point = PerturbedPoint(x, y, z, detail);
    const float coordinates[3] = {point.x, point.y, point.z};
    const float translates[3] = {translate.x, translate.y, translate.z};
    const float scales[3] = {scale.x, scale.y, scale.z};
    // The distance to the nearest cell face, in cells (0..0.5), and the parity of the cell's
    // index sum.
    float r = 1e8f;
    bool odd = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (scales[axis] == 0)
            continue;
        float u = (translates[axis] + coordinates[axis] + 1e-8f) / scales[axis];
        float cell = std::floor(u);
        float f = u - cell;
        if (f > 0.5f) {
            f = 1 - f;
            // A point on a face lies in the cell above it. A surface that lies on a face
            // reaches here off it by the rounding of the steps that placed its points, to
            // either side from one point to the next: within that rounding below a face, a
            // point is on it. The rounding is that of this axis's own sum: a point far out
            // along another axis lies no nearer a face of this one.
            const float size =
                std::max({std::fabs(coordinates[axis]), std::fabs(translates[axis]), 1.0f});
            if (f * std::fabs(scales[axis]) <= kFaceRounding * size)
                cell += 1;
        }
        r = axis == 0 ? f : std::fmin(r, f);
        odd ^= IsOddWhole(cell);
    }
    float w = 2 * r;
    r = w < blur ? (1 - w / blur) / 2 : 0;
    return odd ? 1 - r : r;
}

void CheckerNode::GetExtent(Vec3& a, Vec3& b) const {
    a = translate - scale;
    b = translate + scale;
}

const float* CheckerNode::GetParameterDefaults() const {
    static constexpr float defaults[kParameterCount] = {-10, -10, -10, 20, 20, 20, 0};
    return defaults;
}

const String* CheckerNode::GetParameterNames() const {
    static const auto names = LoadParameterNames<kParameterCount>(
        {kStringXTranslate, kStringYTranslate, kStringZTranslate, kStringXScale, kStringYScale,
         kStringZScale, kStringBlur});
    return names.data();
}

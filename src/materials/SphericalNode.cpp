// The spherical combiner.
#include "materials/SphericalNode.h"

#include "materials/MaterialNodeChannel.h"
#include "materials/ParameterNames.h"
#include "platform/ids/MaterialStringIds.h"
#include "platform/ids/StringIds.h"

#include <cmath>

namespace {

// The square of one axis's offset in units of its scale. Evaluate adds three of these and takes
// the root, so a scale of 20 puts a point 10 away at distance 0.5.
float ScaledSquare(float coordinate, float centre, float scale) {
    if (scale == 0)
        return 0;
    float v = (coordinate - centre) / scale;
    return v * v;
}

// The distance to the nearer edge of a ring, relative to its thickness: 0..0.5.
float EdgeDistance(float fraction) {
    return fraction > 0.5f ? 1 - fraction : fraction;
}

} // namespace

SphericalNode::SphericalNode() {
    SetName(LoadStringCopy(kStringSpherical));
}

void SphericalNode::Animate(float time) {
    MarkAnimated();
    const MaterialNodeChannel* channel = GetChannel();
    if (!channel)
        return;
    centre = channel->GetItemVec3(0, time);
    scale = channel->GetItemVec3(3, time);
    // The item is a percentage. Limiting the result to 1 keeps blur / 2 within 0.5, the largest
    // value EdgeDistance gives.
    blur = ClampParameter(channel->GetItemValue(6, time) / 100, 0, 1);
    ring1 = RaiseParameter(channel->GetItemValue(7, time), 0);
    ring2 = RaiseParameter(channel->GetItemValue(8, time), 0);
    AnimateSiblingThenChild(time);
}

float SphericalNode::Evaluate(float x, float y, float z, float, float detail) const {
    float period = ring1 + ring2;
    // Neither ring is negative after Animate, so the sum is 0 just when both are; fmod has no
    // result for a period of 0.
    if (period == 0)
        return 0;
    const Vec3 point = PerturbedPoint(x, y, z, detail);
    float s = ScaledSquare(point.x, centre.x, scale.x) + ScaledSquare(point.y, centre.y, scale.y) +
              ScaledSquare(point.z, centre.z, scale.z);
    // Half of ring1 is added so that the first ring is centred on the centre. With both rings 1,
    // distances below 0.5 fall in ring one and those from 0.5 to 1.5 in ring two.
    float d = std::fmod(std::sqrt(s) + ring1 / 2, period);
    if (d < ring1) {
        float f = EdgeDistance(d / ring1);
        // With blur 0.2 the value climbs from 0.5 at the edge to 1 at f = 0.1. With blur 0 the
        // test fails, so nothing is divided by it.
        return f < blur / 2 ? 0.5f + f / blur : 1;
    }
    float g = EdgeDistance((d - ring1) / ring2);
    // Falls from the same 0.5 at the edge to 0, so the two rings meet without a step.
    return g < blur / 2 ? 0.5f - g / blur : 0;
}

void SphericalNode::GetExtent(Vec3& a, Vec3& b) const {
    a = Vec3(-50, 50, 0);
    b = Vec3(50, -50, 0);
}

const float* SphericalNode::GetParameterDefaults() const {
    static constexpr float defaults[kParameterCount] = {0, 0, 0, 20, 20, 20, 0, 1, 1};
    return defaults;
}

const String* SphericalNode::GetParameterNames() const {
    static const auto names = LoadParameterNames<kParameterCount>(
        {kStringXTranslate, kStringYTranslate, kStringZTranslate, kStringXScale, kStringYScale,
         kStringZScale, kStringBlur, kStringRingOneSize, kStringRingTwoSize});
    return names.data();
}

// The gradient combiner and its edge ramp.
#include "materials/GradientNode.h"

#include "materials/MaterialNodeChannel.h"
#include "materials/ParameterNames.h"
#include "platform/ids/MaterialStringIds.h"

#include <algorithm>
#include <cmath>

// Falls from 1 to 0 as x grows and passes 0.5 at x = a. Up to a = 0.5 it starts at x = 0 and
// reaches 0 at 2a; above that it holds 1 until 2a - 1 and reaches 0 at x = 1. Evaluate calls it
// only for a nonzero edge, which keeps the last division off zero.
float EdgeRamp(float x, float a) {
    if (a > 0.5f) {
        float width = 0.5f - (a - 0.5f);
        if (!(width > 0))
            return x < 1 ? 1.0f : 0.0f;
        return std::min((1 - x) * 0.5f / width, 1.0f);
    }
    return 1 - std::min(x * 0.5f / a, 1.0f);
}

GradientNode::GradientNode() {
    SetName(LoadStringCopy(kStringGradient));
}

void GradientNode::Animate(float time) {
    MarkAnimated();
    const MaterialNodeChannel* channel = GetChannel();
    if (!channel)
        return;
    start = channel->GetItemVec3(0, time);
    end = channel->GetItemVec3(3, time);
    edge = ClampParameter(channel->GetItemValue(6, time), -100, 100) / 100;
    AnimateSiblingThenChild(time);
}

float GradientNode::Evaluate(float x, float y, float z, float facing, float detail) const {
    const Vec3 point = PerturbedPoint(x, y, z, detail);
    float t = 0;
    // Coinciding ends would divide by zero; t then stays 0, the start of the gradient.
    if (!start.Equals(end)) {
        Vec3 d = end - start;
        float length = std::sqrt(d.Dot(d));
        // Dividing twice by the length turns the dot product into a fraction of the segment: with
        // the default ends, (0, 10, 0) gives 400 / 40 / 40 = 0.25, and 0.75 is returned if no ramp
        // applies.
        t = ClampParameter((point - start).Dot(d) / length / length, 0, 1);
    }
    // Added after the clamp, so t can reach 2 and the result -1.
    if (edge > 0)
        t += EdgeRamp(facing, edge);
    else if (edge < 0)
        t += EdgeRamp(1 - facing, -edge);
    return 1 - t;
}

void GradientNode::GetExtent(Vec3& a, Vec3& b) const {
    float m = std::max(std::fabs(end.y - start.y), std::fabs(end.x - start.x));
    a = Vec3(-m, m, 0);
    b = Vec3(m, -m, 0);
}

const float* GradientNode::GetParameterDefaults() const {
    static constexpr float defaults[kParameterCount] = {0, 20, 0, 0, -20, 0, 0};
    return defaults;
}

const String* GradientNode::GetParameterNames() const {
    static const auto names = LoadParameterNames<kParameterCount>(
        {kStringStartX, kStringStartY, kStringStartZ, kStringEndX, kStringEndY, kStringEndZ,
         kStringEdgeThreshold});
    return names.data();
}

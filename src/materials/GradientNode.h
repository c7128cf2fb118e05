// The gradient combiner: the position of the point's projection along a segment, 1 at its start
// (the first child) and 0 at its end (the second), with an optional ramp by the facing weight.
#pragma once

#include "materials/MaterialNode.h"

class GradientNode : public MaterialNode {
public:
    static constexpr int kParameterCount = 7;

    // From (0, 20, 0) to (0, -20, 0), edge 0; named "Gradient".
    GradientNode();

    int GetTypeId() const override { return kTypeGradientNode; }
    void Animate(float time) override;
    // May be negative or above 1 where the edge ramp adds to the position.
    float Evaluate(float x, float y, float z, float facing, float detail) const override;
    bool HasExtent() const override { return true; }
    // (-m, m, 0), (m, -m, 0) with m the larger of the segment's x and y extents.
    void GetExtent(Vec3& a, Vec3& b) const override;
    int GetParameterCount() const override { return kParameterCount; }
    const float* GetParameterDefaults() const override;
    const String* GetParameterNames() const override;

    Vec3 start{0, 20, 0};
    Vec3 end{0, -20, 0};
    // -1..1: above 0 the ramp rises where facing is near 0, below 0 where it is near 1.
    float edge = 0;
};

// The edge ramp of the gradient for a weight x and a threshold a in 0..1. At a = 1 it answers
// its limit: 1 for x below 1, 0 from 1 on.
float EdgeRamp(float x, float a);

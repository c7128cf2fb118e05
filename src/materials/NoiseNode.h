// The noise combiner: the noise sum of the placed point, in -0.5..0.5, so the first child gets
// at most half the weight.
#pragma once

#include "materials/MaterialNode.h"

class NoiseNode : public MaterialNode {
public:
    static constexpr int kParameterCount = 6;

    // Translate 0, scale 1; named "Noise".
    NoiseNode();

    int GetTypeId() const override { return kTypeNoiseNode; }
    // The scale items are percentages.
    void Animate(float time) override;
    // No turbulence: a third child is ignored.
    float Evaluate(float x, float y, float z, float facing, float detail) const override;
    // translate - scale, translate + scale.
    void GetExtent(Vec3& a, Vec3& b) const override;
    int GetParameterCount() const override { return kParameterCount; }
    const float* GetParameterDefaults() const override;
    const String* GetParameterNames() const override;

    Vec3 translate{0, 0, 0};
    Vec3 scale{1, 1, 1};
};

// The turbulence node: placed as a combiner's third child, it moves the point at which the
// combiner evaluates its pattern by the vector noise of the point.
#pragma once

#include "materials/MaterialNode.h"

class TurbulenceNode : public MaterialNode {
public:
    static constexpr int kParameterCount = 7;

    // Translate 0, scale 0.1, amplitude 10: what the channel's defaults give. Named
    // "Turbulence".
    TurbulenceNode();

    int GetTypeId() const override { return kTypeTurbulenceNode; }
    int GetTreeImage() const override { return 36; }
    // Reads the seven parameters and animates no other node.
    void Animate(float time) override;
    // Adds no attributes: nothing is changed, and the node is not animated here either.
    int Shade(const Vec3& point, float facing, SurfaceAttributes& out, float detail,
              float time) override;
    void AnimateShadedNodes(float) override {}
    int GetParameterCount() const override { return kParameterCount; }
    const float* GetParameterDefaults() const override;
    const String* GetParameterNames() const override;

    // The point plus amplitude x NoiseSumVector((point + translate) x scale, detail).
    Vec3 Perturb(const Vec3& point, float detail) const;

    Vec3 translate{0, 0, 0};
    Vec3 scale{0.1f, 0.1f, 0.1f};
    float amplitude = 10;
};

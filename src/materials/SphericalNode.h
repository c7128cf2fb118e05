// The spherical combiner: concentric ellipsoidal shells about a centre, rings of the first size
// selecting the first child and rings of the second size the second, with soft edges.
#pragma once

#include "materials/MaterialNode.h"

class SphericalNode : public MaterialNode {
public:
    static constexpr int kParameterCount = 9;

    // Centre 0, scale 20, blur 0, both rings 1; named "Spherical".
    SphericalNode();

    int GetTypeId() const override { return kTypeSphericalNode; }
    void Animate(float time) override;
    // With both ring sizes 0 there are no rings: 0.
    float Evaluate(float x, float y, float z, float facing, float detail) const override;
    bool HasExtent() const override { return true; }
    // (-50, 50, 0), (50, -50, 0).
    void GetExtent(Vec3& a, Vec3& b) const override;
    int GetParameterCount() const override { return kParameterCount; }
    const float* GetParameterDefaults() const override;
    const String* GetParameterNames() const override;

    Vec3 centre{0, 0, 0};
    // Per axis; an axis of scale 0 adds nothing to the distance.
    Vec3 scale{20, 20, 20};
    // 0..1: the width of the soft edge, relative to the ring.
    float blur = 0;
    // Ring thicknesses, never negative.
    float ring1 = 1;
    float ring2 = 1;
};

// The checker combiner: cells of a 3D checkerboard select the first child (odd index sum) or
// the second (even), with an optional soft edge near the cell faces. A point on a face, or
// below it by no more than the rounding of a surface's coordinates, lies in the cell above it.
#pragma once

#include "materials/MaterialNode.h"

class CheckerNode : public MaterialNode {
public:
    static constexpr int kParameterCount = 7;

    // Translate -10, scale 20, blur 0; named "Checker".
    CheckerNode();

    int GetTypeId() const override { return kTypeCheckerNode; }
    void Animate(float time) override;
    float Evaluate(float x, float y, float z, float facing, float detail) const override;
    bool HasExtent() const override { return true; }
    // translate - scale, translate + scale.
    void GetExtent(Vec3& a, Vec3& b) const override;
    int GetParameterCount() const override { return kParameterCount; }
    const float* GetParameterDefaults() const override;
    const String* GetParameterNames() const override;

    Vec3 translate{-10, -10, -10};
    // Cell size per axis; an axis of scale 0 is not divided into cells.
    Vec3 scale{20, 20, 20};
    // 0..1: the width of the soft edge, in cells.
    float blur = 0;
};

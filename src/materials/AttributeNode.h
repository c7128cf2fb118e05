// The leaf of a material tree: a partial set of surface attributes taken from the node's channel
// at the time being rendered, laid over the caller's record when shaded.
#pragma once

#include "materials/MaterialNode.h"
#include "materials/SurfaceAttributes.h"

class AttributeNode : public MaterialNode {
public:
    static constexpr int kParameterCount = 14;

    // A default record with no value set, additive clear; named "Attribute".
    AttributeNode();

    int GetTypeId() const override { return kTypeAttributeNode; }
    // Reads every item into the record, scaled to the record's units; the flag of each keyed
    // item is set and its value clamped. An unkeyed item still overwrites its value but sets no
    // flag. Then the next sibling is animated.
    void Animate(float time) override;
    // Copies the values whose flags are set into `out` with their flags, and the mode bit.
    // Values not set here stay in `out` as they were.
    int Shade(const Vec3& point, float facing, SurfaceAttributes& out, float detail,
              float time) override;
    // Shade visits no child.
    void AnimateShadedNodes(float time) override;
    int GetParameterCount() const override { return kParameterCount; }
    const float* GetParameterDefaults() const override;
    const String* GetParameterNames() const override;

    // Value flags are only ever set, by Animate; the mode bit is the panel's.
    SurfaceAttributes attributes;
};

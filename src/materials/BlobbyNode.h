// The blobby particle emitter: the root node of a particle material, holding what the renderer
// reads to emit, move and size the particles. Shaded, it blends its children by the base rule
// with a pattern value of 0, which gives its second child.
#pragma once

#include "materials/MaterialNode.h"

#include <cstdint>

// Bits of BlobbyNode::optionBits: the three options and the copies that Animate makes of them.
struct BlobbyOptions {
    static constexpr std::uint16_t Option1 = 0x01;
    static constexpr std::uint16_t Option2 = 0x02;
    static constexpr std::uint16_t Option3 = 0x04;
    static constexpr std::uint16_t Copy2 = 0x08;
    static constexpr std::uint16_t Copy1 = 0x10;
    static constexpr std::uint16_t Copy3 = 0x40;
    static constexpr std::uint16_t Cleared = 0x80;
};

class BlobbyNode : public MaterialNode {
public:
    static constexpr int kParameterCount = 12;

    // The construction values, which differ from what the channel's defaults give (viscosity
    // 0.01 against 0.99, birth sizes 20 and 50 against 10 and 30); named "Blobby".
    BlobbyNode();

    int GetTypeId() const override { return kTypeBlobbyNode; }
    int GetTreeImage() const override { return 38; }
    // Reads the twelve items, copies the option bits, then animates the first child (not the
    // next sibling).
    void Animate(float time) override;
    int GetParameterCount() const override { return kParameterCount; }
    const float* GetParameterDefaults() const override;
    const String* GetParameterNames() const override;

    float initialVelocity = 100;
    float friction = 0.01f;
    float viscosity = 0.01f;
    float rateOfEmission = 200;
    float lifeExpectancy = 1;
    // 0.1..0.9991.
    float blobbiness = 0.4f * 0.9f + 0.1f;
    // A fraction of the birth size.
    float sizeAtDeath = 0;
    float birthSizeLow = 20;
    float birthSizeHigh = 50;
    // Not stored in files.
    std::uint16_t optionBits = 0;
    Vec3 force{0, -100, 0};
};

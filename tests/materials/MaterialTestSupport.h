// Small material trees for the tests: keyed attribute leaves and a node with a fixed pattern
// value.
#pragma once

#include "materials/AttributeNode.h"
#include "materials/MaterialNodeChannel.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// Attribute channel items.
enum AttributeItemIndex {
    kDiffuseRed = 0,
    kDiffuseGreen = 1,
    kDiffuseBlue = 2,
    kAmbiance = 3,
    kRoughness = 4,
    kRoughnessScale = 5,
    kReflectivity = 6,
    kTransparency = 7,
    kRefraction = 8,
    kSpecularSize = 12,
};

// Keys `node`'s channel items at frame 1.
inline void KeyAtFrameOne(MaterialNode& node, std::initializer_list<std::pair<int, float>> keys) {
    MaterialNodeChannel* channel = node.GetOrCreateChannel();
    ASSERT_NE(channel, nullptr);
    for (const auto& [item, value] : keys)
        ASSERT_NE(channel->SetItemKey(item, 1, value), nullptr);
}

// An attribute leaf keyed at frame 1; not linked anywhere.
inline AttributeNode* KeyedAttribute(std::initializer_list<std::pair<int, float>> keys) {
    auto* node = new AttributeNode;
    KeyAtFrameOne(*node, keys);
    return node;
}

// A combiner whose pattern value is fixed.
class FixedPatternNode : public MaterialNode {
public:
    explicit FixedPatternNode(float value) : value_(value) {}
    int GetTypeId() const override { return kTypeCheckerNode; }
    float Evaluate(float, float, float, float, float) const override { return value_; }

private:
    float value_;
};

// Attribute leaves and the blending of two partial sets by a combiner.
#include "materials/AttributeGroups.h"
#include "materials/AttributeNode.h"

#include "MaterialTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test shades a small node tree once and checks the record that comes back: its values, and
// the flags telling which attribute groups were given. Single leaves come first, then two leaves
// under a root whose pattern value is fixed, so that the blend weights are known in advance.
class Blending : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }

    // The record is taken by value, filled in place by Shade and returned. What a test passes as
    // out therefore stands for what the record held before shading, and the caller's own copy
    // stays unchanged for comparison.
    SurfaceAttributes ShadeRoot(MaterialNode& root, SurfaceAttributes out = {}) {
        root.Shade(Vec3(0, 0, 0), 1, out, 1, 1);
        return out;
    }
};

TEST_F(Blending, AnAttributeLeafKeyingOnlyTransparencyGivesOnlyTransparency) {
    AttributeNode* node = KeyedAttribute({{kTransparency, 50}});
    SurfaceAttributes out = ShadeRoot(*node);
    EXPECT_EQ(out.flags, kAttributeTransparency);
    for (float value : out.transparency)
        EXPECT_FLOAT_EQ(value, 0.5f);
    // Unkeyed items still overwrite the node's values, but are not given: refraction 1 / 100.
    EXPECT_FLOAT_EQ(node->attributes.refraction, 0.01f);
    // The record keeps the 1 it started with, because the group was not given.
    EXPECT_EQ(out.refraction, 1);
    // No parent holds this leaf, so the test frees it itself.
    delete node;
}

TEST_F(Blending, KeyedValuesAreScaledAndClamped) {
    struct Case {
        int item;
        float key;
        // A pointer to member lets one loop check a different field in each case.
        float SurfaceAttributes::*value;
        float expected;
    };
    const Case cases[] = {
        {kRefraction, 150, &SurfaceAttributes::refraction, 2}, // clamped to 1, then + 1
        {kRefraction, 50, &SurfaceAttributes::refraction, 1.5f},
        {kRoughness, 250, &SurfaceAttributes::roughness, 0.5f},        // a fifth of a percent
        {kRoughnessScale, 700, &SurfaceAttributes::roughnessScale, 7}, // no upper bound
        {kAmbiance, -20, &SurfaceAttributes::ambiance, 0},
        {kReflectivity, 130, &SurfaceAttributes::reflectivity, 1},
        {kSpecularSize, 40, &SurfaceAttributes::specularSize, 0.4f},
    };
    for (const Case& c : cases) {
        AttributeNode* node = KeyedAttribute({{c.item, c.key}});
        SurfaceAttributes out = ShadeRoot(*node);
        EXPECT_FLOAT_EQ(out.*c.value, c.expected) << c.item << " " << c.key;
        delete node;
    }
    // Transparency has a lower bound of -1, where ambiance above stops at 0: -150 becomes -1.5 and
    // then -1.
    AttributeNode* node = KeyedAttribute({{kTransparency, -150}, {kDiffuseRed, 255}});
    SurfaceAttributes out = ShadeRoot(*node);
    EXPECT_EQ(out.transparency[2], -1);
    // Red is the third float.
    EXPECT_EQ(out.diffuseColor[2], 1);
    EXPECT_EQ(out.diffuseColor[0], 0);
    delete node;
}

TEST_F(Blending, TheModeBitIsCopiedBothWays) {
    AttributeNode* node = KeyedAttribute({{kAmbiance, 10}});
    SurfaceAttributes incoming;
    // Starting with the bit set shows that a node without it clears it; merging the flags would
    // leave it in the result.
    incoming.flags = kAttributeAdditive;
    EXPECT_EQ(ShadeRoot(*node, incoming).flags, kAttributeAmbiance);
    node->attributes.flags |= kAttributeAdditive;
    EXPECT_EQ(ShadeRoot(*node).flags, kAttributeAmbiance | kAttributeAdditive);
    delete node;
}

TEST_F(Blending, TheAbsolutePatternValueAboveOneIsOne) {
    struct Case {
        float pattern;
        float expectedRed;
    };
    // First child red 1, second child red 0.2.
    const Case cases[] = {{-0.3f, 0.3f * 1 + 0.7f * 0.2f}, {1.7f, 1}, {0, 0.2f}, {-1.2f, 1}};
    // The first child's weight is the absolute pattern value, at most 1, and the second gets the
    // rest: -0.3 gives 0.3 + 0.7 * 0.2 = 0.44. Without the limit, 1.7 would give 1.7 - 0.7 * 0.2 =
    // 1.56.
    for (const Case& c : cases) {
        FixedPatternNode root(c.pattern);
        root.AppendChild(KeyedAttribute({{kDiffuseRed, 255}}));
        root.AppendChild(KeyedAttribute({{kDiffuseRed, 51}}));
        SurfaceAttributes out = ShadeRoot(root);
        EXPECT_FLOAT_EQ(out.diffuseColor[2], c.expectedRed) << c.pattern;
        EXPECT_EQ(out.flags, kAttributeDiffuseColor);
    }
}

TEST_F(Blending, PartialSetsMixWithWhatTheRecordHeld) {
    // The first child weighs 0.25 and the second 0.75. Where only one child gives a group, the
    // incoming value takes the other's share: red is 0.25 * 1 + 0.75 * 0.2 = 0.4, and the first
    // transparency is 0.75 * 1 + 0.25 * 0.4 = 0.85.
    FixedPatternNode root(0.25f);
    root.AppendChild(KeyedAttribute({{kDiffuseRed, 255}, {kDiffuseGreen, 255}}));
    root.AppendChild(KeyedAttribute({{kTransparency, 100}}));
    SurfaceAttributes incoming;
    incoming.diffuseColor[2] = 0.2f;
    incoming.diffuseColor[1] = 0.6f;
    incoming.transparency[0] = 0.4f;
    incoming.ambiance = 0.9f;
    SurfaceAttributes out = ShadeRoot(root, incoming);
    EXPECT_FLOAT_EQ(out.diffuseColor[2], 0.75f * 0.2f + 0.25f);
    EXPECT_FLOAT_EQ(out.diffuseColor[1], 0.75f * 0.6f + 0.25f);
    EXPECT_FLOAT_EQ(out.diffuseColor[0], 0);
    EXPECT_FLOAT_EQ(out.transparency[0], 0.75f + 0.25f * 0.4f);
    EXPECT_FLOAT_EQ(out.transparency[1], 0.75f);
    // Neither child gives ambiance: it stays, unflagged.
    EXPECT_EQ(out.ambiance, 0.9f);
    // The flags are the union of what the two children gave.
    EXPECT_EQ(out.flags, kAttributeDiffuseColor | kAttributeTransparency);
}

TEST_F(Blending, TheModeBitFollowsTheDominantChildAndTheSecondAtAHalf) {
    struct Case {
        float pattern;
        bool additive;
    };
    // Only the first child carries the bit, so it must appear just above a half and be absent at
    // exactly a half, where the second child decides.
    const Case cases[] = {{0.5f, false}, {0.51f, true}, {0.2f, false}, {1, true}};
    for (const Case& c : cases) {
        FixedPatternNode root(c.pattern);
        AttributeNode* first = KeyedAttribute({{kAmbiance, 10}});
        first->attributes.flags |= kAttributeAdditive;
        root.AppendChild(first);
        root.AppendChild(KeyedAttribute({{kAmbiance, 20}}));
        SurfaceAttributes incoming;
        // The record starts with the opposite of the expected bit, so a bit merely left over from
        // the input fails every case.
        incoming.flags = c.additive ? 0 : kAttributeAdditive;
        SurfaceAttributes out = ShadeRoot(root, incoming);
        EXPECT_EQ((out.flags & kAttributeAdditive) != 0, c.additive) << c.pattern;
    }
}

TEST_F(Blending, AChannelAloneIsNoChildToShade) {
    FixedPatternNode root(0);
    root.GetOrCreateChannel();
    SurfaceAttributes incoming;
    // With the bit set beforehand, a result of 0 proves that the flags are written even when there
    // is no child to shade.
    incoming.flags = kAttributeAdditive;
    SurfaceAttributes out = ShadeRoot(root, incoming);
    // Neither child gave anything; the second, dominant at 0, had no mode bit.
    EXPECT_EQ(out.flags, 0);
}

} // namespace

// The attribute node: its channel items, their units and clamps, and the copy into the caller's
// record.
#include "materials/AttributeNode.h"

#include "materials/AttributeGroups.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/ParameterNames.h"
#include "platform/ids/MaterialStringIds.h"

#include <limits>

namespace {

// One channel item: where its value goes, the divisor from the user's units, the flag set when
// it is keyed and the range it is then held to.
struct AttributeItem {
    int item;
    // In each row of kItems just one of single and triple is set, and component is read only
    // together with triple.
    float SurfaceAttributes::*single;
    float (SurfaceAttributes::*triple)[3];
    int component;
    float divisor;
    std::uint16_t flag;
    // Both bounds are in the record's units, so they are compared after the division by divisor.
    float lowest;
    float highest;
};

// Leaves the roughness scale with a lower limit only.
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// In the order the items are read.
constexpr AttributeItem kItems[] = {
    {0, nullptr, &SurfaceAttributes::diffuseColor, 2, 255, kAttributeDiffuseColor, 0, 1},
    {1, nullptr, &SurfaceAttributes::diffuseColor, 1, 255, kAttributeDiffuseColor, 0, 1},
    {2, nullptr, &SurfaceAttributes::diffuseColor, 0, 255, kAttributeDiffuseColor, 0, 1},
    {9, nullptr, &SurfaceAttributes::specularColor, 2, 255, kAttributeSpecularColor, 0, 1},
    {10, nullptr, &SurfaceAttributes::specularColor, 1, 255, kAttributeSpecularColor, 0, 1},
    {11, nullptr, &SurfaceAttributes::specularColor, 0, 255, kAttributeSpecularColor, 0, 1},
    {3, &SurfaceAttributes::ambiance, nullptr, 0, 100, kAttributeAmbiance, 0, 1},
    {7, nullptr, &SurfaceAttributes::transparency, 0, 100, kAttributeTransparency, -1, 1},
    {4, &SurfaceAttributes::roughness, nullptr, 0, 500, kAttributeRoughness, 0, 1},
    {5, &SurfaceAttributes::roughnessScale, nullptr, 0, 100, kAttributeRoughnessScale, 0,
     kUnbounded},
    {12, &SurfaceAttributes::specularSize, nullptr, 0, 100, kAttributeSpecular, 0, 1},
    {13, &SurfaceAttributes::specularIntensity, nullptr, 0, 100, kAttributeSpecular, 0, 1},
    {6, &SurfaceAttributes::reflectivity, nullptr, 0, 100, kAttributeReflectivity, 0, 1},
    {8, &SurfaceAttributes::refraction, nullptr, 0, 100, kAttributeRefraction, 0, 1},
};

// These two items need a step in Animate that a table row cannot express.
constexpr int kItemTransparency = 7;
constexpr int kItemRefraction = 8;

} // namespace

AttributeNode::AttributeNode() {
    SetName(LoadStringCopy(kStringAttribute));
}

void AttributeNode::Animate(float time) {
    // Marked before the channel is looked up, so a node without one also counts as animated and
    // Shade does not call Animate again. The return below then keeps the record as it is and does
    // not go on to the sibling.
    MarkAnimated();
    const MaterialNodeChannel* channel = GetChannel();
    if (!channel)
        return;
    for (const AttributeItem& entry : kItems) {
        bool keyed = false;
        // Colour triples are stored in reverse of the item order: item 0, diffuse red, at 255
        // becomes 1 in diffuseColor[2].
        float value = channel->GetItemValueKeyed(entry.item, time, keyed) / entry.divisor;
        float& target =
            entry.single ? attributes.*entry.single : (attributes.*entry.triple)[entry.component];
        // An unkeyed value skips the clamp and the special steps below, and leaves the flag as it
        // was. It can still reach the caller: the three items of a colour share one flag, so
        // keying red alone makes Shade copy the unkeyed green and blue too.
        if (!keyed) {
            target = value;
            continue;
        }
        value = ClampParameter(value, entry.lowest, entry.highest);
        // The shift follows the clamp, so a keyed refraction ends up in 1..2: an item value of 50
        // becomes 0.5, then 1.5.
        if (entry.item == kItemRefraction)
            value += 1;
        target = value;
        // One item feeds all three transparency components; its table row reaches only the first.
        if (entry.item == kItemTransparency)
            attributes.transparency[1] = attributes.transparency[2] = value;
        attributes.flags |= entry.flag;
    }
    if (MaterialNode* sibling = NextSiblingNode())
        sibling->Animate(time);
}

int AttributeNode::Shade(const Vec3&, float, SurfaceAttributes& out, float, float time) {
    // Animate writes to this node's record, so the tree has to be animated beforehand if several
    // threads are to shade it.
    if (!IsAnimated())
        Animate(time);
    const std::uint16_t given = attributes.flags;
    // The walk wants two sources; the node passes its own record twice and ignores the second.
    ForEachValueGroup(out, attributes, attributes,
                      [&](std::uint16_t bit, float* o, const float* values, const float*, int n) {
                          if (!(given & bit))
                              return;
                          for (int i = 0; i < n; ++i)
                              o[i] = values[i];
                          out.flags |= bit;
                      });
    // The mode bit is replaced, not merged: a multiplicative node clears an additive bit already
    // in `out`, even when it gives no value at all.
    out.flags = static_cast<std::uint16_t>((out.flags & ~kAttributeAdditive) |
                                           (given & kAttributeAdditive));
    return 1;
}

void AttributeNode::AnimateShadedNodes(float time) {
    if (!IsAnimated())
        Animate(time);
}

const float* AttributeNode::GetParameterDefaults() const {
    // Indexed by item number, not by the row order of kItems, and in the user's units: the 1 at
    // index 5 is a roughness scale of 0.01 in the record.
    static constexpr float defaults[kParameterCount] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    return defaults;
}

const String* AttributeNode::GetParameterNames() const {
    // Built on the first call and kept, so the returned pointer stays valid; the order must match
    // the item numbers.
    static const auto names = LoadParameterNames<kParameterCount>(
        {kStringDiffuseRed, kStringDiffuseGreen, kStringDiffuseBlue, kStringAmbiance,
         kStringRoughness, kStringRoughnessScale, kStringReflectivity, kStringTransparency,
         kStringIndexOfRefraction, kStringSpecularRed, kStringSpecularGreen, kStringSpecularBlue,
         kStringSpecularSize, kStringSpecularIntensity});
    return names.data();
}

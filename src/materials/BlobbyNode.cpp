// The blobby emitter node's parameters.
#include "materials/BlobbyNode.h"

#include "materials/MaterialNodeChannel.h"
#include "materials/ParameterNames.h"
#include "platform/ids/MaterialStringIds.h"

namespace {

// Makes bit `to` equal to bit `from` and keeps the rest: with from 0x01 and to 0x10, 0x01 becomes
// 0x11 and 0x10 becomes 0.
std::uint16_t CopyBit(std::uint16_t bits, std::uint16_t from, std::uint16_t to) {
    return static_cast<std::uint16_t>((bits & from) ? bits | to : bits & ~to);
}

} // namespace

BlobbyNode::BlobbyNode() {
    SetName(LoadStringCopy(kStringBlobby));
}

void BlobbyNode::Animate(float time) {
    MarkAnimated();
    const MaterialNodeChannel* channel = GetChannel();
    // Without a channel the option bits are not copied either, and the child is not animated.
    if (!channel)
        return;
    lifeExpectancy = channel->GetItemValue(0, time);
    rateOfEmission = channel->GetItemValue(1, time);
    initialVelocity = channel->GetItemValue(2, time);
    force = channel->GetItemVec3(3, time);
    friction = channel->GetItemValue(6, time) / 100;
    // Runs against the item: a larger item value gives a smaller factor, 10 giving 0.99.
    viscosity = 1 - channel->GetItemValue(7, time) / 1000;
    // The tolerance is a percentage to either side of the size: size 20 with tolerance 50 gives 10
    // to 30.
    birthSizeLow = channel->GetItemValue(8, time) * (1 - channel->GetItemValue(9, time) / 100);
    birthSizeHigh = channel->GetItemValue(8, time) * (1 + channel->GetItemValue(9, time) / 100);
    sizeAtDeath = channel->GetItemValue(10, time) / 100;
    float b = channel->GetItemValue(11, time) / 100;
    // Written as a negated test so that a NaN also ends at the lower bound.
    if (!(b > 0.0001f))
        b = 0.0001f;
    else if (b > 0.999f)
        b = 0.999f;
    // Maps the clamped fraction into the field's range: an item value of 40 gives 0.4, then 0.46.
    blobbiness = b * 0.9f + 0.1f;

    // Options 1 and 3 set, 0x05, come out as 0x55; a copy whose option is clear is cleared, so no
    // stale copy survives.
    std::uint16_t bits = optionBits;
    bits = CopyBit(bits, BlobbyOptions::Option1, BlobbyOptions::Copy1);
    bits = CopyBit(bits, BlobbyOptions::Option2, BlobbyOptions::Copy2);
    bits = CopyBit(bits, BlobbyOptions::Option3, BlobbyOptions::Copy3);
    optionBits = static_cast<std::uint16_t>(bits & ~BlobbyOptions::Cleared);

    if (MaterialNode* child = FirstChildNode())
        child->Animate(time);
}

const float* BlobbyNode::GetParameterDefaults() const {
    static constexpr float defaults[kParameterCount] = {1, 200, 100, 0,  -100, 0,
                                                        1, 10,  20,  50, 0,    40};
    return defaults;
}

const String* BlobbyNode::GetParameterNames() const {
    static const auto names = LoadParameterNames<kParameterCount>(
        {kStringLifeExpectancy, kStringRateOfEmission, kStringInitialVelocity, kStringXForce,
         kStringYForce, kStringZForce, kStringFriction, kStringViscosity, kStringSizeAtBirth,
         kStringSizeTolerance, kStringSizeAtDeath, kStringBlobbiness});
    return names.data();
}

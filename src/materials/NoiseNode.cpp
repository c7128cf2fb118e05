// The noise combiner.
#include "materials/NoiseNode.h"

#include "materials/MaterialNodeChannel.h"
#include "materials/Noise.h"
#include "materials/ParameterNames.h"
#include "platform/ids/MaterialStringIds.h"
#include "platform/ids/StringIds.h"

namespace {

// Moves the coordinate into the pattern's own space: 30 with translate 10 and scale 2 gives 10. An
// axis of scale 0 would divide by zero, so it is pinned to 0 and the noise does not vary along it.
float Placed(float coordinate, float translate, float scale) {
    return scale != 0 ? (coordinate - translate) / scale : 0;
}

} // namespace

NoiseNode::NoiseNode() {
    SetName(LoadStringCopy(kStringNoise));
}

void NoiseNode::Animate(float time) {
    MarkAnimated();
    const MaterialNodeChannel* channel = GetChannel();
    if (!channel)
        return;
    // The item numbers follow the order of GetParameterDefaults: 0 to 2 are the translation, 3 to
    // 5 the scales. Without a channel the current placement stays and the sibling and child are
    // not animated from here.
    translate = channel->GetItemVec3(0, time);
    scale = Vec3(channel->GetItemValue(3, time) / 100, channel->GetItemValue(4, time) / 100,
                 channel->GetItemValue(5, time) / 100);
    AnimateSiblingThenChild(time);
}

float NoiseNode::Evaluate(float x, float y, float z, float, float detail) const {
    Vec3 q(Placed(x, translate.x, scale.x), Placed(y, translate.y, scale.y),
           Placed(z, translate.z, scale.z));
    return NoiseSum(q, detail);
}

void NoiseNode::GetExtent(Vec3& a, Vec3& b) const {
    a = translate - scale;
    b = translate + scale;
}

const float* NoiseNode::GetParameterDefaults() const {
    // In channel units: 100 becomes the factor 1 in Animate, which matches the initial scale.
    static constexpr float defaults[kParameterCount] = {0, 0, 0, 100, 100, 100};
    return defaults;
}

const String* NoiseNode::GetParameterNames() const {
    static const auto names = LoadParameterNames<kParameterCount>(
        {kStringXTranslate, kStringYTranslate, kStringZTranslate, kStringXScale, kStringYScale,
         kStringZScale});
    return names.data();
}

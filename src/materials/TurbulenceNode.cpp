// The turbulence node.
#include "materials/TurbulenceNode.h"

#include "materials/MaterialNodeChannel.h"
#include "materials/Noise.h"
#include "materials/ParameterNames.h"
#include "platform/ids/MaterialStringIds.h"
#include "platform/ids/StringIds.h"

TurbulenceNode::TurbulenceNode() {
    SetName(LoadStringCopy(kStringTurbulence));
}

void TurbulenceNode::Animate(float time) {
    MarkAnimated();
    const MaterialNodeChannel* channel = GetChannel();
    if (!channel)
        return;
    // Items 0 to 2 are the translation, 3 to 5 the scales and 6 the amplitude. Without a channel
    // the fields keep their values.
    translate = channel->GetItemVec3(0, time);
    // A scale of 0 gives an infinite factor; Noise3 answers 0 for such points, so the
    // turbulence then moves nothing.
    scale = Vec3(10 / channel->GetItemValue(3, time), 10 / channel->GetItemValue(4, time),
                 10 / channel->GetItemValue(5, time));
    amplitude = channel->GetItemValue(6, time) / 10;
}

int TurbulenceNode::Shade(const Vec3&, float, SurfaceAttributes&, float, float) {
    return 1;
}

const float* TurbulenceNode::GetParameterDefaults() const {
    // In channel units: Animate turns a scale of 100 into 10 / 100 = 0.1 and the amplitude 100
    // into 10, the same as the fields' initial values.
    static constexpr float defaults[kParameterCount] = {0, 0, 0, 100, 100, 100, 100};
    return defaults;
}

const String* TurbulenceNode::GetParameterNames() const {
    static const auto names = LoadParameterNames<kParameterCount>(
        {kStringXTranslate, kStringYTranslate, kStringZTranslate, kStringXScale, kStringYScale,
         kStringZScale, kStringAmplitude});
    return names.data();
}

Vec3 TurbulenceNode::Perturb(const Vec3& point, float detail) const {
    // The scale is a multiplier here, so a larger scale parameter stretches the pattern: at 100
    // one lattice cell spans 10 units, at 200 it spans 20.
    Vec3 q((point.x + translate.x) * scale.x, (point.y + translate.y) * scale.y,
           (point.z + translate.z) * scale.z);
    Vec3 v;
    NoiseSumVector(q, v, detail);
    // Each noise component lies in -0.5..0.5, so an amplitude of 10 moves the point by at most 5
    // on an axis.
    return Vec3(point.x + amplitude * v.x, point.y + amplitude * v.y, point.z + amplitude * v.z);
}

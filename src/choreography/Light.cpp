// Placed lights: construction and naming, their place in the scene's light list, their
// channels, their values at the current frame, the light that reaches a point, and the default
// light of a scene without lights.
#include "choreography/Light.h"

#include "animation/ObjectSkeletalChannels.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/LightCache.h"
#include "choreography/ObjectChorChannels.h"
#include "foundation/Angles.h"
#include "foundation/KeywordIds.h"
#include "platform/ids/ChoreographyStringIds.h"

#include <cmath>

namespace {

constexpr int kMenuLight = 187;
constexpr std::int32_t kHeaderEndLightShortcut = 1305;

} // namespace

Light::Light() {
    SetDefaults();
}

Light* Light::LightFromCache(LightCache* lightCache, VeskObject* parent, bool select,
                             bool registerIt) {
    Light* light = new Light;
    if (light)
        light->Place(lightCache, parent, select, registerIt);
    return light;
}

// The scene's list holds plain pointers, so the light must leave it before its memory goes.
Light::~Light() {
    AfterDraw();
    if (listedIn)
        listedIn->UnlistLight(this);
}

int Light::GetPropertyTitleId() const {
    return kStringLightShortcutProperties;
}

int Light::GetContextMenuId() const {
    return kMenuLight;
}

void Light::SetDefaults() {
    // Only the LightValues part is replaced; the light's name, links and placement are untouched.
    static_cast<LightValues&>(*this) = LightValues();
    colorBytes = {192, 192, 192};
    shadowMapSize = 256;
    shadowDepthBias = 3;
    shadowFactor = 0.8f;
}

// The cast is unchecked: cache must be null or a LightCache.
LightCache* Light::GetLightCache() const {
    return static_cast<LightCache*>(cache);
}

void Light::JoinList(Chor& scene) {
    scene.ListLight(this);
}

const ListedShortcut::Kind& Light::GetKind() const {
    static constexpr Kind kLightKind{kHeaderLightShortcut,
                                     kHeaderEndLightShortcut,
                                     FindDefinition<FindLightCacheByName>,
                                     MakeChannel<LightChorChannel::LightChorChannelForBone>,
                                     MakeChannel<LightSkeletalChannel::LightSkeletalChannelForBone>,
                                     kItemRed,
                                     kItemSoftness};
    return kLightKind;
}

void Light::TakeDefinitionValues() {
    if (const LightCache* settings = GetLightCache())
        static_cast<LightValues&>(*this) = *settings;
}

// Turns channel units into the ones used for lighting: percentages become fractions, so an
// intensity of 150 is stored as 1.5. An item without its own case is taken as softness.
void Light::TakeKeyedValue(int item, float value) {
    switch (item) {
    // The index relies on the three color items being consecutive: red lands in color[2], blue in
    // color[0], and 255 becomes 1.
    case kItemRed:
    case kItemGreen:
    case kItemBlue:
        // Blue first in memory.
        color[2 - (item - kItemRed)] = value / 255;
        break;
    case kItemIntensity:
        intensity = value / 100;
        break;
    case kItemWidth:
        width = value;
        break;
    case kItemFallOff:
        falloff = value;
        break;
    // The channel holds the full opening and the light the half angle from its axis: 60 is stored
    // as 30.
    case kItemConeAngle:
        coneAngle = value / 2;
        break;
    default:
        softness = value / 100;
        break;
    }
}

// Has to run after the values change, since GetLightVector reads the squared falloff and the
// cosines from here.
void Light::DeriveValues() {
    colorBytes = {ColorByteFromFloat(color[2]), ColorByteFromFloat(color[1]),
                  ColorByteFromFloat(color[0])};
    // Softness is the share of the cone that fades: a half angle of 30 with softness 0.2 gives
    // full strength out to 24 degrees.
    innerConeAngle = (1 - softness) * coneAngle;
    falloffSquared = falloff * falloff;
    innerCosine = std::cos(innerConeAngle / kDegreesPerRadian);
    coneCosine = std::cos(coneAngle / kDegreesPerRadian);
    cosineDifference = innerCosine - coneCosine;
    // With a map size of 256 and softness 0.5, the soft extent is 64 and the inner extent 192.
    shadowMapSoftExtent = shadowMapSize / 2.0f * softness;
    shadowMapInnerExtent = shadowMapSize - shadowMapSoftExtent;
}

// Returns the strength arriving at the point. The direction runs from the light to the point, and
// the outputs are filled in even when the point is outside the cone and 0 is returned.
float Light::GetLightVector(const Vec3& point, Vec3& lightDirection, float& distance,
                            float& falloffRatio) const {
    const LightCache* settings = GetLightCache();
    std::uint8_t type = settings ? settings->type : std::uint8_t(kLightBulb);
    // A sun has no position to measure from: the direction is the same everywhere, and a ratio of
    // 1 means no fading with distance.
    if (type == kLightSun) {
        lightDirection = direction;
        falloffRatio = 1.0f;
        distance = 1e8f;
        return intensity;
    }
    lightDirection = point - position;
    distance = lightDirection.Length();
    if (distance != 0)
        lightDirection = {lightDirection.x / distance, lightDirection.y / distance,
                          lightDirection.z / distance};
    // The ratio is 1 at the falloff distance: with a falloff of 100, a point at 200 gets 0.25.
    // Closer points exceed 1 and receive the full strength below.
    falloffRatio = falloffSquared / (distance * distance);
    float strength = intensity;
    if (type != kLightBulb) {
        float c = std::fabs(direction.Dot(lightDirection));
        if (c < coneCosine)
            return 0;
        // Fades linearly in the cosine. With an inner cosine of 0.9 and a cone cosine of 0.7, a
        // cosine of 0.8 gives half the intensity. The divisor is above zero here, as the cosine
        // lies between the two.
        if (c < innerCosine)
            strength = (1 - (innerCosine - c) / (innerCosine - coneCosine)) * intensity;
    }
    return falloffRatio > 1 ? strength : strength * falloffRatio;
}

// Every caller shares this one light, and its settings are written again on each call, so a change
// made to them lasts only until the next request.
Light* GetDefaultLight() {
    // Made once, by whichever thread asks first, and kept to the end of the process: destroyed
    // among the other statics at exit it could outlive the pools and seams it returns to.
    struct DefaultLight {
        LightCache* cache = new LightCache;
        Light* light = new Light;
    };
    static const DefaultLight made;
    Light& light = *made.light;
    light.intensity = 0.7f;
    light.color[0] = light.color[1] = light.color[2] = 1;
    light.cache = made.cache;
    // A half turn about y: the sun shines along -z.
    light.restMatrix = EulerRotationXZY(0, 0, 180);
    light.matrix3 = light.restMatrix;
    // The type lives on the definition, where GetLightVector looks it up; without one the light
    // would count as a bulb.
    made.cache->type = kLightSun;
    return &light;
}

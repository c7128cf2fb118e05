// The stored definition of a light in the project's Objects folder: its kind, colour,
// intensity, size, fall-off, cone and shadow switches, and the bone that places and aims it.
// Placed lights copy these settings when they are evaluated.
#pragma once

#include "choreography/ObjectCache.h"

#include <array>
#include <cstdint>

// LightCache::type.
enum LightType : std::uint8_t { kLightBulb = 0, kLightKlieg = 1, kLightSun = 2 };

// Bits of LightCache::flags, both saved in the light's section ("UseShadowMaps" only when set).
constexpr std::uint8_t kLightCastShadows = 0x1;
constexpr std::uint8_t kLightUseShadowMaps = 0x2;

// The settings that a light definition holds and that a placed light takes from it, with the
// keyed items of its channel over them, when it is evaluated: a grey (192) light of intensity 1,
// width 5, fall-off 500, cone 15 degrees and softness 0.5.
struct LightValues {
    // Blue, green, red.
    float color[3] = {192 / 255.0f, 192 / 255.0f, 192 / 255.0f};
    float intensity = 1;
    float width = 5;
    float falloff = 500;
    // Half-angle, degrees.
    float coneAngle = 15;
    float softness = 0.5f;
};

class LightCache : public ObjectCache, public LightValues {
public:
    // The light's colour; the bone's stays BoneCache::color.
    using LightValues::color;

    // A grey (192) bulb casting shadows: intensity 1, width 5, fall-off 500, cone 15 degrees,
    // softness 0.5, the bone along +z.
    LightCache();
    static LightCache* LightCacheNamed(const String& name);
    // Named and appended to `parent` (marked modified); null when memory runs out.
    static LightCache* LightCacheInParent(const String& name, VeskObject* parent);

    int GetTypeId() const override { return kTypeLightCache; }
    int GetPropertyTitleId() const override;
    int GetTreeImage() const override { return 21; }
    int GetContextMenuId() const override;
    // The "LIGHT" section (LightFile.cpp).
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // The base orientation, then a box by the light's kind; a sun's width becomes 100.
    void Recompute() override;

    // ---- the property panel (LightPanel.cpp)
    // "Attributes" (227), then the bone's "Bone" and "Position" pages.
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 3; }
    void InitPropertyPage(int dialogId) override;
    // Page 227 shows the values in percent and the cone as its full angle, and enables what the
    // type uses: width and fall-off for bulbs and spots, cone and softness for spots alone, and
    // "Use Shadow Maps" for a spot or a sun that casts shadows.
    void FillPropertyPanel(int dialogId) override;
    // The Attributes page's controls (a typed value counts when the user types it) and the
    // bone pages'; 0 for any other id.
    int HandleCommand(int id, int notificationCode) override;

    void SetDefaults();
    // Whether the light's shadows can come from a shadow map, one view from the light whose
    // rays must be the light's: a spot's perspective within its cone, a sun's parallel view. A
    // bulb shines every way from a point: a parallel view casts its shadows straight and holds
    // the few beside its axis only. A bulb's shadows are always traced.
    bool CanUseShadowMaps() const { return type != kLightBulb; }
    // The shadow pass makes the light a map.
    bool UsesShadowMaps() const { return CanUseShadowMaps() && (flags & kLightUseShadowMaps); }
    // Sets the bytes and the floats read from them.
    void SetColorBytes(const std::array<std::uint8_t, 4>& bytes);

    // Kept by the panel only.
    float innerConeAngle = 0;
    // Red, green, blue and a fourth byte: what files and the colour well carry.
    std::array<std::uint8_t, 4> colorBytes{192, 192, 192, 0};
    std::uint8_t type = kLightBulb;
    std::uint8_t flags = kLightCastShadows;
};

// The first child of `folder` of type 26 named `name` (ignoring case); null when none.
LightCache* FindLightCacheByName(const String& name, const VeskObject* folder);

// The "LIGHT" section of a light's definition in the Objects folder.
#include "choreography/LightCache.h"

#include "choreography/SettingFields.h"

namespace {

constexpr std::int32_t kHeaderEndLight = 1301;
constexpr std::int32_t kLabelColor = 20;
constexpr std::int32_t kLabelCastShadows = 1306;
constexpr std::int32_t kLabelUseShadowMaps = 1307;
constexpr std::int32_t kLabelIntensity = 1309;
constexpr std::int32_t kLabelWidth = 1310;
constexpr std::int32_t kLabelFallOff = 1311;
constexpr std::int32_t kLabelConeAngle = 1312;
constexpr std::int32_t kLabelSoftness = 1313;

// The word that stands for each type in the section. Saving and parsing both reach this table
// through kLightSection, so a new LightType needs its word here.
constexpr TypeWord kLightTypes[] = {
    {kLightSun, "SUN"}, {kLightKlieg, "KLIEG"}, {kLightBulb, "BULB"}};

// Intensity and softness are percentages in the section, the cone its full angle.
constexpr NumberSetting<LightCache> kLightNumbers[] = {
    {kLabelIntensity, &LightCache::intensity, 100}, {kLabelWidth, &LightCache::width},
    {kLabelFallOff, &LightCache::falloff},          {kLabelConeAngle, &LightCache::coneAngle, 2},
    {kLabelSoftness, &LightCache::softness, 100},
};

// One table drives both directions, which keeps the written and read units the same: a default
// light's intensity 1 stands as 100, its half-angle 15 as 30 and its softness 0.5 as 50.
constexpr DefinitionSection<LightCache> kLightSection{.header = kHeaderLight,
                                                      .endHeader = kHeaderEndLight,
                                                      .types = kLightTypes,
                                                      .numbers = kLightNumbers,
                                                      .endLineInBinary = true};

} // namespace

// The shared helper works from the section table; the lambda adds the lines that are not plain
// numbers, the two switches and the colour.
bool LightCache::Save(VeskStream& stream) {
    return SaveDefinitionSection(stream, kLightSection, *this, type, [&](VeskStream& out) {
        // Written whether on or off: a new light casts shadows, so a section without this line
        // would read back as casting them.
        out.WriteLabel(Label(kLabelCastShadows)).WriteBool(flags & kLightCastShadows);
        out.WriteNewline();
        // Written only when chosen, so that a section without it reads as it always did.
        if (flags & kLightUseShadowMaps)
            out.WriteLabel(Label(kLabelUseShadowMaps)).WriteBool(true).WriteNewline();
        // The bytes are saved, not the floats, so code that changes `color` must keep `colorBytes`
        // in step or the change is lost on saving.
        out.WriteLabel(Label(kLabelColor)).WriteBytes4(colorBytes).WriteNewline();
    });
}

int LightCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    return ParseDefinitionSection(kLightSection, *this, type, stream, line, id,
                                  [&](VeskStream& values, std::int32_t own) {
                                      // True tells the helper that the line was taken; false
                                      // leaves the id unclaimed by the light.
                                      switch (own) {
                                      case kLabelCastShadows:
                                          ReadBit(values, flags, kLightCastShadows);
                                          return true;
                                      case kLabelUseShadowMaps:
                                          // Touches one bit, so the two switches can come in
                                          // either order. Without this line the bit stays as it
                                          // was, clear in a newly made light.
                                          ReadBit(values, flags, kLightUseShadowMaps);
                                          return true;
                                      case kLabelColor:
                                          // Goes through SetColorBytes so that the floats follow
                                          // the bytes that were read.
                                          SetColorBytes(ReadColorBytes(values));
                                          return true;
                                      default:
                                          return false;
                                      }
                                  });
}

// The sections of lights: "LIGHT" of a definition in the Objects folder and "LIGHTSHORTCUT" of
// a light placed in a scene.
#include "choreography/Light.h"
#include "choreography/LightCache.h"

#include "choreography/SettingFields.h"
#include "choreography/Shortcuts.h"
#include "model/ObjectCacheContainer.h"

namespace {

constexpr std::int32_t kHeaderEndLight = 1301;
constexpr std::int32_t kHeaderEndLightShortcut = 1305;
constexpr std::int32_t kLabelColor = 20;
constexpr std::int32_t kLabelCastShadows = 1306;
constexpr std::int32_t kLabelIntensity = 1309;
constexpr std::int32_t kLabelWidth = 1310;
constexpr std::int32_t kLabelFallOff = 1311;
constexpr std::int32_t kLabelConeAngle = 1312;
constexpr std::int32_t kLabelSoftness = 1313;

constexpr TypeWord kLightTypes[] = {
    {kLightSun, "SUN"}, {kLightKlieg, "KLIEG"}, {kLightBulb, "BULB"}};

// Intensity and softness are percentages in the section, the cone its full angle.
constexpr NumberSetting<LightCache> kLightNumbers[] = {
    {kLabelIntensity, &LightCache::intensity, 100}, {kLabelWidth, &LightCache::width},
    {kLabelFallOff, &LightCache::falloff},          {kLabelConeAngle, &LightCache::coneAngle, 2},
    {kLabelSoftness, &LightCache::softness, 100},
};

} // namespace

bool LightCache::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderLight)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    stream.WriteLabel(Label(kLabelType)).WriteString(WordOfType(kLightTypes, type)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelCastShadows)).WriteBool(flags & kLightCastShadows);
    stream.WriteNewline();
    stream.WriteLabel(Label(kLabelColor)).WriteBytes4(colorBytes).WriteNewline();
    WriteNumberSettings<LightCache>(stream, *this, kLightNumbers);
    const bool saved = BoneCache::Save(stream);
    stream.WriteHeader(Header(kHeaderEndLight)).WriteLineEnd();
    return saved;
}

int LightCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    VeskStream& values = line;
    if (ReadNumberSetting<LightCache>(values, *this, kLightNumbers, id))
        return kParseTaken;
    switch (id) {
    case kLabelName:
        SetName(ReadRestOfLine(line));
        return kParseTaken;
    case kLabelType:
        type = static_cast<std::uint8_t>(TypeOfWord(kLightTypes, ReadRestOfLine(line)));
        return kParseTaken;
    case kLabelCastShadows:
        ReadBit(values, flags, kLightCastShadows);
        return kParseTaken;
    case kLabelColor: {
        std::array<std::uint8_t, 4> bytes{};
        values.ReadBytes4(bytes);
        SetColorBytes(bytes);
        return kParseTaken;
    }
    case kHeaderEndLight:
        return kParseEnd;
    default:
        return BoneCache::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool Light::Save(VeskStream& stream) {
    // A light among another object's bones is made again from that object's definition.
    if (owner != this)
        return true;
    const LightCache* settings = GetLightCache();
    WriteShortcutOpening(stream, kHeaderLightShortcut, *this,
                         settings ? settings->GetName() : String(""));
    stream.WriteLabel(Label(kLabelShaded)).WriteBool(scriptFlags & kScriptShaded).WriteNewline();
    const bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndLightShortcut)).WriteNewline();
    return saved;
}

int Light::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (ParseShortcutOpening(*this, shortcutTo_, line, id))
        return kParseTaken;
    VeskStream& values = line;
    switch (id) {
    case kLabelShaded:
        ReadBit(values, scriptFlags, kScriptShaded);
        return kParseTaken;
    case kHeaderEndLightShortcut: {
        // The definition is looked up only now: nothing keeps a pointer into the Objects
        // folder from a section that never ends.
        return TakeShortcutDefinition(
            *this, FindLightCacheByName(shortcutTo_, GetProjectObjectsFolder()), shortcutTo_);
    }
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

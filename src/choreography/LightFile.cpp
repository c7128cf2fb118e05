// The sections of lights: "LIGHT" of a definition in the Objects folder and "LIGHTSHORTCUT" of
// a light placed in a scene.
#include "choreography/Light.h"
#include "choreography/LightCache.h"

#include "app/Project.h"
#include "choreography/Shortcuts.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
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

const char* TypeWord(std::uint8_t type) {
    switch (type) {
    case kLightSun:
        return "SUN";
    case kLightKlieg:
        return "KLIEG";
    default:
        return "BULB";
    }
}

std::uint8_t LightTypeOfWord(const String& word) {
    if (word.Equals("SUN"))
        return kLightSun;
    if (word.Equals("KLIEG"))
        return kLightKlieg;
    return kLightBulb;
}

void WriteLightFloatLine(VeskStream& stream, std::int32_t label, float value) {
    stream.WriteLabel(Label(label)).WriteFloat(value).WriteNewline();
}

float ReadScaled(VeskStream& values, float divisor) {
    float value = 0;
    values.ReadFloat(value);
    return value / divisor;
}

const VeskObject* LightObjectsFolder() {
    Project* project = GetCurrentProject();
    return project ? project->GetObjectsFolder() : nullptr;
}

} // namespace

bool LightCache::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderLight)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    stream.WriteLabel(Label(kLabelType)).WriteString(TypeWord(type)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelCastShadows)).WriteBool(flags & kLightCastShadows);
    stream.WriteNewline();
    stream.WriteLabel(Label(kLabelColor)).WriteBytes4(colorBytes).WriteNewline();
    WriteLightFloatLine(stream, kLabelIntensity, intensity * 100);
    WriteLightFloatLine(stream, kLabelWidth, width);
    WriteLightFloatLine(stream, kLabelFallOff, falloff);
    WriteLightFloatLine(stream, kLabelConeAngle, coneAngle * 2);
    WriteLightFloatLine(stream, kLabelSoftness, softness * 100);
    const bool saved = BoneCache::Save(stream);
    stream.WriteHeader(Header(kHeaderEndLight)).WriteLineEnd();
    return saved;
}

int LightCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    VeskStream& values = line;
    switch (id) {
    case kLabelName: {
        String name("");
        line.ReadLine(name);
        SetName(name);
        return kParseTaken;
    }
    case kLabelType: {
        String word("");
        line.ReadLine(word);
        type = LightTypeOfWord(word);
        return kParseTaken;
    }
    case kLabelCastShadows:
        ReadBit(values, flags, kLightCastShadows);
        return kParseTaken;
    case kLabelColor: {
        std::array<std::uint8_t, 4> bytes{};
        values.ReadBytes4(bytes);
        SetColorBytes(bytes);
        return kParseTaken;
    }
    case kLabelIntensity:
        intensity = ReadScaled(values, 100);
        return kParseTaken;
    case kLabelWidth:
        values.ReadFloat(width);
        return kParseTaken;
    case kLabelFallOff:
        values.ReadFloat(falloff);
        return kParseTaken;
    case kLabelConeAngle:
        coneAngle = ReadScaled(values, 2);
        return kParseTaken;
    case kLabelSoftness:
        softness = ReadScaled(values, 100);
        return kParseTaken;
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
            *this, FindLightCacheByName(shortcutTo_, LightObjectsFolder()), shortcutTo_);
    }
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

// The sections of cameras: "CAMERA" of a definition in the Objects folder and "CAMERASHORTCUT"
// of a camera placed in a scene.
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"

#include "app/Project.h"
#include "choreography/Shortcuts.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "model/ObjectCacheContainer.h"

namespace {

constexpr std::int32_t kHeaderEndCamera = 1201;
constexpr std::int32_t kHeaderEndCameraShortcut = 1205;
constexpr std::int32_t kLabelBackgroundColor = 800;
constexpr std::int32_t kLabelConeVisible = 1209;
constexpr std::int32_t kLabelFocalLength = 1210;
constexpr std::int32_t kLabelFocalDistance = 1211;
constexpr std::int32_t kLabelAperture = 1212;
constexpr std::int32_t kLabelFogDistance = 1213;
constexpr std::int32_t kLabelGlobalAmbiance = 1214;

const char* TypeWord(std::int32_t type) {
    switch (type) {
    case kCameraOrthogonal:
        return "ORTHOGONAL";
    case kCameraGame:
        return "GAME";
    default:
        return "PERSPECTIVE";
    }
}

std::int32_t TypeOfWord(const String& word) {
    if (word.Equals("ORTHOGONAL"))
        return kCameraOrthogonal;
    if (word.Equals("GAME"))
        return kCameraGame;
    return kCameraPerspective;
}

void WriteFloatLine(VeskStream& stream, std::int32_t label, float value) {
    stream.WriteLabel(Label(label)).WriteFloat(value).WriteNewline();
}

const VeskObject* ObjectsFolder() {
    Project* project = GetCurrentProject();
    return project ? project->GetObjectsFolder() : nullptr;
}

} // namespace

bool CameraCache::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderCamera)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    stream.WriteLabel(Label(kLabelType)).WriteString(TypeWord(type)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelBackgroundColor)).WriteBytes4(backgroundColor).WriteNewline();
    WriteFloatLine(stream, kLabelFocalLength, focalLength);
    WriteFloatLine(stream, kLabelFocalDistance, focusDistance);
    WriteFloatLine(stream, kLabelAperture, aperture);
    WriteFloatLine(stream, kLabelFogDistance, fogDistance);
    WriteFloatLine(stream, kLabelGlobalAmbiance, globalAmbiance);
    const bool saved = BoneCache::Save(stream);
    stream.WriteHeader(Header(kHeaderEndCamera)).WriteNewline();
    return saved;
}

int CameraCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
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
        type = TypeOfWord(word);
        return kParseTaken;
    }
    case kLabelBackgroundColor: {
        std::array<std::uint8_t, 4> bytes{};
        values.ReadBytes4(bytes);
        SetBackgroundBytes(bytes);
        return kParseTaken;
    }
    case kLabelFocalLength:
        values.ReadFloat(focalLength);
        return kParseTaken;
    case kLabelFocalDistance:
        values.ReadFloat(focusDistance);
        return kParseTaken;
    case kLabelAperture:
        values.ReadFloat(aperture);
        return kParseTaken;
    case kLabelFogDistance:
        values.ReadFloat(fogDistance);
        return kParseTaken;
    case kLabelGlobalAmbiance:
        values.ReadFloat(globalAmbiance);
        return kParseTaken;
    case kHeaderEndCamera:
        return kParseEnd;
    default:
        return BoneCache::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool Camera::Save(VeskStream& stream) {
    // A camera among another object's bones is made again from that object's definition.
    if (owner != this)
        return true;
    const CameraCache* settings = GetCameraCache();
    WriteShortcutOpening(stream, kHeaderCameraShortcut, *this,
                         settings ? settings->GetName() : String(""));
    stream.WriteLabel(Label(kLabelShaded)).WriteBool(scriptFlags & kScriptShaded).WriteNewline();
    stream.WriteLabel(Label(kLabelConeVisible)).WriteBool(cameraFlags & kCameraConeVisible);
    stream.WriteNewline();
    const bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndCameraShortcut)).WriteNewline();
    return saved;
}

int Camera::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (ParseShortcutOpening(*this, shortcutTo_, line, id))
        return kParseTaken;
    VeskStream& values = line;
    switch (id) {
    case kLabelShaded:
        ReadBit(values, scriptFlags, kScriptShaded);
        return kParseTaken;
    case kLabelConeVisible:
        ReadBit(values, cameraFlags, kCameraConeVisible);
        return kParseTaken;
    case kHeaderEndCameraShortcut: {
        // The definition is looked up only now: nothing keeps a pointer into the Objects
        // folder from a section that never ends.
        return TakeShortcutDefinition(*this, FindCameraCacheByName(shortcutTo_, ObjectsFolder()),
                                      shortcutTo_);
    }
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

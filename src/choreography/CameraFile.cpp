// The sections of cameras: "CAMERA" of a definition in the Objects folder and "CAMERASHORTCUT"
// of a camera placed in a scene.
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"

#include "choreography/SettingFields.h"
#include "choreography/Shortcuts.h"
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

constexpr TypeWord kCameraTypes[] = {
    {kCameraOrthogonal, "ORTHOGONAL"}, {kCameraGame, "GAME"}, {kCameraPerspective, "PERSPECTIVE"}};

constexpr NumberSetting<CameraCache> kCameraNumbers[] = {
    {kLabelFocalLength, &CameraCache::focalLength},
    {kLabelFocalDistance, &CameraCache::focusDistance},
    {kLabelAperture, &CameraCache::aperture},
    {kLabelFogDistance, &CameraCache::fogDistance},
    {kLabelGlobalAmbiance, &CameraCache::globalAmbiance},
};

} // namespace

bool CameraCache::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderCamera)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    stream.WriteLabel(Label(kLabelType)).WriteString(WordOfType(kCameraTypes, type)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelBackgroundColor)).WriteBytes4(backgroundColor).WriteNewline();
    WriteNumberSettings<CameraCache>(stream, *this, kCameraNumbers);
    const bool saved = BoneCache::Save(stream);
    stream.WriteHeader(Header(kHeaderEndCamera)).WriteNewline();
    return saved;
}

int CameraCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    VeskStream& values = line;
    if (ReadNumberSetting<CameraCache>(values, *this, kCameraNumbers, id))
        return kParseTaken;
    switch (id) {
    case kLabelName:
        SetName(ReadRestOfLine(line));
        return kParseTaken;
    case kLabelType:
        type = TypeOfWord(kCameraTypes, ReadRestOfLine(line));
        return kParseTaken;
    case kLabelBackgroundColor: {
        std::array<std::uint8_t, 4> bytes{};
        values.ReadBytes4(bytes);
        SetBackgroundBytes(bytes);
        return kParseTaken;
    }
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
        return TakeShortcutDefinition(
            *this, FindCameraCacheByName(shortcutTo_, GetProjectObjectsFolder()), shortcutTo_);
    }
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

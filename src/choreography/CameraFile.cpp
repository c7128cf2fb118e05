// The sections of cameras: "CAMERA" of a definition in the Objects folder and the cone's line
// of a placed camera's "CAMERASHORTCUT".
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"

#include "choreography/SettingFields.h"

namespace {

// Describes a camera definition's section as tables of label ids, type words and member pointers,
// and hands them to the shared section writer and reader. Save and ParseArg both use
// kCameraSection, so a row added to its number table reaches both calls. The background colour is
// not in that table and goes through a callback in each direction. A placed camera contributes its
// cone flag through a pair of methods of its own.
constexpr std::int32_t kHeaderEndCamera = 1201;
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

constexpr DefinitionSection<CameraCache> kCameraSection{kHeaderCamera, kHeaderEndCamera,
                                                        kCameraTypes, kCameraNumbers};

} // namespace

bool CameraCache::Save(VeskStream& stream) {
    return SaveDefinitionSection(stream, kCameraSection, *this, type, [&](VeskStream& out) {
        out.WriteLabel(Label(kLabelBackgroundColor)).WriteBytes4(backgroundColor).WriteNewline();
    });
}

int CameraCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    return ParseDefinitionSection(kCameraSection, *this, type, stream, line, id,
                                  [&](VeskStream& values, std::int32_t own) {
                                      // False means this callback did not take the label.
                                      if (own != kLabelBackgroundColor)
                                          return false;
                                      // Goes through the setter so that the colour floats follow
                                      // the bytes; assigning backgroundColor alone would leave
                                      // them at their earlier values.
                                      SetBackgroundBytes(ReadColorBytes(values));
                                      return true;
                                  });
}

void Camera::SaveOwnLines(VeskStream& stream) {
    stream.WriteLabel(Label(kLabelConeVisible)).WriteBool(cameraFlags & kCameraConeVisible);
    stream.WriteNewline();
}

bool Camera::ParseOwnLine(VeskStream& values, std::int32_t id) {
    // Leaves both the stream and the flags untouched for a label that is not the cone's.
    if (id != kLabelConeVisible)
        return false;
    ReadBit(values, cameraFlags, kCameraConeVisible);
    return true;
}

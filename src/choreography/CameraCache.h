// The stored definition of a camera in the project's Objects folder: its lens, background and
// fog settings and the bone that places and aims it. Placed cameras copy these settings when
// they are evaluated.
#pragma once

#include "choreography/ObjectCache.h"

#include <array>
#include <cstdint>

// CameraCache::type.
enum CameraType : std::int32_t { kCameraOrthogonal = 0, kCameraGame = 1, kCameraPerspective = 2 };

// The settings that a camera definition holds and that a placed camera takes from it, with the
// keyed items of its channel over them, when it is evaluated.
struct CameraValues {
    float backgroundBlue = 0;
    float backgroundGreen = 0;
    float backgroundRed = 0;
    float focalLength = 50;
    float fogDistance = 0;
    float globalAmbiance = 0;
    float focusDistance = 600;
    float aperture = 0;
};

class CameraCache : public ObjectCache, public CameraValues {
public:
    // Black background, PERSPECTIVE, focal length 50, focus distance 600, the bone along +z.
    CameraCache();
    static CameraCache* CameraCacheNamed(const String& name);
    // Named and appended to `parent` (marked modified); null when memory runs out.
    static CameraCache* CameraCacheInParent(const String& name, VeskObject* parent);

    int GetTypeId() const override { return kTypeCameraCache; }
    int GetPropertyTitleId() const override;
    int GetTreeImage() const override { return 20; }
    int GetContextMenuId() const override;
    // The "CAMERA" section (CameraFile.cpp).
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // The base orientation, then a box around the camera's glyph.
    void Recompute() override;

    // ---- the property panel and the export command (CameraPanel.cpp)
    // "Attributes" (228), then the bone's "Bone" and "Position" pages.
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 3; }
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    // The Attributes page's controls (a typed value counts when the user types it), the bone
    // pages' and Export (32906); 0 for any other id.
    int HandleCommand(int id, int notificationCode) override;
    // The save dialog for "<name>.kup" under the key word "CAM": true when confirmed. Nothing
    // is written either way: the motion-control format is not known.
    bool Export() override;

    void SetDefaults();
    // Sets the bytes and the floats read from them.
    void SetBackgroundBytes(const std::array<std::uint8_t, 4>& bytes);

    // Red, green, blue and a fourth byte kept 0: what files and the colour well carry.
    std::array<std::uint8_t, 4> backgroundColor{};
    std::int32_t type = kCameraPerspective;
};

// The first child of `folder` of type 25 named `name` (ignoring case); null when none.
CameraCache* FindCameraCacheByName(const String& name, const VeskObject* folder);

// A colour float from its byte, and back: trunc(x * 255 + 0.5). Keyed colours can lie outside
// 0..1 (or be no number at all); their bytes stop at 0 and 255 rather than wrap around.
inline float ColorFloatFromByte(std::uint8_t byte) {
    return byte / 255.0f;
}
inline std::uint8_t ColorByteFromFloat(float value) {
    const float scaled = value * 255 + 0.5f;
    if (!(scaled >= 0))
        return 0;
    return scaled >= 255 ? 255 : static_cast<std::uint8_t>(scaled);
}

// Placed cameras: construction and naming, their place in the scene's camera list, their
// channels and their settings at the current frame.
#include "choreography/Camera.h"

#include "animation/ObjectSkeletalChannels.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/ObjectChorChannels.h"
#include "foundation/KeywordIds.h"
#include "model/TypeCodes.h"
#include "platform/ids/ChoreographyStringIds.h"

namespace {

constexpr int kMenuCamera = 184;
constexpr std::int32_t kHeaderEndCameraShortcut = 1205;

} // namespace

Camera::Camera() {
    SetDefaults();
}

Camera* Camera::CameraFromCache(CameraCache* cameraCache, VeskObject* parent, bool select,
                                bool registerIt) {
    Camera* camera = new Camera;
    if (camera)
        camera->Place(cameraCache, parent, select, registerIt);
    return camera;
}

// AfterDraw resolves to Camera's own version here, as a virtual call in a destructor does.
// Unlisting keeps the scene's list from holding a pointer to a destroyed camera; a camera in no
// list skips it.
Camera::~Camera() {
    AfterDraw();
    if (listedIn)
        listedIn->UnlistCamera(this);
}

int Camera::GetPropertyTitleId() const {
    return kStringCameraShortcutProperties;
}

int Camera::GetContextMenuId() const {
    return kMenuCamera;
}

// Assigning through the base resets only the CameraValues part; the list link, the rotoscope and
// the other flag bits stay as they were.
void Camera::SetDefaults() {
    static_cast<CameraValues&>(*this) = CameraValues();
    cameraFlags |= kCameraConeVisible;
}

// The cast is unchecked, so `cache` must be null or point to a CameraCache.
CameraCache* Camera::GetCameraCache() const {
    return static_cast<CameraCache*>(cache);
}

// A rotoscope linked later takes the place of the one noted before.
void Camera::ChildLinked(VeskObject* child) {
    ScriptObject::ChildLinked(child);
    if (child->GetTypeId() == kTypeRotoscope)
        rotoscope = child;
}

void Camera::ChildRemoved(VeskObject* child) {
    ScriptObject::ChildRemoved(child);
    if (child == rotoscope)
        rotoscope = nullptr;
}

void Camera::JoinList(Chor& scene) {
    scene.ListCamera(this);
}

const ListedShortcut::Kind& Camera::GetKind() const {
    static constexpr Kind kCameraKind{
        kHeaderCameraShortcut,
        kHeaderEndCameraShortcut,
        FindDefinition<FindCameraCacheByName>,
        MakeChannel<CameraChorChannel::CameraChorChannelForBone>,
        MakeChannel<CameraSkeletalChannel::CameraSkeletalChannelForBone>,
        kItemRedBackground,
        kItemGlobalAmbiance};
    return kCameraKind;
}

// Without a definition the current values stay.
void Camera::TakeDefinitionValues() {
    if (const CameraCache* settings = GetCameraCache())
        static_cast<CameraValues&>(*this) = *settings;
}

// The table follows the order of the item ids, so `item` must lie within the eight from
// kItemRedBackground: an offset of 3 gives focalLength. Colors are keyed on a 0 to 255 scale and
// stored as fractions, so 51 becomes 0.2.
void Camera::TakeKeyedValue(int item, float value) {
    float* const targets[] = {&backgroundRed, &backgroundGreen, &backgroundBlue, &focalLength,
                              &focusDistance, &aperture,        &fogDistance,    &globalAmbiance};
    const bool isColor = item <= kItemBlueBackground;
    *targets[item - kItemRedBackground] = isColor ? value / 255 : value;
}

// Must run after the float values change, or the bytes stay stale; the fourth byte is left alone.
void Camera::DeriveValues() {
    backgroundColor[0] = ColorByteFromFloat(backgroundRed);
    backgroundColor[1] = ColorByteFromFloat(backgroundGreen);
    backgroundColor[2] = ColorByteFromFloat(backgroundBlue);
}

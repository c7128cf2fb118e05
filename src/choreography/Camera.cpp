// Placed cameras: construction and naming, their place in the scene's camera list, their
// channels and their settings at the current frame.
#include "choreography/Camera.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ObjectSkeletalChannels.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ObjectChorChannels.h"
#include "choreography/Shortcuts.h"
#include "foundation/MemoryPool.h"
#include "model/TypeCodes.h"

namespace {

constexpr int kStringCameraShortcutProperties = 194;
constexpr int kMenuCamera = 184;

} // namespace

Camera::Camera() {
    SetDefaults();
}

Camera* Camera::CameraFromCache(CameraCache* cameraCache, VeskObject* parent, bool select,
                                bool registerIt) {
    Camera* camera = new Camera;
    if (!camera)
        return nullptr;
    camera->cache = cameraCache;
    camera->definition = cameraCache;
    if (parent)
        parent->AddChildQuiet(camera);
    if (registerIt)
        camera->RegisterWithCache();
    if (Chor* scene = dynamic_cast<Chor*>(parent))
        scene->ListCamera(camera);
    camera->SetName(UniqueShortcutName(cameraCache->GetName(), parent, 19));
    if (parent)
        camera->AddToProjectTree(select);
    camera->UpdateTransforms();
    return camera;
}

Camera::~Camera() {
    AfterDraw();
    if (listedIn)
        listedIn->UnlistCamera(this);
}

void* Camera::operator new(std::size_t size) noexcept {
    return SceneObjectAlloc(size);
}

void Camera::operator delete(void* address) noexcept {
    SceneObjectFree(address);
}

int Camera::GetPropertyTitleId() const {
    return kStringCameraShortcutProperties;
}

int Camera::GetContextMenuId() const {
    return kMenuCamera;
}

int Camera::GetDefaultCommand() const {
    return kCommandJump;
}

void Camera::SetDefaults() {
    backgroundBlue = backgroundGreen = backgroundRed = 0;
    focalLength = 50;
    focusDistance = 600;
    aperture = 0;
    fogDistance = 0;
    globalAmbiance = 0;
    cameraFlags |= kCameraConeVisible;
}

CameraCache* Camera::GetCameraCache() const {
    return static_cast<CameraCache*>(cache);
}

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

SkeletalChannel* Camera::CreateChannel(bool inChoreography) {
    if (!currentAction || !currentAction->cache || !definition)
        return nullptr;
    if (inChoreography) {
        if (currentAction->GetTypeId() != ChorAction::kTypeId)
            return nullptr;
        return CameraChorChannel::CameraChorChannelForBone(
            GetName(), currentAction, definition->GetDirection(), definition->GetRollDirection(),
            GetParentDirection(), GetParentRollDirection());
    }
    return CameraSkeletalChannel::CameraSkeletalChannelForBone(
        GetName(), currentAction->cache, definition->GetDirection(), definition->GetRollDirection(),
        GetParentDirection(), GetParentRollDirection());
}

void Camera::EvaluateChannels() {
    const bool keyed = channel && currentAction;
    const float t = keyed ? currentAction->GetTime() : 0;
    if (keyed && t == evaluatedTime && HasFlags(ObjectFlags::Evaluated))
        return;
    Bone::EvaluateChannels();
    if (const CameraCache* settings = GetCameraCache()) {
        backgroundBlue = settings->backgroundBlue;
        backgroundGreen = settings->backgroundGreen;
        backgroundRed = settings->backgroundRed;
        focalLength = settings->focalLength;
        fogDistance = settings->fogDistance;
        globalAmbiance = settings->globalAmbiance;
        focusDistance = settings->focusDistance;
        aperture = settings->aperture;
    }
    if (keyed) {
        float* const targets[] = {&backgroundRed, &backgroundGreen, &backgroundBlue,
                                  &focalLength,   &focusDistance,   &aperture,
                                  &fogDistance,   &globalAmbiance};
        for (int item = kItemRedBackground; item <= kItemGlobalAmbiance; ++item) {
            bool hasKeys = false;
            const float value = channel->GetItemValueKeyed(item, t, hasKeys);
            if (!hasKeys)
                continue;
            const bool isColor = item <= kItemBlueBackground;
            *targets[item - kItemRedBackground] = isColor ? value / 255 : value;
        }
    }
    backgroundColor[0] = ColorByteFromFloat(backgroundRed);
    backgroundColor[1] = ColorByteFromFloat(backgroundGreen);
    backgroundColor[2] = ColorByteFromFloat(backgroundBlue);
}

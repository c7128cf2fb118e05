// Camera definitions: their defaults, their box and finding one by name.
#include "choreography/CameraCache.h"

#include "model/Bone.h"
#include "platform/ids/ChoreographyStringIds.h"

namespace {

// Gives camera definitions their starting values and keeps their orientation and box in step. The
// constructor fills in the defaults and then computes the box, so a definition has both before a
// factory function names it. Recompute rebuilds the base orientation first, because the box is
// placed with it. The background colour is held twice, as bytes and as floats, and
// SetBackgroundBytes writes both together.
constexpr int kMenuCameraCache = 185;

} // namespace

CameraCache::CameraCache() {
    SetDefaults();
    // A new camera is saved with its box as one read from a file is.
    CameraCache::Recompute();
}

CameraCache* CameraCache::CameraCacheNamed(const String& name) {
    CameraCache* cache = new CameraCache;
    if (cache)
        cache->SetName(name);
    return cache;
}

CameraCache* CameraCache::CameraCacheInParent(const String& name, VeskObject* parent) {
    CameraCache* cache = new CameraCache;
    if (cache)
        cache->NameAndAppend(name, parent);
    return cache;
}

int CameraCache::GetPropertyTitleId() const {
    return kStringCameraProperties;
}

int CameraCache::GetContextMenuId() const {
    return kMenuCameraCache;
}

void CameraCache::SetDefaults() {
    type = kCameraPerspective;
    SetFlags(ObjectFlags::Evaluated);
    end = Vec3(0, 0, 100);
    rollHandle = Vec3(0, 40, 0);
    Bone::ComputeBaseOrientation(*this);
    // Assigns only the CameraValues base, so the defaults written in that struct are the one
    // source for these numbers and the bone fields set above stay as they are.
    static_cast<CameraValues&>(*this) = CameraValues();
}

void CameraCache::SetBackgroundBytes(const std::array<std::uint8_t, 4>& bytes) {
    backgroundColor = bytes;
    backgroundRed = ColorFloatFromByte(bytes[0]);
    backgroundGreen = ColorFloatFromByte(bytes[1]);
    backgroundBlue = ColorFloatFromByte(bytes[2]);
}

void CameraCache::Recompute() {
    Bone::ComputeBaseOrientation(*this);
    // The camera's glyph with a unit to spare.
    MakeBoxCorners(Vec3(-6, -11, -41), Vec3(6, 31, 6), bounds);
    // Inverted after the base orientation is computed, since an older matrix would leave the box
    // behind the camera.
    const Matrix34 modelFromCamera = baseMatrix.InverseRigid();
    for (Vec3& corner : bounds)
        corner = modelFromCamera.TransformPoint(corner);
}

CameraCache* FindCameraCacheByName(const String& name, const VeskObject* folder) {
    if (!folder)
        return nullptr;
    // Looks at direct children only. The type test comes first and is what makes the cast valid.
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == kTypeCameraCache && SameName(child->GetName(), name))
            return static_cast<CameraCache*>(child);
    return nullptr;
}

// Light definitions: their defaults, their box by kind and finding one by name.
#include "choreography/LightCache.h"

#include "choreography/CameraCache.h"
#include "model/Bone.h"
#include "platform/ids/ChoreographyStringIds.h"

namespace {

constexpr int kMenuLightCache = 186;

} // namespace

LightCache::LightCache() {
    // SetDefaults fills three of the four bytes, so the fourth is cleared here.
    colorBytes = {};
    SetDefaults();
    // A new light is saved with its box as one read from a file is.
    LightCache::Recompute();
}

LightCache* LightCache::LightCacheNamed(const String& name) {
    LightCache* cache = new LightCache;
    if (cache)
        cache->SetName(name);
    return cache;
}

LightCache* LightCache::LightCacheInParent(const String& name, VeskObject* parent) {
    LightCache* cache = new LightCache;
    if (cache)
        cache->NameAndAppend(name, parent);
    return cache;
}

int LightCache::GetPropertyTitleId() const {
    return kStringLightProperties;
}

int LightCache::GetContextMenuId() const {
    return kMenuLightCache;
}

void LightCache::SetDefaults() {
    type = kLightBulb;
    flags |= kLightCastShadows;
    SetColor(DefaultBoneColor(0));
    end = Vec3(0, 0, 500);
    rollHandle = Vec3(0, 200, 0);
    // Called after `end` and `rollHandle` are set, so that the orientation is worked out from the
    // new bone.
    Bone::ComputeBaseOrientation(*this);
    // Assigning through the base resets colour, intensity, width, fall-off, cone and softness
    // together and leaves the type, flags and bone alone.
    static_cast<LightValues&>(*this) = LightValues();
    // The floats run blue first and the bytes red first; copying index to index works here only
    // because the default is a grey with three equal parts.
    for (int i = 0; i < 3; ++i)
        colorBytes[i] = ColorByteFromFloat(color[i]);
}

void LightCache::SetColorBytes(const std::array<std::uint8_t, 4>& bytes) {
    colorBytes = bytes;
    // The indices cross because the bytes start with red and the floats with blue; the fourth byte
    // is kept but has no float.
    color[2] = ColorFloatFromByte(bytes[0]);
    color[1] = ColorFloatFromByte(bytes[1]);
    color[0] = ColorFloatFromByte(bytes[2]);
}

void LightCache::Recompute() {
    Bone::ComputeBaseOrientation(*this);
    Vec3 min, max;
    switch (type) {
    case kLightKlieg: {
        // The default width 5 gives h = 3.5 and a box from -11 to 1 along z.
        const float h = width / 2 + 1;
        min = Vec3(-h, -h, -(2 * width) - 1);
        max = Vec3(h, h, 1);
        break;
    }
    case kLightSun:
        // Overwrites any width set before, so a sun's box is always 100 by 100 by 20.
        width = 100;
        min = Vec3(-width / 2, -width / 2, -width / 10);
        max = Vec3(width / 2, width / 2, width / 10);
        break;
    default: {
        // Half the width plus 1, but at least 5: width 5 gives 3.5 and is raised to 5, and the box
        // grows only once the width passes 8.
        float h = width / 2 + 1;
        if (h <= 5)
            h = 5;
        min = Vec3(-h, -h, -h);
        max = Vec3(h, h, h);
        break;
    }
    }
    MakeBoxCorners(min, max, bounds);
    // The corners were laid out in the light's own space; the inverse of the base matrix brings
    // them into the model's.
    const Matrix34 modelFromLight = baseMatrix.InverseRigid();
    for (Vec3& corner : bounds)
        corner = modelFromLight.TransformPoint(corner);
}

LightCache* FindLightCacheByName(const String& name, const VeskObject* folder) {
    if (!folder)
        return nullptr;
    // Looks at direct children only, and the type test makes the cast below valid.
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == kTypeLightCache && SameName(child->GetName(), name))
            return static_cast<LightCache*>(child);
    return nullptr;
}

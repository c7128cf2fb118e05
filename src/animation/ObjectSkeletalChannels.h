// The skeletal channels of placed cameras and lights: the ten skeletal items followed by eight
// items of the camera's or light's own settings.
#pragma once

#include "animation/SkeletalChannel.h"

constexpr int kObjectChannelItemCount = 18;

// Camera items after the skeletal ones.
enum CameraItem : int {
    kItemRedBackground = 10,
    kItemGreenBackground = 11,
    kItemBlueBackground = 12,
    kItemFocalLength = 13,
    kItemFocusDistance = 14,
    kItemAperture = 15,
    kItemFogDistance = 16,
    kItemGlobalAmbiance = 17,
};

// Light items after the skeletal ones.
enum LightItem : int {
    kItemRed = 10,
    kItemGreen = 11,
    kItemBlue = 12,
    kItemIntensity = 13,
    kItemWidth = 14,
    kItemFallOff = 15,
    kItemConeAngle = 16,
    kItemSoftness = 17,
};

// The eighteen names (loaded from the string table on the first call) and defaults.
const String* LoadCameraChannelItemNames();
const float* GetCameraChannelDefaults();
const String* LoadLightChannelItemNames();
const float* GetLightChannelDefaults();

class CameraSkeletalChannel : public SkeletalChannel {
public:
    // The object factory's form: unnamed, the camera items, the general pool.
    CameraSkeletalChannel();
    // A new channel named `name` inserted by name under `owner`; null when memory runs out.
    static CameraSkeletalChannel*
    CameraSkeletalChannelForBone(const String& name, VeskObject* owner, const Vec3& boneDirection,
                                 const Vec3& boneRollDirection, const Vec3& parentDirection,
                                 const Vec3& parentRollDirection);
    // "CAMERASKELETALCHANNEL".
    std::int32_t SectionHeader() const override;
};

class LightSkeletalChannel : public SkeletalChannel {
public:
    LightSkeletalChannel();
    static LightSkeletalChannel* LightSkeletalChannelForBone(const String& name, VeskObject* owner,
                                                             const Vec3& boneDirection,
                                                             const Vec3& boneRollDirection,
                                                             const Vec3& parentDirection,
                                                             const Vec3& parentRollDirection);
    // "LIGHTSKELETALCHANNEL".
    std::int32_t SectionHeader() const override;
};

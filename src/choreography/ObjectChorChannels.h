// The chor channels of placed cameras and lights: the ten skeletal items followed by eight
// items of the camera's or light's own settings, applying during their frame ranges.
#pragma once

#include "choreography/ChorChannel.h"

class CameraChorChannel : public ChorChannel {
public:
    // The object factory's form: unnamed, the camera items.
    CameraChorChannel();
    // A new channel named `name` inserted by name under `owner` (the camera's choreography
    // action); null when memory runs out.
    static CameraChorChannel* CameraChorChannelForBone(const String& name, VeskObject* owner,
                                                       const Vec3& boneDirection,
                                                       const Vec3& boneRollDirection,
                                                       const Vec3& parentDirection,
                                                       const Vec3& parentRollDirection);
    // "CAMERACHORCHANNEL".
    std::int32_t SectionHeader() const override;
};

class LightChorChannel : public ChorChannel {
public:
    LightChorChannel();
    static LightChorChannel* LightChorChannelForBone(const String& name, VeskObject* owner,
                                                     const Vec3& boneDirection,
                                                     const Vec3& boneRollDirection,
                                                     const Vec3& parentDirection,
                                                     const Vec3& parentRollDirection);
    // "LIGHTCHORCHANNEL".
    std::int32_t SectionHeader() const override;
};

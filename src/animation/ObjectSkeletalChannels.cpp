// Camera and light skeletal channels and their eighteen-item tables.
#include "animation/ObjectSkeletalChannels.h"

#include "foundation/StringMessages.h"
#include "platform/ids/ChoreographyStringIds.h"

namespace {

// String ids of the items after the ten skeletal ones.
constexpr int kCameraItemStrings[8] = {
    kStringRedBackground, kStringGreenBackground, kStringBlueBackground, kStringFocalLength,
    kStringFocusDistance, kStringAperture,        kStringFogDistance,    kStringGlobalAmbiance};
// The order must match LightItem, since entry i names item 10 + i: kStringConeAngle at index 6 is
// item 16.
constexpr int kLightItemStrings[8] = {kStringRed,       kStringGreen,   kStringBlue,
                                      kStringIntensity, kStringWidth,   kStringFallOff,
                                      kStringConeAngle, kStringSoftness};

// Fills a name table once; a first name that is not empty marks the table as done. The shared
// skeletal names go in front and the eight own names behind them, so own name 3 lands at index 13.
void FillNames(String (&names)[kObjectChannelItemCount], const int (&ownStrings)[8]) {
    if (!names[0].IsEmpty())
        return;
    const String* skeletal = LoadSkeletalChannelItemNames();
    for (int i = 0; i < kSkeletalItemCount; ++i)
        names[i] = skeletal[i];
    for (int i = 0; i < 8; ++i)
        names[kSkeletalItemCount + i] = LoadStringCopy(ownStrings[i]);
}

// Common body of the two ForBone functions; `ChannelKind` must have a default constructor, which
// supplies its item tables.
template <class ChannelKind>
ChannelKind* MakeForBone(const String& name, VeskObject* owner, const Vec3& bone,
                         const Vec3& boneRoll, const Vec3& parent, const Vec3& parentRoll) {
    ChannelKind* channel = new ChannelKind;
    if (!channel)
        return nullptr;
    // The name has to be set before the next call, which is the one that receives `owner`: the
    // channel is inserted there by name.
    channel->SetName(name);
    channel->SetBoneDirections(owner, bone, boneRoll, parent, parentRoll);
    return channel;
}

} // namespace

// The table is static, so the returned pointer stays good after the call and every caller gets the
// same strings.
const String* LoadCameraChannelItemNames() {
    static String names[kObjectChannelItemCount];
    FillNames(names, kCameraItemStrings);
    return names;
}

const float* GetCameraChannelDefaults() {
    // Indexed like the names: the first ten values belong to the skeletal items, then come a
    // background of 0, 0, 0, a focal length of 50 at index 13 and a focus distance of 600 at index
    // 14.
    static const float defaults[kObjectChannelItemCount] = {0, 0, 0, 100, 100, 100, 0, 0, 100,
                                                            0, 0, 0, 0,   50,  600, 0, 0, 0};
    return defaults;
}

const String* LoadLightChannelItemNames() {
    static String names[kObjectChannelItemCount];
    FillNames(names, kLightItemStrings);
    return names;
}

const float* GetLightChannelDefaults() {
    // From index 10 on these are the light's own values: colour 192, 192, 192, intensity 100,
    // width 5, fall-off 500, cone angle 30 and softness 50. A change in the order of LightItem
    // must be made here too.
    static const float defaults[kObjectChannelItemCount] = {
        0, 0, 0, 100, 100, 100, 0, 0, 100, 0, 192, 192, 192, 100, 5, 500, 30, 50};
    return defaults;
}

// The channel starts with an empty name; MakeForBone gives it the real one afterwards.
CameraSkeletalChannel::CameraSkeletalChannel()
    : SkeletalChannel(String(), kObjectChannelItemCount, LoadCameraChannelItemNames(),
                      GetCameraChannelDefaults()) {}

CameraSkeletalChannel*
CameraSkeletalChannel::CameraSkeletalChannelForBone(const String& name, VeskObject* owner,
                                                    const Vec3& bone, const Vec3& boneRoll,
                                                    const Vec3& parent, const Vec3& parentRoll) {
    return MakeForBone<CameraSkeletalChannel>(name, owner, bone, boneRoll, parent, parentRoll);
}

LightSkeletalChannel::LightSkeletalChannel()
    : SkeletalChannel(String(), kObjectChannelItemCount, LoadLightChannelItemNames(),
                      GetLightChannelDefaults()) {}

LightSkeletalChannel*
LightSkeletalChannel::LightSkeletalChannelForBone(const String& name, VeskObject* owner,
                                                  const Vec3& bone, const Vec3& boneRoll,
                                                  const Vec3& parent, const Vec3& parentRoll) {
    return MakeForBone<LightSkeletalChannel>(name, owner, bone, boneRoll, parent, parentRoll);
}

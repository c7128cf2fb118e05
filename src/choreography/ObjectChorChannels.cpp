// Camera and light chor channels.
#include "choreography/ObjectChorChannels.h"

#include "animation/ObjectSkeletalChannels.h"
#include "foundation/KeywordIds.h"

namespace {

// The two kinds differ only in what their default constructors hand to the base, so one body
// serves both. The name is set first because SetBoneDirections is the step that receives the
// owner, under which the channel is inserted by name.
template <class ChannelKind>
ChannelKind* MakeForBone(const String& name, VeskObject* owner, const Vec3& bone,
                         const Vec3& boneRoll, const Vec3& parent, const Vec3& parentRoll) {
    ChannelKind* channel = new ChannelKind;
    if (!channel)
        return nullptr;
    channel->SetName(name);
    channel->SetBoneDirections(owner, bone, boneRoll, parent, parentRoll);
    return channel;
}

} // namespace

// The base starts with an empty name; MakeForBone supplies the real one afterwards. Cameras and
// lights pass the same item count, so the name table and the defaults of both kinds must each
// cover that many items.
CameraChorChannel::CameraChorChannel()
    : ChorChannel(String(), kObjectChannelItemCount, LoadCameraChannelItemNames(),
                  GetCameraChannelDefaults()) {}

CameraChorChannel* CameraChorChannel::CameraChorChannelForBone(const String& name,
                                                               VeskObject* owner, const Vec3& bone,
                                                               const Vec3& boneRoll,
                                                               const Vec3& parent,
                                                               const Vec3& parentRoll) {
    // The four directions share one type, so the compiler would not notice a swap: bone, bone
    // roll, parent, parent roll is the order down to SetBoneDirections.
    return MakeForBone<CameraChorChannel>(name, owner, bone, boneRoll, parent, parentRoll);
}

std::int32_t CameraChorChannel::SectionHeader() const {
    return kHeaderCameraChorChannel;
}

LightChorChannel::LightChorChannel()
    : ChorChannel(String(), kObjectChannelItemCount, LoadLightChannelItemNames(),
                  GetLightChannelDefaults()) {}

LightChorChannel* LightChorChannel::LightChorChannelForBone(const String& name, VeskObject* owner,
                                                            const Vec3& bone, const Vec3& boneRoll,
                                                            const Vec3& parent,
                                                            const Vec3& parentRoll) {
    return MakeForBone<LightChorChannel>(name, owner, bone, boneRoll, parent, parentRoll);
}

std::int32_t LightChorChannel::SectionHeader() const {
    return kHeaderLightChorChannel;
}

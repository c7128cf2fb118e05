// The sections of skeletal channels and of their camera and light forms: the four directions
// and the chain stop, then the channel part with the items.
#include "animation/ObjectSkeletalChannels.h"

#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"

namespace {

// Writes a channel as a section of labelled lines and takes those lines back one at a time. Save
// puts the directions and the stop flag before the part Channel writes, while ParseArg offers each
// line to Channel first and handles what is left. The camera and light forms share both methods
// and differ here only in SectionHeader, on which the opening and closing ids rest.
constexpr std::int32_t kLabelBoneDirection = 470;
constexpr std::int32_t kLabelRollDirection = 471;
constexpr std::int32_t kLabelParentBoneDir = 472;
constexpr std::int32_t kLabelParentRollDir = 473;
constexpr std::int32_t kLabelStopChain = 474;
// A closing id is the opening id plus one; Save and ParseArg both compute it that way, so these
// constants must keep step.
constexpr std::int32_t kHeaderEndSkeletalChannel = kHeaderSkeletalChannel + 1;
constexpr std::int32_t kHeaderEndCameraSkeletalChannel = kHeaderCameraSkeletalChannel + 1;
constexpr std::int32_t kHeaderEndLightSkeletalChannel = kHeaderLightSkeletalChannel + 1;

void WriteDirection(VeskStream& stream, std::int32_t label, const Vec3& direction) {
    stream.WriteLabel(Label(label)).WriteVec3(direction).WriteNewline();
}

bool IsSkeletalEndHeader(std::int32_t id) {
    return id == kHeaderEndSkeletalChannel || id == kHeaderEndCameraSkeletalChannel ||
           id == kHeaderEndLightSkeletalChannel;
}

} // namespace

std::int32_t SkeletalChannel::SectionHeader() const {
    return kHeaderSkeletalChannel;
}

std::int32_t CameraSkeletalChannel::SectionHeader() const {
    return kHeaderCameraSkeletalChannel;
}

std::int32_t LightSkeletalChannel::SectionHeader() const {
    return kHeaderLightSkeletalChannel;
}

bool SkeletalChannel::Save(VeskStream& stream) {
    stream.WriteHeader(Header(SectionHeader())).WriteNewline();
    WriteDirection(stream, kLabelBoneDirection, boneDirection);
    WriteDirection(stream, kLabelRollDirection, boneRollDirection);
    WriteDirection(stream, kLabelParentBoneDir, parentDirection);
    WriteDirection(stream, kLabelParentRollDir, parentRollDirection);
    // Only this one bit of channelFlags is written here, as a bool.
    stream.WriteLabel(Label(kLabelStopChain))
        .WriteBool((channelFlags & kChannelStopChain) != 0)
        .WriteNewline();
    Channel::Save(stream);
    stream.WriteHeader(Header(SectionHeader() + 1)).WriteLineEnd();
    return true;
}

// Only kParseTaken from Channel ends the call early; its other results fall through to the labels
// and headers below.
int SkeletalChannel::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (Channel::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    VeskStream& values = line;
    switch (id) {
    case kLabelBoneDirection:
        values.ReadVec3(boneDirection);
        return kParseTaken;
    case kLabelRollDirection:
        values.ReadVec3(boneRollDirection);
        return kParseTaken;
    case kLabelParentBoneDir:
        values.ReadVec3(parentDirection);
        return kParseTaken;
    case kLabelParentRollDir:
        values.ReadVec3(parentRollDirection);
        return kParseTaken;
    // A false value clears the bit, so the line overrides whatever the channel held before.
    case kLabelStopChain: {
        bool stop = false;
        values.ReadBool(stop);
        if (stop)
            channelFlags |= kChannelStopChain;
        else
            channelFlags &= ~kChannelStopChain;
        return kParseTaken;
    }
    default:
        break;
    }
    // Each form ends at its own closing header only.
    if (id == SectionHeader() + 1) {
        // The directions arrive on separate lines, so the matrix waits until the section closes.
        ComputeBaseMatrix();
        return kParseEnd;
    }
    // The channel's own closing header was caught above, so this swallows that of another form and
    // leaves the section open.
    if (IsSkeletalEndHeader(id))
        return kParseTaken;
    return kParseNotTaken;
}

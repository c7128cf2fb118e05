// The "CHORACTION" section of a choreography action and the "CHORCHANNEL" section of its
// channels, and the factory entries that make them only where they belong.
#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"

#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/ObjectFactory.h"

namespace {

constexpr std::int32_t kHeaderChorAction = 904;
constexpr std::int32_t kHeaderEndChorAction = 905;
constexpr std::int32_t kLabelRange = 23;
constexpr std::int32_t kLabelBoneDirection = 470;
constexpr std::int32_t kLabelRollDirection = 471;
constexpr std::int32_t kLabelParentBoneDir = 472;
constexpr std::int32_t kLabelParentRollDir = 473;
constexpr std::int32_t kLabelStopChain = 474;

VeskObject* MakeChorAction(VeskObject& reader) {
    return dynamic_cast<ScriptObject*>(&reader) ? new ChorAction : nullptr;
}

VeskObject* MakeChorChannel(VeskObject& reader) {
    return dynamic_cast<ChorAction*>(&reader) ? new ChorChannel : nullptr;
}

} // namespace

bool ChorAction::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderChorAction)).WriteLineEnd();
    bool written = VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndChorAction)).WriteLineEnd();
    return written;
}

int ChorAction::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    switch (id) {
    case kLabelName: {
        String written;
        line.ReadLine(written);
        SetName(written.FromReference());
        return kParseTaken;
    }
    case kHeaderEndChorAction:
        // A damaged file can hold the section outside a placed object of a chor: the
        // definition then keeps its frame count.
        if (Chor* scene = GetChor())
            memberDefinition.frameCount = ClampFrame(scene->frameCount);
        return kParseEnd;
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool ChorChannel::Save(VeskStream& stream) {
    stream.WriteHeader(Header(SectionHeader())).WriteLineEnd();
    stream.WriteLabel(Label(kLabelBoneDirection)).WriteVec3(boneDirection).WriteLineEnd();
    stream.WriteLabel(Label(kLabelRollDirection)).WriteVec3(boneRollDirection).WriteLineEnd();
    // Without the parent's directions a reloaded channel would lose its base matrix.
    stream.WriteLabel(Label(kLabelParentBoneDir)).WriteVec3(parentDirection).WriteNewline();
    stream.WriteLabel(Label(kLabelParentRollDir)).WriteVec3(parentRollDirection).WriteNewline();
    stream.WriteLabel(Label(kLabelStopChain))
        .WriteBool((channelFlags & kChannelStopChain) != 0)
        .WriteNewline();
    for (FrameRange* range = firstRange; range; range = range->next)
        stream.WriteLabel(Label(kLabelRange))
            .WriteFrameRange(range->start, range->end)
            .WriteNewline();
    bool written = Channel::Save(stream);
    stream.WriteHeader(Header(SectionHeader() + 1)).WriteLineEnd();
    return written;
}

int ChorChannel::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    // The skeletal part takes the directions, the items and the closing header, which
    // recomputes the base matrix.
    int result = SkeletalChannel::ParseArg(stream, line, id);
    if (result == kParseTaken || result == kParseEnd)
        return result;
    if (id != kLabelRange)
        return kParseNotTaken;
    // Placed with end 1 before its values are read, a range goes behind every range read
    // before it: the file's order stays.
    FrameRange* range = AddFrameRange(1, 1);
    if (!range)
        return kParseError;
    VeskStream& values = line;
    values.ReadFrameRange(range->start, range->end);
    return kParseTaken;
}

void RegisterChorActionKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderChorAction, MakeChorAction);
    registry.AddMaker(kHeaderChorChannel, MakeChorChannel);
}

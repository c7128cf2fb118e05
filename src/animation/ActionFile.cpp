// The "ACTION" section of an action cache in the project and the action file (".act") it
// refers to: writing the embedded and the referring forms, reading both, and finding or loading
// a cache by the path of its file.
#include "animation/ActionCache.h"

#include "foundation/MemoryStream.h"
#include "foundation/OwnFileLoad.h"

#include "foundation/KeywordIds.h"

namespace {

// WriteActionBody and ParseArg share these ids, so a label added to one needs its case in the
// other.
constexpr std::int32_t kHeaderEndAction = 151;
constexpr std::int32_t kHeaderActionFile = 250;
constexpr std::int32_t kHeaderEndActionFile = 251;
constexpr std::int32_t kLabelFrames = 260;
constexpr std::int32_t kLabelHasStride = 261;
constexpr std::int32_t kLabelStrideStartFrame = 262;
constexpr std::int32_t kLabelStrideEndFrame = 263;
constexpr std::int32_t kLabelStrideStartPosition = 264;
constexpr std::int32_t kLabelStrideEndPosition = 265;
constexpr std::int32_t kLabelDefaultFigure = 266;
constexpr std::int32_t kLabelScaleAction = 267;
constexpr std::int32_t kLabelScaleBasis = 268;
constexpr std::int32_t kLabelScaleBoneName = 269;
constexpr std::int32_t kLabelScaleStandard = 270;

constexpr const char* kInvalidActionFile = "Invalid action file: %1";

void WriteFlag(VeskStream& stream, std::int32_t label, bool value) {
    stream.WriteLabel(Label(label)).WriteBool(value).WriteNewline();
}

void WriteFloat(VeskStream& stream, std::int32_t label, float value) {
    stream.WriteLabel(Label(label)).WriteFloat(value).WriteNewline();
}

void WriteVector(VeskStream& stream, std::int32_t label, const Vec3& value) {
    stream.WriteLabel(Label(label)).WriteVec3(value).WriteNewline();
}

// What both forms hold after their own labels: the frames, stride and scale settings, then
// the channels.
void WriteActionBody(ActionCache& cache, VeskStream& stream) {
    stream.WriteLabel(Label(kLabelFrames)).WriteShort(cache.frameCount).WriteLineEnd();
    WriteFlag(stream, kLabelHasStride, cache.options & kActionCacheHasStride);
    // The length decides, not the flag written above: a stride that is switched off still keeps
    // its frames and positions in the file. The length and the rate themselves are not written.
    if (cache.strideLength != 0) {
        WriteFloat(stream, kLabelStrideStartFrame, cache.strideStartFrame);
        WriteFloat(stream, kLabelStrideEndFrame, cache.strideEndFrame);
        WriteVector(stream, kLabelStrideStartPosition, cache.strideStartPosition);
        WriteVector(stream, kLabelStrideEndPosition, cache.strideEndPosition);
    }
    bool scaled = (cache.options & kActionCacheScale) != 0;
    WriteFlag(stream, kLabelScaleAction, scaled);
    // With scaling off, only the flag is written, and the basis, bone and standard are left out.
    if (scaled) {
        stream.WriteLabel(Label(kLabelScaleBasis))
            .WriteString(cache.options & kActionCacheScaleByPosition ? "POSITION" : "LENGTH")
            .WriteNewline();
        stream.WriteLabel(Label(kLabelScaleBoneName))
            .WriteString(cache.scaleBoneName)
            .WriteLineEnd();
        WriteFloat(stream, kLabelScaleStandard, cache.scaleStandard);
    }
    // The base class is named explicitly because a plain Save would call ActionCache::Save again
    // and never end.
    cache.VeskObject::Save(stream);
}

// The file gives the stride's frames and positions but neither its length nor its rate, so the
// stride is updated as the finishing step of kActionFile. It never refuses an action.
bool FinishAction(ActionCache& cache) {
    cache.UpdateStride();
    return true;
}

// ParseArg and FindOrLoadActionCache both use this description, so an action file is loaded by the
// same rules whether a project section refers to it or the user picks it.
const OwnFileKind<ActionCache> kActionFile{
    kInvalidActionFile, "act", &ActionCache::ReadActionFile, true, true, FinishAction};

} // namespace

bool ActionCache::IsFileHeader(const Header& header) const {
    return header.id == kHeaderActionFile;
}

// The frame count and scale standard are brought up to date before anything is written, because
// the body stores both.
bool ActionCache::Save(VeskStream& stream) {
    UpdateFrameCount();
    MeasureScaleStandard(false);
    return SaveOwnFileSection(*this, stream, kHeaderAction, kHeaderEndAction, kHeaderActionFile,
                              kHeaderEndActionFile,
                              [&](VeskStream& out) { WriteActionBody(*this, out); });
}

int ActionCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    VeskStream& values = line;
    bool on = false;
    // The lines common to all sections with a file of their own are tried first. An empty result
    // means the line is none of these and belongs to the switch below.
    if (const std::optional<int> common = ParseOwnFileSectionLine(
            kActionFile, {kHeaderActionFile, kHeaderEndActionFile, kHeaderEndAction}, *this, line,
            id))
        return *common;
    switch (id) {
    case kLabelFrames:
        values.ReadShort(frameCount);
        return kParseTaken;
    case kLabelHasStride:
        values.ReadBool(on);
        // The flag is cleared as well as set, so a false in the file also overrides a flag the
        // cache already had.
        options = on ? options | kActionCacheHasStride : options & ~kActionCacheHasStride;
        return kParseTaken;
    case kLabelStrideStartFrame:
        values.ReadFloat(strideStartFrame);
        return kParseTaken;
    case kLabelStrideEndFrame:
        values.ReadFloat(strideEndFrame);
        return kParseTaken;
    case kLabelStrideStartPosition:
        values.ReadVec3(strideStartPosition);
        return kParseTaken;
    case kLabelStrideEndPosition:
        values.ReadVec3(strideEndPosition);
        return kParseTaken;
    // The label is accepted and its value ignored, so that files holding it still load.
    // WriteActionBody does not write it.
    case kLabelDefaultFigure:
        return kParseTaken;
    case kLabelScaleAction:
        values.ReadBool(on);
        options = on ? options | kActionCacheScale : options & ~kActionCacheScale;
        return kParseTaken;
    case kLabelScaleBasis: {
        String word;
        values.ReadString(word);
        // Any word other than LENGTH counts as position.
        options = word.Equals("LENGTH") ? options & ~kActionCacheScaleByPosition
                                        : options | kActionCacheScaleByPosition;
        return kParseTaken;
    }
    case kLabelScaleBoneName: {
        // Bone names may hold blanks: the whole rest of the line is the name.
        String name("");
        line.ReadLine(name);
        scaleBoneName = name;
        return kParseTaken;
    }
    case kLabelScaleStandard:
        values.ReadFloat(scaleStandard);
        return kParseTaken;
    default:
        // The base class reads what is left, such as the channels written by its Save. Any result
        // of it other than taken is passed on as not taken.
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool ActionCache::ReadActionFile(VeskStream& stream) {
    // A file that names itself, directly or through another action file, refuses every file of
    // the chain.
    OwnFileChain<ActionCache> chain(*this);
    // If action A refers to B and B back to A, the second entry into A ends up here. Both are
    // marked damaged, and this read fails.
    if (!chain.Entered()) {
        chain.ForEach([](ActionCache& each) { each.loadDamaged = true; });
        return false;
    }
    // Both marks are reset before reading, since they may be left over from an earlier read of the
    // same cache.
    loadDamaged = false;
    fileHeaderRead = false;
    // The mark is tested after the load, because a nested read can set it on this cache while its
    // own file is still being read. That is how the outer reads of a chain fail too.
    return LoadOwnFile(*this, stream, readingOwnFile) && !loadDamaged;
}

// The container must not be null, as it is dereferenced at once.
ActionCache* FindOrLoadActionCache(String& name, VeskObject* container, bool select) {
    return FindOrLoadOwnFile(kActionFile, name, *container, select);
}

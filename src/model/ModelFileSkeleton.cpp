// The skeleton in the model file: the labels of every bone definition, the "SEGMENT" section
// with the control points the segment owns, and the depths of the definitions.
#include "foundation/MemoryStream.h"
#include "model/Bone.h"
#include "model/CPIndex.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ModelFile.h"
#include "model/SegmentCache.h"

#include "foundation/KeywordIds.h"
#include <array>

namespace {

constexpr std::int32_t kLabelPivot = 212;
constexpr std::int32_t kLabelEnd = 310;
constexpr std::int32_t kLabelRollHandle = 311;
constexpr std::int32_t kLabelBoneColor = 312;
constexpr std::int32_t kLabelChained = 315;
constexpr std::int32_t kLabelHidden = 316;
constexpr std::int32_t kHeaderEndSegment = 401;
constexpr std::int32_t kHeaderSkinnedCPs = 402;
constexpr std::int32_t kHeaderNonSkinnedCPs = 403;
constexpr std::int32_t kHeaderEndNonSkinnedCPs = 404;
constexpr std::int32_t kLabelBooleanCutter = 410;

// The bool labels of a bone definition's flags, in the order they are written.
struct FlagLabel {
    std::int32_t labelId;
    std::uint32_t flag;
};
constexpr FlagLabel kFlagLabels[] = {
    {kLabelWireframe, kBoneWireframe},
    {kLabelShaded, kBoneShaded},
    {kLabelChained, kBoneChained},
    {kLabelHidden, kBoneHidden},
};

const char* DrawModeWord(int mode) {
    switch (mode) {
    case kDrawModeBound:
        return "Bound";
    case kDrawModeVector:
        return "Vector";
    default:
        return "Curved";
    }
}

int SegmentDrawModeOfWord(const String& word) {
    if (word.Equals("Bound"))
        return kDrawModeBound;
    if (word.Equals("Vector"))
        return kDrawModeVector;
    return kDrawModeCurved;
}

void AssignDepthsFrom(BoneCache* first, std::int32_t depth) {
    for (BoneCache* cache = first; cache; cache = cache->GetNextSiblingCache()) {
        cache->depth = depth;
        AssignDepthsFrom(cache->GetFirstChildCache(), depth + 1);
    }
}

} // namespace

bool BoneCache::Save(VeskStream& stream) {
    stream.WriteLabel(Label(kLabelPivot)).WriteVec3(pivot).WriteNewline();
    stream.WriteLabel(Label(kLabelEnd)).WriteVec3(end).WriteNewline();
    stream.WriteLabel(Label(kLabelRollHandle)).WriteVec3(rollHandle).WriteNewline();
    // The colour word's bytes in memory order: red, green, blue, then the top byte.
    std::array<std::uint8_t, 4> bytes;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(color >> (8 * i));
    stream.WriteLabel(Label(kLabelBoneColor)).WriteBytes4(bytes).WriteNewline();
    stream.WriteLabel(Label(kLabelDrawMode)).WriteString(DrawModeWord(GetDrawMode()));
    stream.WriteNewline();
    for (const FlagLabel& flag : kFlagLabels)
        stream.WriteLabel(Label(flag.labelId)).WriteBool(boneFlags & flag.flag).WriteNewline();
    WriteBoundsLabel(stream, bounds);
    return VeskObject::Save(stream);
}

int BoneCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    switch (id) {
    case kLabelPivot:
        line.ReadVec3(pivot);
        return kParseTaken;
    case kLabelEnd:
        line.ReadVec3(end);
        return kParseTaken;
    case kLabelRollHandle:
        line.ReadVec3(rollHandle);
        Bone::ComputeBaseOrientation(*this);
        return kParseTaken;
    case kLabelBoneColor: {
        std::array<std::uint8_t, 4> bytes{};
        line.ReadBytes4(bytes);
        color = 0;
        for (int i = 0; i < 4; ++i)
            color |= static_cast<RGBColor>(bytes[i]) << (8 * i);
        return kParseTaken;
    }
    case kLabelDrawMode: {
        String word;
        line.ReadString(word);
        SetDrawMode(SegmentDrawModeOfWord(word));
        return kParseTaken;
    }
    default:
        break;
    }
    for (const FlagLabel& flag : kFlagLabels) {
        if (flag.labelId != id)
            continue;
        bool value = false;
        line.ReadBool(value);
        if (value)
            boneFlags |= flag.flag;
        else
            boneFlags &= ~flag.flag;
        return kParseTaken;
    }
    return kParseNotTaken;
}

void BoneCache::AssignDepths() {
    AssignDepthsFrom(GetFirstChildCache(), 0);
}

bool SegmentCache::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderSegment)).WriteNewline();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    if (IsBooleanCutter())
        stream.WriteLabel(Label(kLabelBooleanCutter)).WriteBool(true).WriteNewline();
    // The first segment lists no points: it gets every point that no other segment claims.
    FigureCache* model = GetModel();
    if (!model || model->FindFirstSegmentCache(nullptr) != this) {
        stream.WriteHeader(Header(kHeaderNonSkinnedCPs)).WriteNewline();
        stream.WriteLabel(Label(kLabelCount)).WriteInt(CountCPs()).WriteNewline();
        for (ListNode* node = controlPoints; node; node = node->next)
            stream.WriteULong(node->item->cpid).WriteNewline();
        stream.WriteHeader(Header(kHeaderEndNonSkinnedCPs)).WriteNewline();
    }
    BoneCache::Save(stream);
    stream.WriteHeader(Header(kHeaderEndSegment)).WriteNewline();
    return true;
}

int SegmentCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (id == kLabelRollHandle)
        rollHandleRead_ = true;
    if (BoneCache::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    switch (id) {
    case kHeaderEndSegment:
        // A section without the line (one that the end of its file cut short) leaves the base
        // matrix to follow the pivot, end and roll handle it has, as a save writes them and the
        // next read of that save sets it.
        if (!rollHandleRead_)
            Bone::ComputeBaseOrientation(*this);
        return kParseEnd;
    case kHeaderSkinnedCPs:
    case kHeaderEndNonSkinnedCPs:
        return kParseTaken;
    case kHeaderNonSkinnedCPs:
        ReadCPList(stream);
        return kParseTaken;
    case kLabelBooleanCutter: {
        bool cutter = false;
        line.ReadBool(cutter);
        if (cutter)
            options |= kSegmentBooleanCutter;
        else
            options &= ~kSegmentBooleanCutter;
        return kParseTaken;
    }
    default:
        return kParseNotTaken;
    }
}

int SegmentCache::ReadCPList(VeskStream& stream) {
    Label label;
    stream.ReadLabel(label);
    if (stream.IsFailed()) {
        stream.ClearFailed();
        return 0;
    }
    if (label.id != kLabelCount)
        return 0;
    std::int32_t count = 0;
    stream.ReadInt(count);
    if (stream.IsFailed()) {
        stream.ClearFailed();
        return 0;
    }
    FigureCache* model = GetModel();
    if (!stream.FitCountToCutData(count, kLeastIdentifierBytes)) {
        MarkModelDamaged(model);
        return 0;
    }
    // Without the index of the model's spline block there is nothing to look identifiers up
    // in; they are read past.
    const CPIndex* index = model ? model->cpIndex.get() : nullptr;
    const ListNodeBlock nodes(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t cpid = 0;
        stream.ReadInt(cpid);
        if (stream.IsFailed()) {
            stream.ClearFailed();
            return 0;
        }
        ControlPoint* point = index ? index->Find(static_cast<std::uint32_t>(cpid)) : nullptr;
        if (point && !AssignCP(point))
            return 0;
    }
    return 1;
}

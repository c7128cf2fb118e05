// The "GROUP" section of a control-point group, and the material children that tie a group's
// surface attributes to a material.
#include "foundation/MemoryStream.h"
#include "materials/Material.h"
#include "materials/SurfaceAttributes.h"
#include "model/CPIndex.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ModelFile.h"

#include "foundation/KeywordIds.h"
#include <unordered_set>

namespace {

constexpr std::int32_t kLabelMatrix = 24;
constexpr std::int32_t kHeaderEndGroup = 1101;
constexpr std::int32_t kLabelTemporaryGroup = 1110;
constexpr std::int32_t kLabelHasAttributes = 1111;

void WriteTrueLabel(VeskStream& stream, std::int32_t labelId) {
    stream.WriteLabel(Label(labelId)).WriteBool(true).WriteLineEnd();
}

// The defaults with every value set, as a group's own attributes start.
SurfaceAttributes FullAttributes() {
    SurfaceAttributes attributes;
    attributes.flags = kAttributeAllValues;
    return attributes;
}

// Reads the identifiers that follow a "Count" line and puts each point found at the head of
// the list, so the list comes back in the reverse of the file's order. Points that are members
// already are passed over.
void ReadMembers(GroupObject& group, VeskStream& stream, std::int32_t count) {
    FigureCache* model = dynamic_cast<FigureCache*>(group.GetParent());
    if (!stream.FitCountToCutData(count, kLeastIdentifierBytes)) {
        MarkModelDamaged(model);
        return;
    }
    const CPIndex* index = model ? model->cpIndex.get() : nullptr;
    std::unordered_set<const ControlPoint*> members;
    for (ListNode* node = group.controlPoints; node; node = node->next)
        members.insert(node->item);
    const ListNodeBlock nodes(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t cpid = 0;
        stream.ReadInt(cpid);
        if (stream.IsFailed()) {
            stream.ClearFailed();
            return;
        }
        ControlPoint* point = index ? index->Find(static_cast<std::uint32_t>(cpid)) : nullptr;
        if (!point || !members.insert(point).second)
            continue;
        if (!PrependCPNode(group.controlPoints, point))
            return;
    }
}

} // namespace

bool GroupObject::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderGroup)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    if (surfaceAttributes) {
        WriteTrueLabel(stream, kLabelHasAttributes);
        surfaceAttributes->Write(stream);
    }
    if (options & kGroupTemporary)
        WriteTrueLabel(stream, kLabelTemporaryGroup);
    if (options & kGroupHasMatrix)
        stream.WriteLabel(Label(kLabelMatrix)).WriteMatrix34(transform).WriteNewline();
    std::int32_t count = 0;
    for (ListNode* node = controlPoints; node; node = node->next)
        ++count;
    stream.WriteLabel(Label(kLabelCount)).WriteInt(count).WriteLineEnd();
    for (ListNode* node = controlPoints; node; node = node->next)
        stream.WriteULong(node->item->cpid).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndGroup)).WriteLineEnd();
    return true;
}

int GroupObject::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    switch (id) {
    case kHeaderEndGroup:
        // The attributes' values are all read now: the tree shows their colour.
        if (surfaceAttributes)
            UpdateTreeIcon();
        return kParseEnd;
    case kLabelTemporaryGroup:
        // The value is not read: the label alone makes the group temporary.
        options |= kGroupTemporary;
        return kParseTaken;
    case kLabelHasAttributes:
        if (surfaceAttributes)
            *surfaceAttributes = FullAttributes();
        else
            surfaceAttributes = new SurfaceAttributes(FullAttributes());
        return kParseTaken;
    case kLabelMatrix:
        line.ReadMatrix34(transform);
        options |= kGroupHasMatrix;
        return kParseTaken;
    case kLabelCount: {
        std::int32_t count = 0;
        line.ReadInt(count);
        ReadMembers(*this, stream, count);
        return kParseTaken;
    }
    default:
        if (surfaceAttributes)
            surfaceAttributes->ParseValue(stream, line, id);
        return kParseNotTaken;
    }
}

void GroupObject::ChildLinked(VeskObject* child) {
    if (child->GetTypeId() != kTypeMaterial)
        return;
    if (!surfaceAttributes)
        surfaceAttributes = new SurfaceAttributes(FullAttributes());
    if (surfaceAttributes && !surfaceAttributes->material)
        surfaceAttributes->material = static_cast<Material*>(child);
}

void GroupObject::ChildRemoved(VeskObject* child) {
    if (!surfaceAttributes || surfaceAttributes->material != child)
        return;
    VeskObject* next = child->GetNextSibling();
    surfaceAttributes->material =
        next && next->GetTypeId() == kTypeMaterial ? static_cast<Material*>(next) : nullptr;
}

// Stamps: naming, the STAMP section with its DATA block of entries, and taking a stamp's
// entries off the model when it goes.
#include "images/Stamp.h"

#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/StringMessages.h"
#include "images/Surface.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

constexpr std::int32_t kHeaderEndStamp = 507;
constexpr std::int32_t kHeaderData = 504;
constexpr std::int32_t kHeaderEndData = 505;
constexpr std::int32_t kLabelPatchesHit = 503;

// The five lines of an entry hold its points in this order: corner by corner around the
// outline, each corner followed by the near and far handle of the edge that leaves it.
constexpr int kPointLines[4][3] = {{0, 1, 2}, {3, 5, 7}, {11, 10, 9}, {8, 6, 4}};

FigureCache* ModelOf(const Surface* decal) {
    VeskObject* parent = decal ? decal->GetParent() : nullptr;
    return parent && parent->GetTypeId() == kTypeFigureCache ? static_cast<FigureCache*>(parent)
                                                             : nullptr;
}

// Each entry of the decal, in its list and then on the model's patches.
template <class Visit> void ForEachEntryOf(const Surface& decal, Visit visit) {
    for (SurfacePatchEntry* entry = decal.entries; entry; entry = entry->next)
        visit(*entry);
    if (FigureCache* model = ModelOf(&decal)) {
        ForEachPatch(model->patches.head, model->patches.count, [&](Patch& patch) {
            for (SurfacePatchEntry* entry = patch.entries; entry; entry = entry->next) {
                if (entry->ownerMap == &decal)
                    visit(*entry);
            }
        });
    }
}

// The next line of the block; false at its end ("ENDDATA", which is consumed) or the data's.
bool NextDataLine(VeskStream& stream, MemoryStream& line, bool& ended) {
    if (!stream.GetLine(line)) {
        ended = true;
        return false;
    }
    if (IsHeaderLine(line)) {
        Header header;
        line.ReadHeader(header);
        ended = header.id == kHeaderEndData;
        // Any other header cannot be part of an entry: the entry is cut, the block goes on.
        return false;
    }
    return true;
}

// One entry of the block; false when the block or the data ended inside it, or a value is
// missing.
bool ReadEntry(VeskStream& stream, SurfacePatchEntry& entry, bool& ended) {
    MemoryStream line;
    if (!NextDataLine(stream, line, ended))
        return false;
    for (std::uint32_t& key : entry.key)
        line.ReadULong(key);
    if (line.IsFailed())
        return false;
    for (const auto& points : kPointLines) {
        if (!NextDataLine(stream, line, ended))
            return false;
        for (int index : points)
            line.ReadVec3(entry.mapping[index]);
        if (line.IsFailed())
            return false;
    }
    return true;
}

} // namespace

Stamp::Stamp(Surface& decal) {
    String base = LoadStringCopy(kStringStamp);
    String name;
    for (int n = 1;; ++n) {
        name = String::Concat(base, String(n));
        if (!decal.FindChildByTitle(name, kTypeStamp))
            break;
    }
    SetName(name);
    decal.AppendChild(this);
    AddToProjectTree(false);
    decal.ExpandTreeItem();
}

Stamp::~Stamp() {
    Surface* decal = GetDecal();
    FigureCache* model = decal && decal->IsLinked() ? ModelOf(decal) : nullptr;
    if (decal) {
        if (model)
            model->DetachSurfacesFromPatches();
        SurfacePatchEntry** link = &decal->entries;
        while (SurfacePatchEntry* entry = *link) {
            if (entry->ownerStamp == this) {
                *link = entry->next;
                delete entry;
            } else {
                link = &entry->next;
            }
        }
        if (model)
            model->AttachSurfacesToPatches(false);
    }
}

Surface* Stamp::GetDecal() const {
    VeskObject* parent = GetParent();
    return parent && parent->GetTypeId() == kTypeSurface ? static_cast<Surface*>(parent) : nullptr;
}

int Stamp::CountEntries() const {
    int count = 0;
    if (const Surface* decal = GetDecal())
        ForEachEntryOf(*decal,
                       [&](const SurfacePatchEntry& entry) { count += entry.ownerStamp == this; });
    return count;
}

int Stamp::HandleCommand(int id, int) {
    if (id == kCommandRecallView)
        ShowMessage("Recall Stamp", kMessageInformation);
    return 0;
}

bool Stamp::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderStamp)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    stream.WriteHeader(Header(kHeaderData)).WriteLineEnd();
    Surface* decal = GetDecal();
    stream.WriteLabel(Label(kLabelPatchesHit)).WriteInt(CountEntries()).WriteLineEnd();
    for (SurfacePatchEntry* entry = decal ? decal->entries : nullptr; entry; entry = entry->next) {
        if (entry->ownerStamp != this)
            continue;
        stream.WriteULong4({entry->key[0], entry->key[1], entry->key[2], entry->key[3]})
            .WriteLineEnd();
        for (const auto& points : kPointLines) {
            for (int i = 0; i < 3; ++i) {
                if (i)
                    stream.WriteSpace();
                stream.WriteVec3(entry->mapping[points[i]]);
            }
            stream.WriteLineEnd();
        }
    }
    stream.WriteHeader(Header(kHeaderEndData)).WriteLineEnd();
    bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndStamp)).WriteLineEnd();
    return saved;
}

int Stamp::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    switch (id) {
    case kHeaderData:
        ReadStampData(stream);
        return kParseTaken;
    case kHeaderEndData:
        return kParseTaken;
    case kHeaderEndStamp:
        return kParseEnd;
    default:
        return kParseNotTaken;
    }
}

void Stamp::ReadStampData(VeskStream& stream) {
    MemoryStream line;
    bool ended = false;
    if (!NextDataLine(stream, line, ended))
        return;
    Label label;
    line.ReadLabel(label);
    if (label.id != kLabelPatchesHit)
        return;
    std::int32_t count = 0;
    line.ReadInt(count);
    if (line.IsFailed() || count < 0) {
        stream.SkipToEnd(Header(kHeaderData));
        return;
    }
    // The count only says what the writer meant: the entries are read as long as they come,
    // and nothing is sized by it.
    Surface* decal = GetDecal();
    SurfacePatchEntry* first = nullptr;
    SurfacePatchEntry** tail = &first;
    while (!ended) {
        SurfacePatchEntry read{};
        read.ownerStamp = this;
        if (!ReadEntry(stream, read, ended))
            continue;
        if (!decal)
            continue;
        SurfacePatchEntry* entry = new SurfacePatchEntry(read);
        if (!entry) {
            stream.SkipToEnd(Header(kHeaderData));
            break;
        }
        *tail = entry;
        tail = &entry->next;
    }
    if (decal && first) {
        *tail = decal->entries;
        decal->entries = first;
    }
}

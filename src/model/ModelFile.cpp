// The model's own section: the embedded and the referring forms of "FIGURE", the model file,
// the model's labels, reading a model file by itself or for a reference, and the after-load
// step that rebuilds what files do not hold.
#include "model/FigureCache.h"

#include "foundation/IconImage.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFileLoad.h"
#include "model/ControlPointList.h"
#include "model/ModelFile.h"
#include "model/SegmentCache.h"

#include "foundation/KeywordIds.h"

#include <new>

namespace {

constexpr std::int32_t kHeaderEndFigureFile = 201;
constexpr std::int32_t kHeaderEndFigure = 205;
constexpr std::int32_t kLabelGreatestCPID = 210;
constexpr std::int32_t kLabelHasBooleans = 215;
constexpr std::int32_t kLabelPoseToClearWith = 216;

constexpr const char* kInvalidModelFile = "Invalid model file: %1";

VeskStream& WriteNameLabel(VeskStream& stream, const String& name) {
    return stream.WriteLabel(Label(kLabelName)).WriteString(name).WriteLineEnd();
}

// What follows the model's labels of its own in both forms: the default surface attributes to
// the icon.
void WriteModelBody(FigureCache& model, VeskStream& stream) {
    model.surfaceAttributes.Write(stream);
    stream.WriteLabel(Label(kLabelGreatestCPID)).WriteULong(model.greatestCPID).WriteLineEnd();
    stream.WriteLabel(Label(kLabelHasBooleans))
        .WriteBool(model.modelFlags & kModelHasBooleans)
        .WriteNewline();
    if (!model.poseToClearWith.IsEmpty())
        stream.WriteLabel(Label(kLabelPoseToClearWith))
            .WriteString(model.poseToClearWith)
            .WriteNewline();
    WriteSplineBlock(model, stream);
    model.WritePatchBlock(stream);
    model.VeskObject::Save(stream);
    if (model.icon)
        stream.WriteIcon(*model.icon);
}

// Writes the model file at the model's name; the file on disk is replaced only when every
// byte was written.
bool WriteModelFile(FigureCache& model) {
    return WriteOwnFile(model, kHeaderFigureFile, kHeaderEndFigureFile, [&](VeskStream& stream) {
        WriteBoundsLabel(stream, model.bounds);
        WriteModelBody(model, stream);
    });
}

const OwnFileKind<FigureCache> kModelFile{
    kInvalidModelFile, "mdl", &FigureCache::ReadModelFile, false, false, [](FigureCache& model) {
        return model.FinishLoad();
    }};

constexpr OwnFileHeaders kModelHeaders{kHeaderFigureFile, kHeaderEndFigureFile, kHeaderEndFigure};

} // namespace

void WriteBoundsLabel(VeskStream& stream, const Vec3 corners[8]) {
    stream.WriteLabel(Label(kLabelBounds));
    for (int i = 0; i < 8; ++i)
        stream.WriteVec3(corners[i]).WriteSpace();
    stream.WriteNewline();
}

void MarkModelDamaged(FigureCache* model) {
    if (model)
        model->loadDamaged = true;
}

bool FigureCache::Save(VeskStream& stream) {
    // A stamp's entries name the patches it was applied to. An undone edit can take those away
    // and its redo bring them back: the entries that found no patch stay with their decals for
    // that, but no file names a patch that is not there. Stale patches tell nothing of that.
    const UnplacedEntries unplaced =
        modelFlags & kModelPatchesStale ? UnplacedEntries() : TakeUnplacedEntries();
    DetachSurfacesFromPatches();
    if (modelFlags & kModelPatchesStale)
        patches.Release();
    stream.WriteHeader(Header(kHeaderFigure)).WriteLineEnd();
    bool saved = true;
    if (IsEmbedded()) {
        WriteNameLabel(stream, GetName());
        stream.WriteLabel(Label(kLabelEmbedded)).WriteBool(true).WriteLineEnd();
        WriteModelBody(*this, stream);
    } else {
        WriteNameLabel(stream, GetName().ToReference());
        if (IsSubtreeModified())
            saved = WriteModelFile(*this);
    }
    stream.WriteHeader(Header(kHeaderEndFigure)).WriteLineEnd();
    PutBackUnplacedEntries(unplaced);
    AttachSurfacesToPatches(false);
    return saved;
}

int FigureCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (const std::optional<int> common =
            ParseOwnFileSectionLine(kModelFile, kModelHeaders, *this, line, id))
        return *common;
    switch (id) {
    case kHeaderIcon:
        if (!icon)
            icon = std::make_unique<IconImage>();
        stream.ReadIcon(*icon);
        stream.ClearFailed();
        return kParseTaken;
    case kHeaderMesh:
        ReadSplineBlock(*this, stream);
        return kParseTaken;
    case kHeaderPatches:
        if (!ReadPatchBlock(stream))
            modelFlags |= kModelPatchesStale;
        return kParseTaken;
    case kHeaderEndIcon:
    case kHeaderEndMesh:
    case kHeaderEndPatches:
        return kParseTaken;
    case kLabelGreatestCPID:
        line.ReadULong(greatestCPID);
        return kParseTaken;
    case kLabelHasBooleans: {
        bool hasBooleans = false;
        line.ReadBool(hasBooleans);
        if (hasBooleans)
            modelFlags |= kModelHasBooleans;
        return kParseTaken;
    }
    case kLabelPoseToClearWith: {
        String pose("");
        line.ReadLine(pose);
        poseToClearWith = pose;
        return kParseTaken;
    }
    case kLabelBounds:
        for (Vec3& corner : bounds)
            line.ReadVec3(corner);
        return kParseTaken;
    default:
        if (surfaceAttributes.ParseValue(stream, line, id) == kParseTaken)
            return kParseTaken;
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool FigureCache::ReadModelFile(VeskStream& stream) {
    loadDamaged = false;
    fileHeaderRead = false;
    return LoadOwnFileInChain(*this, stream, readingOwnFile) && !loadDamaged;
}

bool FigureCache::FinishLoad() {
    // Only the readers resolve identifiers: the segments' lists built next take the index's
    // pages.
    cpIndex.reset();
    // The points that no segment listed each get a node in the first segment's list; the
    // border lists take what room is left.
    std::size_t unowned = 0;
    ForEachModelPoint(splines, [&](ControlPoint* point) { unowned += point->segment == nullptr; });
    const ListNodeBlock nodes(unowned);
    // A model whose children hold no segment would leave its points without an owner.
    FindOrAddFirstSegment();
    AssignUnownedCPs();
    AttachSurfacesToPatches(false);
    // Patches that a damaged block left stale get their group attributes when they are found
    // on first use, not during the load.
    if (patches.count == 0)
        modelFlags |= kModelPatchesStale;
    else if (!(modelFlags & kModelPatchesStale))
        AssignGroupAttributes();
    UpdateSegmentBorders();
    AssignDepths();
    // No placed model is bound yet, so every point is at rest and the boxes are the model's
    // own. A hook's host places it from tangents, which take the points' cache records.
    try {
        RecomputeBoneTree();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

FigureCache* FindOrLoadModelFile(String& path, VeskObject* folder, bool select) {
    return FindOrLoadOwnFile(kModelFile, path, *folder, select);
}

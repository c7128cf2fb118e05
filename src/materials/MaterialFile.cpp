// The "MATERIAL" section of the project's Materials folder in its two forms, the material file
// (".mat") that a bound material is kept in, and finding or loading a material file by path.
#include "materials/MaterialCache.h"

#include "foundation/IconImage.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFileLoad.h"
#include "materials/MaterialSections.h"

namespace {

constexpr const char* kInvalidMaterialFile = "Invalid material file: %1";

void WriteBody(MaterialCache& cache, VeskStream& stream) {
    cache.VeskObject::Save(stream);
    if (cache.thumbnail)
        stream.WriteIcon(*cache.thumbnail);
}

// Writes the material file at the cache's name; the file on disk is replaced only when every
// byte was written.
bool WriteMaterialFile(MaterialCache& cache) {
    return WriteOwnFile(cache, kHeaderMaterialFile, kHeaderEndMaterialFile,
                        [&](VeskStream& stream) { WriteBody(cache, stream); });
}

const OwnFileKind<MaterialCache> kMaterialFile{kInvalidMaterialFile, "mat",
                                               &MaterialCache::ReadMaterialFile};
constexpr OwnFileHeaders kMaterialHeaders{kHeaderMaterialFile, kHeaderEndMaterialFile,
                                          kHeaderEndMaterial};

// The closing header of a "MATERIAL" section: a bound material reads its file.
int EndMaterialSection(MaterialCache& cache) {
    if (cache.IsEmbedded()) {
        // Read as the project file wrote it: the marks its keys set while they were read are
        // no change, as they are none for a material read from its own file.
        ClearModifiedMarks(cache);
        return kParseEnd;
    }
    if (cache.GetName().IsEmpty())
        return kParseEnd;
    // The section holds the file as a reference relative to the project file.
    return ReadReferredFile(kMaterialFile, cache, cache.GetName().FromReference());
}

MaterialCache* AsMaterialCache(VeskObject* object) {
    return object && object->GetTypeId() == MaterialCache::kTypeId
               ? static_cast<MaterialCache*>(object)
               : nullptr;
}

} // namespace

bool MaterialCache::IsFileHeader(const Header& header) const {
    return header.id == kHeaderMaterialFile;
}

bool MaterialCache::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderMaterial)).WriteLineEnd();
    bool saved = true;
    if (IsEmbedded()) {
        stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
        stream.WriteLabel(Label(kLabelMaterialEmbedded)).WriteBool(true).WriteLineEnd();
        WriteBody(*this, stream);
    } else {
        stream.WriteLabel(Label(kLabelName)).WriteString(GetName().ToReference()).WriteLineEnd();
        if (IsSubtreeModified())
            saved = WriteMaterialFile(*this);
    }
    stream.WriteHeader(Header(kHeaderEndMaterial)).WriteNewline();
    return saved;
}

int MaterialCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (std::optional<int> result = ParseOwnFileHeaders(kMaterialHeaders, readingOwnFile_, id,
                                                        [&] { return EndMaterialSection(*this); }))
        return *result;
    switch (id) {
    case kLabelName:
        // The reference to a bound material's file is resolved when the section ends.
        if (ReadWrittenName(line, readingOwnFile_, nameAsRead))
            SetName(nameAsRead);
        return kParseTaken;
    case kLabelMaterialEmbedded:
        // A material keeps the name its Name line gave, embedded or not.
        ReadEmbeddedLine(*this, line, nullptr);
        return kParseTaken;
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool MaterialCache::ReadMaterialFile(VeskStream& stream) {
    return LoadOwnFileUnmarked(*this, stream, readingOwnFile_);
}

MaterialCache* FindOrLoadMaterialFile(const String& name, bool addToTree, bool select) {
    VeskObject* folder = FindProjectFolder(ProjectFolder::Materials);
    if (!folder)
        return nullptr;
    String path(name);
    if (MaterialCache* cache = FindOwnFileObject<MaterialCache>(path, *folder))
        return cache;
    // Files written before materials were named by their paths hold the Name text instead.
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (MaterialCache* cache = AsMaterialCache(child);
            cache && !cache->nameAsRead.IsEmpty() && SameName(cache->nameAsRead, name))
            return cache;
    MaterialCache* cache = LoadOwnFileObject(kMaterialFile, path, *folder);
    if (cache && addToTree) {
        cache->AddToProjectTree(select);
        cache->UpdateTreeIcons();
    }
    return cache;
}

// The "MATERIAL" section of the project's Materials folder in its two forms, the material file
// (".mat") that a bound material is kept in, and finding or loading a material file by path.
#include "materials/MaterialCache.h"

#include "app/Project.h"
#include "foundation/FileReference.h"
#include "foundation/FileStream.h"
#include "foundation/IconImage.h"
#include "foundation/LocateFile.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFile.h"
#include "foundation/ShellMessages.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialSections.h"

#include <vector>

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
    String path = cache.GetName().FromReference();
    const String kept = path;
    MemoryStream file;
    if (!file.OpenFile(path, VeskStream::kRead | VeskStream::kBinaryMarker))
        return DropOrStopLoading();
    cache.SetFlags(ObjectFlags::HasFile);
    cache.SetName(path);
    if (!cache.ReadMaterialFile(file)) {
        ShowMessage(FormatString1(kInvalidMaterialFile, path), kMessageInformation);
        return DropOrStopLoading();
    }
    if (!SameName(path, kept))
        cache.SetModified();
    return kParseEnd;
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
    switch (id) {
    case kLabelName: {
        // A material file carries no name: its material is named by its path.
        String name("");
        line.ReadLine(name);
        if (!readingOwnFile_) {
            nameAsRead = name;
            SetName(name);
        }
        return kParseTaken;
    }
    case kLabelMaterialEmbedded: {
        bool embedded = false;
        line.ReadBool(embedded);
        if (embedded)
            SetEmbedded();
        else
            ClearEmbedded();
        return kParseTaken;
    }
    case kHeaderMaterialFile:
        // The first line of a material file; anywhere else it names nothing.
        return kParseTaken;
    case kHeaderEndMaterialFile:
        return readingOwnFile_ ? kParseEnd : kParseTaken;
    case kHeaderEndMaterial:
        // Inside its own file a material would read that file again, and again.
        return readingOwnFile_ ? kParseTaken : EndMaterialSection(*this);
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool MaterialCache::ReadMaterialFile(VeskStream& stream) {
    // A file that holds a material section naming itself, directly or through another material
    // file, would be read without end. Materials are read on the user-interface thread only.
    static std::vector<String> filesBeingRead;
    for (const String& path : filesBeingRead)
        if (path.Equals(GetName()))
            return false;
    filesBeingRead.push_back(GetName());
    ReferenceFolderScope folder(GetName());
    readingOwnFile_ = true;
    const bool complete = LoadComplete(stream);
    readingOwnFile_ = false;
    filesBeingRead.pop_back();
    if (complete)
        ClearModifiedMarks(*this);
    return complete;
}

MaterialCache* FindOrLoadMaterialFile(const String& name, bool addToTree, bool select) {
    Project* project = GetCurrentProject();
    MaterialCacheContainer* folder = project ? project->GetMaterialsFolder() : nullptr;
    if (!folder)
        return nullptr;
    String path(name);
    FindFile(path);
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (MaterialCache* cache = AsMaterialCache(child);
            cache && SameName(cache->GetName(), path))
            return cache;
    // Files written before materials were named by their paths hold the Name text instead.
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (MaterialCache* cache = AsMaterialCache(child);
            cache && !cache->nameAsRead.IsEmpty() && SameName(cache->nameAsRead, name))
            return cache;
    if (project->IsFileListed(path))
        return nullptr;
    // The cache joins the folder only once it is whole, so a file that fails leaves the folder
    // as it was.
    auto* cache = new MaterialCache;
    if (!cache)
        return nullptr;
    auto refuse = [&](bool tellUser) -> MaterialCache* {
        if (tellUser)
            ShowMessage(FormatString1(kInvalidMaterialFile, path), kMessageInformation);
        delete cache;
        return nullptr;
    };
    cache->SetName(path);
    if (!cache->IsFileOfKind(path))
        return refuse(true);
    cache->ClearEmbedded();
    cache->SetFlags(ObjectFlags::HasFile);
    MemoryStream file;
    if (!file.OpenFile(path, VeskStream::kRead | VeskStream::kBinaryMarker))
        return refuse(false);
    cache->SetName(path);
    if (!cache->ReadMaterialFile(file))
        return refuse(true);
    folder->AppendChild(cache);
    if (addToTree) {
        cache->AddToProjectTree(select);
        cache->UpdateTreeIcons();
    }
    return cache;
}

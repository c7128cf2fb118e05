// The "DOPESHEET" section of a dope-sheet cache in the project, the dope-sheet file (".dps") it
// refers to, the "DOPEFRAME" entries, and finding or loading a cache by the path of its file.
#include "animation/DopeSheet.h"

#include "foundation/MemoryStream.h"
#include "foundation/OwnFileLoad.h"

#include "foundation/KeywordIds.h"

namespace {

// Writes and reads a dope-sheet cache and its frame entries as sections of labelled lines, either
// inside the project or in the cache's own file. Saving passes WriteBody to a shared section
// writer, while reading hands lines one by one to the ParseArg methods. ReadDopeSheetFile runs a
// whole file and judges it partly by flags kept on the cache. The descriptor kDopeSheetFile serves
// both the section reader and the look-up by path.
constexpr std::int32_t kHeaderEndDopeSheet = 1561;
constexpr std::int32_t kHeaderEndDopeFrame = 1565;
constexpr std::int32_t kHeaderDopeSheetFile = 1570;
constexpr std::int32_t kHeaderEndDopeSheetFile = 1571;
constexpr std::int32_t kLabelFrame = 1566;

constexpr const char* kInvalidDopeSheetFile = "Invalid dope sheet file: %1";

// The name (a reference inside the cache's own file, so the file names itself relative to its
// folder), then the entries.
void WriteBody(DopeSheetCache& cache, VeskStream& stream) {
    stream.WriteLabel(Label(kLabelName)).WriteString(cache.GetStoredName()).WriteLineEnd();
    cache.VeskObject::Save(stream);
}

// The shared loader gets this through kDopeSheetFile. It returns true whatever was read, so this
// step never rejects a cache.
bool FinishLoad(DopeSheetCache& cache) {
    cache.ResetEvaluation();
    cache.UpdateFrameCount();
    return true;
}

const OwnFileKind<DopeSheetCache> kDopeSheetFile{
    kInvalidDopeSheetFile, "dps", &DopeSheetCache::ReadDopeSheetFile, true, true, FinishLoad};

} // namespace

bool DopeFrame::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderDopeFrame)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    stream.WriteLabel(Label(kLabelFrame)).WriteShort(frame).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndDopeFrame)).WriteLineEnd();
    return true;
}

int DopeFrame::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    // The base class sees each line first. Only its "taken" answer stops here; any other answer
    // leaves the line to this section's own ids.
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    if (id == kHeaderEndDopeFrame)
        return kParseEnd;
    if (id != kLabelFrame)
        return kParseNotTaken;
    static_cast<VeskStream&>(line).ReadShort(frame);
    return kParseTaken;
}

bool DopeSheetCache::IsFileHeader(const Header& header) const {
    return header.id == kHeaderDopeSheetFile;
}

bool DopeSheetCache::Save(VeskStream& stream) {
    return SaveOwnFileSection(*this, stream, kHeaderDopeSheet, kHeaderEndDopeSheet,
                              kHeaderDopeSheetFile, kHeaderEndDopeSheetFile,
                              [&](VeskStream& out) { WriteBody(*this, out); });
}

int DopeSheetCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (const std::optional<int> common = ParseOwnFileSectionLine(
            kDopeSheetFile, {kHeaderDopeSheetFile, kHeaderEndDopeSheetFile, kHeaderEndDopeSheet},
            *this, line, id))
        return *common;
    // The section's end header is among the ids given to the shared reader above, so any base
    // answer but "taken" is folded into "not taken".
    return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
}

bool DopeSheetCache::ReadDopeSheetFile(VeskStream& stream) {
    // Both flags are reset first, because the result below reads them and values left by an
    // earlier load would otherwise decide this one.
    loadDamaged = false;
    fileHeaderRead = false;
    return LoadOwnFile(*this, stream, readingOwnFile) && !loadDamaged && fileHeaderRead;
}

DopeSheetCache* FindOrLoadDopeSheetCache(String& name, VeskObject* folder) {
    return FindOrLoadOwnFile(kDopeSheetFile, name, *folder, false);
}

// The "CHOR" section of a choreography in its two forms, the choreography file (".cho") that a
// choreography with a file of its own is kept in, and the headers that make choreographies and
// the models placed in them.
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ScriptObject.h"

#include "foundation/KeptSections.h"
#include "foundation/MemoryStream.h"
#include "foundation/ObjectFactory.h"
#include "foundation/OwnFileLoad.h"
#include "model/PathFigure.h"

#include "foundation/KeywordIds.h"

namespace {

constexpr int kTypeProject = 27;
constexpr std::int32_t kLabelFrames = 260;
constexpr std::int32_t kHeaderFigureShortcut = 100;
constexpr std::int32_t kHeaderEndFigure = 205;
constexpr std::int32_t kHeaderPathFigure = 102;

constexpr const char* kInvalidChorFile = "Invalid choreography file: %1";

void WriteBody(Chor& chor, VeskStream& stream) {
    stream.WriteLabel(Label(kLabelFrames)).WriteFloat(chor.frameCount).WriteLineEnd();
    chor.VeskObject::Save(stream);
}

const OwnFileKind<Chor> kChorFile{kInvalidChorFile, "cho", &Chor::ReadChorFile};
constexpr OwnFileHeaders kChorHeaders{kHeaderChorFile, kHeaderEndChorFile, kHeaderEndChor};

// The closing header of a "CHOR" section: a choreography with a file of its own reads it; an
// embedded one is read as its project's file wrote it, the marks its keys set being no change.
int EndChorSection(Chor& chor) {
    if (chor.IsEmbedded()) {
        ClearModifiedMarks(chor);
        return kParseEnd;
    }
    if (chor.GetName().IsEmpty())
        return kParseEnd;
    return ReadReferredFile(kChorFile, chor, chor.GetName());
}

// Choreographies belong to the project; anywhere else the section is skipped. A section either
// says that the choreography is embedded or names its file.
VeskObject* MakeChor(VeskObject& reader) {
    if (reader.GetTypeId() != kTypeProject)
        return nullptr;
    Chor* chor = new Chor;
    if (chor)
        chor->ClearEmbedded();
    return chor;
}

// Models are placed in choreographies only; anywhere else the section is skipped.
template <class Kind> VeskObject* MakePlacedFromFile(VeskObject& reader) {
    return reader.GetTypeId() == 0 && dynamic_cast<Chor*>(&reader) ? new Kind : nullptr;
}

} // namespace

bool Chor::IsFileHeader(const Header& header) const {
    return header.id == kHeaderChorFile;
}

void Chor::KeepDroppedSection(const VeskObject& child, std::string section) {
    if (dynamic_cast<const ScriptObject*>(&child) && !section.empty())
        KeepSectionInPlace(*this, &child, std::move(section));
}

void Chor::KeepModelSection(VeskStream& stream) {
    const std::int64_t start = stream.Tell();
    int depth = 1;
    MemoryStream line;
    while (depth > 0 && stream.GetLine(line)) {
        if (!IsHeaderLine(line))
            continue;
        Header header;
        line.ReadHeader(header);
        if (header.id == kHeaderFigure)
            ++depth;
        else if (header.id == kHeaderEndFigure)
            --depth;
    }
    // A section that never closes leaves the scene's section unclosed too: it is refused whole.
    if (depth > 0)
        return;
    const std::int64_t end = stream.Tell();
    std::string body(static_cast<std::size_t>(end - start), '\0');
    if (!stream.Seek(start, VeskStream::kFromStart))
        return;
    body.resize(stream.Read(body.data(), body.size()));
    stream.Seek(end, VeskStream::kFromStart);
    KeepSectionInPlace(*this, nullptr,
                       "[" + std::string(Header(kHeaderFigure).name.CStr()) + "]\r\n" + body);
}

bool Chor::Save(VeskStream& stream) {
    return SaveOwnFileSection(*this, stream, kHeaderChor, kHeaderEndChor, kHeaderChorFile,
                              kHeaderEndChorFile, [&](VeskStream& out) { WriteBody(*this, out); });
}

int Chor::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (std::optional<int> result = ParseOwnFileHeaders(kChorHeaders, readingOwnFile_, id,
                                                        [&] { return EndChorSection(*this); }))
        return *result;
    switch (id) {
    case kLabelName:
        if (ReadWrittenName(line, readingOwnFile_, nameAsRead))
            SetName(nameAsRead.FromReference());
        return kParseTaken;
    case kLabelEmbedded:
        // An embedded choreography is named by its text, not by a path of this machine.
        ReadEmbeddedLine(*this, line, readingOwnFile_ ? nullptr : &nameAsRead);
        return kParseTaken;
    case kLabelFrames:
        line.ReadFloat(frameCount);
        return kParseTaken;
    case kHeaderFigure:
        KeepModelSection(stream);
        return kParseTaken;
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool Chor::ReadChorFile(VeskStream& stream) {
    return LoadOwnFileUnmarked(*this, stream, readingOwnFile_);
}

void RegisterChorKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderChor, MakeChor);
    registry.AddMaker(kHeaderFigureShortcut, MakePlacedFromFile<Figure>);
    registry.AddMaker(kHeaderPathFigure, MakePlacedFromFile<PathFigure>);
    RegisterChorActionKinds(registry);
}

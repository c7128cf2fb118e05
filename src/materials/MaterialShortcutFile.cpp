// The "MATERIALSHORTCUT" and "PARTICLESHORTCUT" sections that models and groups hold for the
// materials applied to them.
#include "materials/Material.h"

#include "foundation/MemoryStream.h"
#include "foundation/OwnFile.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialSections.h"

namespace {

// The least bytes of one entry: text "0 0 0 0\n", binary four 4-byte ids.
constexpr std::int64_t kLeastTextEntryBytes = 8;
constexpr std::int64_t kLeastBinaryEntryBytes = 16;

// The line ending is passed as a member function because the two kinds of shortcut end these lines
// differently: Material with WriteNewline, ParticleMaterial with WriteLineEnd.
VeskStream& WriteNameLines(VeskStream& stream, const Material& shortcut,
                           VeskStream& (VeskStream::*end)()) {
    stream.WriteLabel(Label(kLabelName)).WriteString(shortcut.GetName());
    (stream.*end)();
    stream.WriteLabel(Label(kLabelShortcutTo))
        .WriteString(shortcut.cache ? shortcut.cache->GetName() : String(""));
    return (stream.*end)();
}

// Links the shortcut to the material its ShortcutTo names (ShortcutToAnswer).
int LinkCache(Material& shortcut, MemoryStream& line) {
    String name("");
    line.ReadLine(name);
    // The result is stored even when it is null, so a repeated ShortcutTo replaces the earlier
    // link, and EndOfShortcut later judges the section by the last one.
    shortcut.cache = FindOrLoadMaterialFile(name, false, false);
    return ShortcutToAnswer(shortcut, shortcut.cache, name);
}

// A section without a ShortcutTo leaves a shortcut to nothing, which no one could shade or
// save; it goes like one whose material is missing.
int EndOfShortcut(const Material& shortcut) {
    return shortcut.cache ? kParseEnd : kParseDiscard;
}

} // namespace

// Each value is written behind its own label, and ParseArg picks lines by label, so reading does
// not depend on the order used here.
bool Material::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderMaterialShortcut)).WriteNewline();
    WriteNameLines(stream, *this, &VeskStream::WriteNewline);
    stream.WriteLabel(Label(kLabelOffset)).WriteVec3(offset).WriteNewline();
    stream.WriteLabel(Label(kLabelScale)).WriteFloat(scale).WriteNewline();
    stream.WriteLabel(Label(kLabelGlobalAxis))
        .WriteBool((bits & MaterialBits::GlobalAxis) != 0)
        .WriteNewline();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndMaterialShortcut)).WriteNewline();
    return true;
}

// The shortcut's own ids are tried first and the base class gets only the rest.
int Material::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    switch (id) {
    case kLabelShortcutTo:
        return LinkCache(*this, line);
    case kLabelOffset:
        line.ReadVec3(offset);
        return kParseTaken;
    case kLabelScale:
        line.ReadFloat(scale);
        return kParseTaken;
    case kLabelGlobalAxis:
    case kLabelBumpMap: {
        bool on = false;
        line.ReadBool(on);
        const std::uint32_t bit =
            id == kLabelGlobalAxis ? MaterialBits::GlobalAxis : MaterialBits::BumpMap;
        // Changes just the one bit and leaves the others in bits as they were.
        bits = on ? bits | bit : bits & ~bit;
        return kParseTaken;
    }
    case kHeaderEndMaterialShortcut:
        return EndOfShortcut(*this);
    default:
        // Any base answer other than kParseTaken becomes kParseNotTaken, so only this section's
        // own closing header can end it.
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool ParticleMaterial::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderParticleShortcut)).WriteLineEnd();
    WriteNameLines(stream, *this, &VeskStream::WriteLineEnd);
    // The rows after the count carry no labels. The count is all that tells the reader how many to
    // take, so it must match the number of rows written.
    stream.WriteLabel(Label(kLabelMaterialCount))
        .WriteLong(static_cast<std::int32_t>(entries.size()))
        .WriteLineEnd();
    for (const PatchCorners& corners : entries)
        stream.WriteULong4(corners).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndParticleShortcut)).WriteNewline();
    return true;
}

int ParticleMaterial::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    switch (id) {
    case kLabelShortcutTo:
        // A particle shortcut without its material would be saved naming nothing.
        return LinkCache(*this, line);
    case kLabelMaterialCount: {
        std::int32_t count = 0;
        line.ReadLong(count);
        const std::int64_t least =
            stream.IsBinary() ? kLeastBinaryEntryBytes : kLeastTextEntryBytes;
        // The count comes from the file, so it is tested against the least room its rows could
        // take before memory is reserved for it: 1000 entries ask for 16000 bytes in binary or
        // 8000 in text. A count that does not fit discards the shortcut.
        if (!stream.CountFits(count, least))
            return kParseDiscard;
        // A second count line replaces the entries read before instead of adding to them.
        entries.clear();
        entries.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            PatchCorners corners{};
            // Rows are read from the stream itself, because the line passed in holds only the
            // count.
            stream.ReadULong4(corners);
            // A row that cannot be read ends the list but not the section: the failure is cleared
            // and the entries so far are kept. With a count of 5 and a bad third row, two entries
            // remain.
            if (stream.IsFailed()) {
                stream.ClearFailed();
                break;
            }
            entries.push_back(corners);
        }
        return kParseTaken;
    }
    case kHeaderEndParticleShortcut:
        return EndOfShortcut(*this);
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

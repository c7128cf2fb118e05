// The "ACTIONSHORTCUT" section of an action placed on an object: its cache by name, its crop
// range, start and length, and its stride and overlapping flags.
#include "animation/Action.h"

#include "animation/ActionCache.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFileLoad.h"

namespace {

// Writes a placed action as a section of labelled lines and reads it back one label at a time.
// Save puts the opening lines first, then the two flags, then the base object's own lines, and
// closes with the end header. ParseArg stores range and flags straight into the action, but only
// holds the named cache in cacheNamed. The end header is what attaches that cache and completes
// the action.
constexpr std::int32_t kHeaderEndActionShortcut = 153;
constexpr std::int32_t kLabelUseStride = 154;

void WriteShortcutFlag(VeskStream& stream, std::int32_t label, bool value) {
    stream.WriteLabel(Label(label)).WriteBool(value).WriteNewline();
}

} // namespace

// The caller supplies the section header and may pass no definition. The plain name is then
// written and the line naming the definition is left out.
void Action::WriteShortcutOpening(VeskStream& stream, std::int32_t header,
                                  const VeskObject* definition) {
    stream.WriteHeader(Header(header)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName))
        .WriteString(definition ? ShortcutNameToWrite(GetName(), *definition) : GetName())
        .WriteLineEnd();
    if (definition)
        stream.WriteLabel(Label(kLabelShortcutTo))
            .WriteString(definition->GetStoredName())
            .WriteLineEnd();
    // These four numbers carry no labels of their own, so their order must stay the one in which
    // ParseArg reads them: crop start, crop end, start frame, length.
    stream.WriteLabel(Label(kLabelActionSequence))
        .WriteShort(cropStart)
        .WriteSpace()
        .WriteShort(cropEnd)
        .WriteSpace()
        .WriteShort(startFrame)
        .WriteSpace()
        .WriteShort(length)
        .WriteLineEnd();
}

bool Action::Save(VeskStream& stream) {
    WriteShortcutOpening(stream, kHeaderActionShortcut, cache);
    WriteShortcutFlag(stream, kLabelUseStride, actionFlags & kActionUseStride);
    WriteShortcutFlag(stream, kLabelOverlapping, actionFlags & kActionOverlapping);
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndActionShortcut)).WriteLineEnd();
    return true;
}

int Action::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    VeskStream& values = line;
    bool on = false;
    switch (id) {
    case kLabelShortcutTo: {
        String written;
        line.ReadLine(written);
        cacheNamed = FindShortcutDefinition<ActionCache>(
            written, ProjectFolder::Actions, [](String& path, VeskObject* folder) {
                return FindOrLoadActionCache(path, folder, false);
            });
        return ShortcutToAnswer(*this, cacheNamed, written);
    }
    case kLabelActionSequence:
        values.ReadShort(cropStart).ReadShort(cropEnd).ReadShort(startFrame).ReadShort(length);
        // Records that the range came from the file, since the four values alone do not show it.
        sequenceRead = true;
        return kParseTaken;
    case kLabelUseStride:
        values.ReadBool(on);
        // Only this flag's bit is set or cleared, so the two flag lines can come in either order
        // without undoing each other.
        actionFlags = on ? actionFlags | kActionUseStride : actionFlags & ~kActionUseStride;
        return kParseTaken;
    case kLabelOverlapping:
        values.ReadBool(on);
        actionFlags = on ? actionFlags | kActionOverlapping : actionFlags & ~kActionOverlapping;
        return kParseTaken;
    case kHeaderEndActionShortcut: {
        // A section that names no cache leaves an action that plays nothing: it is dropped.
        ActionCache* used = cacheNamed;
        // An action that already has a cache is discarded as well, so a section never attaches a
        // second one over the first.
        if (!used || cache)
            return kParseDiscard;
        cacheNamed = nullptr;
        TakeDefinitionKeepingRange(*used, [&] { AttachToCache(used); });
        return kParseEnd;
    }
    default:
        // This takes the lines that VeskObject::Save wrote between the flags and the end header.
        return VeskObject::ParseArg(stream, line, id);
    }
}

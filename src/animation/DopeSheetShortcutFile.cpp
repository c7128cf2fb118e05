// The "DOPESHEETSHORTCUT" section of a dope sheet placed on an object, and the headers that
// make dope-sheet objects.
#include "animation/DopeSheet.h"

#include "animation/Action.h"
#include "choreography/ScriptObject.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/ObjectFactory.h"
#include "foundation/OwnFileLoad.h"

namespace {

constexpr std::int32_t kHeaderDopeSheetShortcut = 1568;
constexpr std::int32_t kHeaderEndDopeSheetShortcut = 1569;
constexpr std::int32_t kLabelDopeOffset = 1562;
constexpr std::int32_t kLabelDopeScale = 1563;
constexpr std::int32_t kLabelDopeType = 1567;

// A section either says that the cache is embedded or names its file.
VeskObject* MakeDopeSheetCache(VeskObject&) {
    DopeSheetCache* cache = new DopeSheetCache;
    if (cache)
        cache->ClearEmbedded();
    return cache;
}

template <class Kind> VeskObject* MakeDopeSheetPart(VeskObject&) {
    return new Kind;
}

// Dope sheets are placed on objects of a scene; anywhere else (a folder, a cache) the section is
// skipped, since a cache deletes the sheets that use it and would take its own siblings with it.
VeskObject* MakePlacedDopeSheet(VeskObject& reader) {
    return dynamic_cast<ScriptObject*>(&reader) ? new DopeSheet : nullptr;
}

} // namespace

void RegisterDopeSheetKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderDopeSheet, MakeDopeSheetCache);
    registry.AddMaker(kHeaderDopeFrame, MakeDopeSheetPart<DopeFrame>);
    registry.AddMaker(kHeaderDopeSheetShortcut, MakePlacedDopeSheet);
}

bool DopeSheet::Save(VeskStream& stream) {
    WriteShortcutOpening(stream, kHeaderDopeSheetShortcut, dopeCache);
    stream.WriteLabel(Label(kLabelOverlapping))
        .WriteBool(actionFlags & kActionOverlapping)
        .WriteNewline();
    stream.WriteLabel(Label(kLabelDopeOffset)).WriteShort(offset).WriteLineEnd();
    stream.WriteLabel(Label(kLabelDopeScale)).WriteFloat(scale).WriteLineEnd();
    stream.WriteLabel(Label(kLabelDopeType)).WriteUChar(type).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndDopeSheetShortcut)).WriteLineEnd();
    return true;
}

int DopeSheet::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    VeskStream& values = line;
    switch (id) {
    case kLabelShortcutTo: {
        String written;
        line.ReadLine(written);
        DopeSheetCache* found = FindShortcutDefinition<DopeSheetCache>(
            written, ProjectFolder::Actions, FindOrLoadDopeSheetCache);
        dopeCacheNamed = found;
        return ShortcutToAnswer(*this, found, written);
    }
    case kLabelActionSequence:
        values.ReadShort(cropStart).ReadShort(cropEnd).ReadShort(startFrame).ReadShort(length);
        sequenceRead = true;
        return kParseTaken;
    case kLabelOverlapping: {
        bool on = false;
        values.ReadBool(on);
        actionFlags = on ? actionFlags | kActionOverlapping : actionFlags & ~kActionOverlapping;
        return kParseTaken;
    }
    case kLabelDopeOffset:
        values.ReadShort(offset);
        return kParseTaken;
    case kLabelDopeScale:
        values.ReadFloat(scale);
        return kParseTaken;
    case kLabelDopeType:
        values.ReadUChar(type);
        return kParseTaken;
    case kHeaderEndDopeSheetShortcut: {
        // A section that names no cache leaves a sheet that plays nothing: it is dropped.
        DopeSheetCache* used = dopeCacheNamed;
        if (!used)
            return kParseDiscard;
        dopeCacheNamed = nullptr;
        TakeDefinitionKeepingRange(*used, [&] { TakeCache(used); });
        return kParseEnd;
    }
    default:
        return kParseNotTaken;
    }
}

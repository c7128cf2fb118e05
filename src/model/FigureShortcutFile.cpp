// The sections of placed models in scene files: "FIGURESHORTCUT" of a placed model, which finds
// its model by file reference, and "PATHFIGURE" of a placed path, which carries its model.
#include "model/Figure.h"

#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFileLoad.h"
#include "model/FigureCache.h"
#include "model/PathFigure.h"

namespace {

constexpr std::int32_t kHeaderFigureShortcut = 100;
constexpr std::int32_t kHeaderEndFigureShortcut = 101;
constexpr std::int32_t kHeaderPathFigure = 102;
constexpr std::int32_t kHeaderEndPathFigure = 103;
constexpr std::int32_t kLabelDrawModeOverride = 110;

// The render switches in the order the section writes them, with their bits. Label 121 has no
// name in the keyword table: text files carry it as "LabelNotFound:121", which no reader finds.
struct RenderSwitch {
    std::int32_t label;
    std::uint32_t bit;
};
constexpr RenderSwitch kRenderSwitches[] = {
    {120, 0x1}, {121, 0x2}, {122, 0x4}, {1306, 0x8}, {123, 0x10},
};

constexpr std::uint32_t kDrawModeVector = 1;
constexpr std::uint32_t kDrawModeBound = 2;
constexpr std::uint32_t kShortcutDrawModeCurved = 3;

void WriteBoolLine(VeskStream& stream, std::int32_t label, bool value) {
    stream.WriteLabel(Label(label)).WriteBool(value).WriteNewline();
}

const char* DrawModeWord(std::uint32_t scriptFlags) {
    switch ((scriptFlags & kScriptDrawModeMask) >> 1) {
    case kDrawModeBound:
        return "Bound";
    case kDrawModeVector:
        return "Vector";
    default:
        return "Curved";
    }
}

std::uint32_t DrawModeOfWord(const String& word) {
    if (word.Equals("Bound"))
        return kDrawModeBound;
    if (word.Equals("Vector"))
        return kDrawModeVector;
    return kShortcutDrawModeCurved;
}

} // namespace

bool Figure::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderFigureShortcut)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    const FigureCache* model = GetModel();
    stream.WriteLabel(Label(kLabelShortcutTo))
        .WriteString(model ? model->GetName().ToReference() : String(""))
        .WriteLineEnd();
    WriteBoolLine(stream, kLabelDrawModeOverride, scriptFlags & kScriptOverridesDrawing);
    stream.WriteLabel(Label(kLabelDrawMode)).WriteString(DrawModeWord(scriptFlags)).WriteNewline();
    WriteBoolLine(stream, kLabelWireframe, scriptFlags & kScriptWireframe);
    WriteBoolLine(stream, kLabelShaded, scriptFlags & kScriptShaded);
    for (const RenderSwitch& entry : kRenderSwitches)
        WriteBoolLine(stream, entry.label, renderFlags & entry.bit);
    const bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndFigureShortcut)).WriteLineEnd();
    return saved;
}

int Figure::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    VeskStream& values = line;
    switch (id) {
    case kLabelShortcutTo: {
        String written("");
        line.ReadLine(written);
        modelNamed_ = FindShortcutDefinition<FigureCache>(
            written, ProjectFolder::Objects, [](String& path, VeskObject* folder) {
                return FindOrLoadModelFile(path, folder, false);
            });
        return ShortcutToAnswer(*this, modelNamed_, written);
    }
    case kLabelDrawModeOverride:
        ReadBit(values, scriptFlags, kScriptOverridesDrawing);
        return kParseTaken;
    case kLabelDrawMode: {
        String word("");
        values.ReadString(word);
        scriptFlags = (scriptFlags & ~kScriptDrawModeMask) | DrawModeOfWord(word) << 1;
        return kParseTaken;
    }
    case kLabelWireframe:
        ReadBit(values, scriptFlags, kScriptWireframe);
        return kParseTaken;
    case kLabelShaded:
        ReadBit(values, scriptFlags, kScriptShaded);
        return kParseTaken;
    case kHeaderEndFigureShortcut:
        // A section without a model places nothing.
        if (!modelNamed_ || cache)
            return kParseDiscard;
        cache = modelNamed_;
        modelNamed_ = nullptr;
        RegisterWithCache();
        // Also with actions: a scene first evaluated at a frame where none of them is active
        // binds nothing, and its bones would keep matrices never computed.
        UpdateTransforms();
        UpdateShadedFlag();
        return kParseEnd;
    default:
        for (const RenderSwitch& entry : kRenderSwitches) {
            if (id == entry.label) {
                ReadBit(values, renderFlags, entry.bit);
                return kParseTaken;
            }
        }
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

bool PathFigure::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderPathFigure)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    bool saved = model_.Save(stream);
    if (!VeskObject::Save(stream))
        saved = false;
    stream.WriteHeader(Header(kHeaderEndPathFigure)).WriteLineEnd();
    return saved;
}

int PathFigure::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    switch (id) {
    case kHeaderFigure: {
        // The model is the path figure's own: it is read once, and only in its embedded form.
        const bool read = !modelRead_ && model_.LoadComplete(stream) && model_.IsEmbedded();
        modelRead_ = true;
        if (read)
            return kParseTaken;
        stream.SkipToEnd(Header(kHeaderPathFigure));
        return kParseDiscard;
    }
    case kHeaderEndPathFigure:
        if (!modelRead_)
            return kParseDiscard;
        RegisterWithCache();
        return kParseEnd;
    default:
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

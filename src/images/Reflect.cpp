// Environment maps: the PROJECTIONMAP section and the import command.
#include "images/Reflect.h"

#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "images/Bitmap.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/ImageSettings.h"
#include "model/FigureCache.h"
#include "platform/ids/ImageStringIds.h"
#include "platform/ids/StringIds.h"

namespace {

// Closes the section: Save writes it last, and ParseArg answers it with kParseEnd, so both must
// use the same id.
constexpr std::int32_t kHeaderEndProjectionMap = 601;

constexpr PropertyPageEntry kMapPages[] = {{kStringGeneral, 204, 0}, {kStringSequence, 203, 0}};

} // namespace

Reflect::~Reflect() {
    // While the map is still whole: the model's list links through it.
    VeskObject* parent = GetParent();
    // GetParent gives a general object, so the type id has to be checked before the cast. A map
    // without a parent, or under another kind of parent, has no list to leave.
    if (parent && parent->GetTypeId() == kTypeFigureCache)
        static_cast<FigureCache*>(parent)->UnlinkProjectionMap(this);
}

const PropertyPageEntry* Reflect::GetPropertyPages() const {
    return kMapPages;
}

CVeskDoc* Reflect::OpenDocument() {
    OpenImageMapFile(*this);
    return nullptr;
}

bool Reflect::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderProjectionMap)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName().ToReference()).WriteLineEnd();
    if (image)
        WriteImageSettings(*image, stream);
    stream.WriteLabel(Label(kLabelType)).WriteUChar(mapType).WriteLineEnd();
    stream.WriteLabel(Label(kLabelValue)).WriteFloat(value).WriteLineEnd();
    WriteSequenceLine(stream, sequence);
    // The base class's lines must come before the end header, because ParseArg answers that header
    // with kParseEnd.
    bool saved = VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndProjectionMap)).WriteLineEnd();
    return saved;
}

int Reflect::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    // There are no settings to fill until the name line has loaded the image, which is why Save
    // writes the name first.
    if (image && ParseImageSettings(*image, line, id) == 0)
        return kParseTaken;
    switch (id) {
    case kLabelName: {
        String written;
        line.ReadLine(written);
        const String name = MapImagePath(written);
        SetName(name);
        int result = LoadImageMapFile(name, sequence, image);
        // The image is dereferenced only after a taken result; other results go back to the caller
        // unchanged.
        if (result == kParseTaken)
            TakeImageFoundElsewhere(*this, *image);
        return result;
    }
    case kLabelType:
        line.ReadUChar(mapType);
        return kParseTaken;
    case kLabelValue:
        line.ReadFloat(value);
        return kParseTaken;
    case kLabelImageSequence:
        ReadSequenceLine(line, sequence);
        return kParseTaken;
    case kHeaderEndProjectionMap:
        return kParseEnd;
    default:
        // Folds whatever else the base class answers into kParseNotTaken, so the end of this
        // section is reported only by its own end header.
        return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
    }
}

Reflect* AddReflectionImage(VeskObject& model, const String& path) {
    std::unique_ptr<Reflect> made = NewImportedMap<Reflect>(path);
    if (!made)
        return nullptr;
    Reflect* map = made.release();
    map->mapType = 0;
    // Clearing both bits makes the projection planar and leaves other bits, such as
    // kProjectScreen, as they were.
    map->projectionFlags &= ~(kProjectCylindrical | kProjectSpherical);
    map->value = 1.0f;
    // Starts with the whole image sequence: an image of 30 frames gives an end of 30.
    map->sequence.end = map->image->frameCount;
    model.AppendChild(map);
    map->AddToProjectTree(true);
    return map;
}

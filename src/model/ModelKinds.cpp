// The section headers that make the objects of a model: the model itself, its segments, its
// control-point groups and its paths.
#include "foundation/KeywordIds.h"
#include "foundation/ObjectFactory.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ModelFile.h"
#include "model/Path.h"
#include "model/SegmentCache.h"

namespace {

// A model section either says that the model is embedded or names its file.
VeskObject* MakeModel(VeskObject&) {
    FigureCache* model = new FigureCache;
    if (model)
        model->ClearEmbedded();
    return model;
}

// A segment belongs to the model whose section holds it, directly or inside another segment.
VeskObject* MakeSegment(VeskObject& reader) {
    SegmentCache* segment = new SegmentCache;
    if (!segment)
        return nullptr;
    if (reader.GetTypeId() == kTypeFigureCache)
        segment->owner = static_cast<FigureCache*>(&reader);
    else if (reader.GetTypeId() == kTypeSegmentCache)
        segment->owner = static_cast<SegmentCache&>(reader).owner;
    return segment;
}

VeskObject* MakeGroup(VeskObject&) {
    return new GroupObject;
}

// A path names a spline of the model that holds it; anywhere else the section is skipped.
VeskObject* MakePath(VeskObject& reader) {
    return reader.GetTypeId() == kTypeFigureCache ? new Path : nullptr;
}

} // namespace

void RegisterModelKinds(ObjectRegistry& registry) {
    registry.AddMaker(kHeaderFigure, MakeModel);
    registry.AddMaker(kHeaderSegment, MakeSegment);
    registry.AddMaker(kHeaderGroup, MakeGroup);
    registry.AddMaker(kHeaderPath, MakePath);
}

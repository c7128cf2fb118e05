// Path figures: their own model, their panel and menu, and their creation in a choreography.
#include "model/PathFigure.h"

#include "choreography/Chor.h"
#include "foundation/StringMessages.h"
#include "model/ControlPointList.h"
#include "model/Path.h"
#include "model/SegmentCache.h"
#include "platform/ids/ModelStringIds.h"
#include "platform/ids/StringIds.h"

namespace {

// Builds a placed model whose model is a member of the object itself, so that a single path can
// live in a choreography. Creation names the figure, its model, the segment and the path alike,
// and registers the figure only once the model is filled. The inherited `cache` pointer leads to
// the embedded model, which ties its use to the lifetime of this object.
constexpr int kMenuPlacedModel = 168;

constexpr PropertyPageEntry kPathFigurePages[] = {
    {kStringGeneral, 210, 0},
    {kStringTranslate, 230, 0},
    {kStringScale, 231, 0},
    {kStringRotate, 232, 0},
};

} // namespace

PathFigure::PathFigure() {
    cache = &model_;
}

PathFigure::~PathFigure() {
    ReleaseModifierTable();
    DeleteBones();
    // The embedded model is destroyed after this body but before the Figure part, so the figure is
    // taken off it here and both pointers are cleared before the base destructor runs.
    model_.RemoveInstance(this);
    cache = nullptr;
    definition = nullptr;
}

int PathFigure::GetPropertyTitleId() const {
    return kStringModelProperties;
}

const PropertyPageEntry* PathFigure::GetPropertyPages() const {
    return kPathFigurePages;
}

int PathFigure::GetContextMenuId() const {
    return kMenuPlacedModel;
}

PathFigure* PathFigure::CreateInChoreography(Chor* choreography) {
    PathFigure* figure = new PathFigure;
    if (!figure)
        return nullptr;
    choreography->AppendChild(figure);
    String name;
    for (int n = 1;; ++n) {
        name = LoadStringCopy(kStringPath);
        name.Append(String(n));
        // With figures numbered 1 and 3 present, the new one takes 2. The figure itself is already
        // a child but does not bear the name yet.
        if (!choreography->FindChildByTitle(name, kTypePathFigure))
            break;
    }
    figure->SetName(name);
    FigureCache& model = figure->model_;
    model.SetName(name);

    SegmentCache* segment = SegmentCache::SegmentCacheWithName(name);
    Path* path = segment ? new Path : nullptr;
    if (!path) {
        delete segment;
        delete figure;
        return nullptr;
    }
    segment->owner = &model;
    model.InsertFirstChild(segment);
    path->SetName(name);
    model.AppendChild(path);

    figure->RegisterWithCache();
    figure->AddToProjectTree(true);
    figure->UpdateTransforms();
    return figure;
}

void PathFigure::BindPathToFirstSpline() {
    for (VeskObject* child = model_.firstPath; child; child = child->GetNextSibling()) {
        if (child->GetTypeId() != kTypePath)
            continue;
        // Only the first path is bound, and the figure is marked modified even when the spline
        // stays the same.
        static_cast<Path*>(child)->spline = model_.splines ? model_.splines->item : nullptr;
        SetModified();
        return;
    }
}

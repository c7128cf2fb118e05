// A path placed in a choreography: a placed model that carries a model of its own, with one
// segment and one path, so that the path's spline is drawn, edited and animated like any
// model of the scene.
#pragma once

#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/TypeCodes.h"

class Chor;

class PathFigure : public Figure {
public:
    // Its own owner, with the embedded model as its model; not yet registered with it.
    PathFigure();
    // The modifiers and bone instances that refer into the embedded model go first, then the
    // embedded model, then the Figure part.
    ~PathFigure() override;

    int GetTypeId() const override { return kTypePathFigure; }
    // "Model Properties", with the General, Translate, Scale and Rotate pages.
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 4; }
    int GetTreeImage() const override { return 40; }
    int GetContextMenuId() const override;
    // The "PATHFIGURE" section: the name, the embedded model's "FIGURE" section, the placed
    // actions.
    bool Save(VeskStream& stream) override;
    // "FIGURE" reads the embedded model; a path figure whose model is damaged, is read twice or
    // is missing at the closing header asks to be dropped.
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // A new path figure appended under `choreography`, named "Path" followed by the first
    // number that no other path figure there has, whose model of the same name holds one
    // segment and one path of that name; registered with its model and put into the project
    // tree, selected. Null when memory runs out.
    static PathFigure* CreateInChoreography(Chor* choreography);

    // The path of the embedded model follows the model's first spline (none without one): a
    // path laid down in a choreography view follows the spline drawn first.
    void BindPathToFirstSpline();

    FigureCache& EmbeddedModel() { return model_; }

private:
    FigureCache model_;
    bool modelRead_ = false;
};

// The content bounds of a model's figure in a view.
#include "render/interactive/ModelContentBounds.h"

#include "model/BoneTreeBounds.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "render/RenderInfo.h"

bool ExtendBoundsByFigure(Figure& figure, RenderInfo& context, Vec3& min, Vec3& max) {
    FigureCache* model = figure.GetModel();
    Bone* first = figure.FirstChildBone();
    if (!model || !first)
        return false;
    if (figure.IsSceneTimeStale(context.time))
        figure.SetSceneTime(context.time);
    // The view may have turned since the bones' view matrices were made.
    model->SetEvaluationContext(&figure, &context, true);
    ExtendBoundsByBoneTree(first, min, max);
    return true;
}

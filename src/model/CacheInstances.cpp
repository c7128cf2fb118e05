// The placed figures of a model hear that a definition of it changed.
#include "model/CacheInstances.h"

#include "model/Figure.h"
#include "model/FigureCache.h"

void MarkCacheInstancesChanged(FigureCache* model) {
    if (!model)
        return;
    for (Figure* figure : model->FigureInstances()) {
        figure->figureState |= kFigureModelChanged;
        figure->InvalidateFigure();
    }
}

void PrepareInstanceChains(BoneCache* cache) {
    if (FigureCache* model = cache ? dynamic_cast<FigureCache*>(cache->owner) : nullptr)
        for (Figure* figure : model->FigureInstances())
            figure->PrepareKinematicChains();
}

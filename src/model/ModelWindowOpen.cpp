// Opening a model's window, for the model itself and for a placed model.
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "platform/HostServices.h"

CVeskDoc* FigureCache::OpenDocument() {
    return Host().Workspace().OpenObjectWindow(*this);
}

CVeskDoc* Figure::OpenDocument() {
    FigureCache* model = GetModel();
    return model ? model->OpenDocument() : nullptr;
}

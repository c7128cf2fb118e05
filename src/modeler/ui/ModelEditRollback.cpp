// Open models put back after an abandoned edit.
#include "modeler/ui/ModelEditRollback.h"

#include "app/Project.h"
#include "framework/GuardedApplication.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"

#include <vector>

namespace {

// Each open model's undo list and cursor as an event found them.
struct ModelBefore {
    FigureCache* model;
    SculptUndoList* list;
    UndoElement* cursor;
};

std::vector<ModelBefore>& Before() {
    static std::vector<ModelBefore> before;
    return before;
}

// The views' draws are held from the rollback until the user was told.
bool drawsHeld = false;

std::vector<FigureCache*> OpenModels() {
    std::vector<FigureCache*> models;
    for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
        if (auto* document = dynamic_cast<CFigureDoc*>(open))
            if (FigureCache* model = document->GetModel())
                models.push_back(model);
    return models;
}

void NoteModels() {
    std::vector<ModelBefore>& before = Before();
    before.clear();
    for (FigureCache* model : OpenModels()) {
        SculptUndoList* list = GetSculptUndoList(*model);
        before.push_back({model, list, list ? list->cursor : nullptr});
    }
}

// The models that recorded steps since they were noted. Only a model still open, whose list
// is the one noted or was made since, counts: the edit may have closed the window or dropped
// the list, and then what was noted names nothing any more.
std::vector<ModelBefore> ChangedModels() {
    const std::vector<FigureCache*> open = OpenModels();
    std::vector<ModelBefore> changed;
    for (const ModelBefore& noted : Before()) {
        bool stillOpen = false;
        for (FigureCache* model : open)
            stillOpen = stillOpen || model == noted.model;
        SculptUndoList* list = stillOpen ? GetSculptUndoList(*noted.model) : nullptr;
        if (list && (!noted.list || list == noted.list) && list->cursor != noted.cursor)
            changed.push_back(noted);
    }
    return changed;
}

void PutModelsBack() {
    const std::vector<ModelBefore> changed = ChangedModels();
    Before().clear();
    if (changed.empty())
        return;
    if (!drawsHeld) {
        CVeskView::HoldSceneDraws();
        drawsHeld = true;
    }
    // As Undo does: the selection may hold points the edit made (a temporary group of them).
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
    for (const ModelBefore& noted : changed)
        TakeBackTo(*noted.model, noted.cursor);
}

void DrawAgain() {
    if (!drawsHeld)
        return;
    drawsHeld = false;
    CVeskView::ReleaseSceneDraws();
}

} // namespace

void RegisterModelEditRollback() {
    RegisterOperationRollback({NoteModels, PutModelsBack, DrawAgain});
}

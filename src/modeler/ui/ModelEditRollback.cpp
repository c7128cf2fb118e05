// Open models put back after an abandoned edit.
#include "modeler/ui/ModelEditRollback.h"

#include "framework/GuardedApplication.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"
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

// Only a model still open, whose list is the one noted or was made since, is put back: the
// edit may have closed the window or dropped the list, and then what was noted names nothing
// any more.
void PutModelsBack() {
    const std::vector<FigureCache*> open = OpenModels();
    for (const ModelBefore& noted : Before()) {
        bool stillOpen = false;
        for (FigureCache* model : open)
            stillOpen = stillOpen || model == noted.model;
        if (stillOpen && (!noted.list || GetSculptUndoList(*noted.model) == noted.list))
            TakeBackTo(*noted.model, noted.cursor);
    }
    Before().clear();
}

} // namespace

void RegisterModelEditRollback() {
    RegisterOperationRollback({NoteModels, PutModelsBack});
}

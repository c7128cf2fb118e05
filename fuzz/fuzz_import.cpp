// libFuzzer target: the input merged as a model file into a model that holds a selection and an
// undo list (the Import Model command), then the patches found, every step undone and the
// project deleted.
#include "DocumentFuzz.h"

#include "app/Project.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "modeler/ModelImport.h"
#include "modeler/SculptUndo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    CopySeedFolder();
    String path = WriteFuzzInput("Fuzz.mdl", data, size);
    Project* project = CreateProject("Project1");
    String fixture = SeedPath("Rig.mdl");
    if (FigureCache* model = FindOrLoadModelFile(fixture, project->GetObjectsFolder(), false)) {
        // A step that moved and peaked the first spline, and that spline selected.
        ListNode* selection = nullptr;
        ForEachSplinePoint(model->splines->item,
                           [&](ControlPoint* point) { AddCPToList(selection, point, true); });
        AddUndo(*model, UndoType::Marker);
        AddUndoElement(*model, UndoType::Move, selection);
        AddUndoElement(*model, UndoType::Flags, selection);
        for (ListNode* node = selection; node; node = node->next) {
            node->item->position.x += 1;
            node->item->flags &= ~CP_SMOOTH;
        }
        ModelImportRequest request;
        request.points = &selection;
        request.fileName = path;
        request.offset = Vec3(1, 2, 3);
        ImportModelFile(*model, request);
        ExerciseModel(*model);
        while (CanUndo(*model))
            Undo(*model);
        FreeCPList(selection);
    }
    delete project;
    return 0;
}

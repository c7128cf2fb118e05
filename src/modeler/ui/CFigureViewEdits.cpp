// The model view's Undo and Redo, the states of Peak and Smooth, and the model files dropped on
// the view from the library browser.
#include "modeler/ui/CFigureView.h"

#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "modeler/ModelImport.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ViewRays.h"

void CFigureView::AddEditCommands() {
    OnCommand(kCommandUndo, [this] { OnUndo(); });
    OnCommand(kCommandRedo, [this] { OnRedo(); });
    OnUpdate(kCommandUndo, [this](CommandUpdate& update) {
        FigureCache* model = ModelInModelingMode();
        update.Enable(model && CanUndo(*model));
    });
    OnUpdate(kCommandRedo, [this](CommandUpdate& update) {
        FigureCache* model = ModelInModelingMode();
        update.Enable(model && CanRedo(*model));
    });
    for (bool smooth : {false, true}) {
        OnUpdate(smooth ? kCommandSmooth : kCommandPeak, [this, smooth](CommandUpdate& update) {
            const Project* project = GetCurrentProject();
            const ControlPoint* current = GetCurrentControlPoint();
            const bool isSmooth = current && (current->flags & CP_SMOOTH);
            update.SetCheck(project && project->GetCurrentGroup() && current && isSmooth == smooth);
            CFigureDoc* document = GetFigureDocument();
            update.Enable(IsInViewMode(kViewModeModeling) && document &&
                          document->GetCurrentGroupCPs());
        });
    }
}

FigureCache* CFigureView::ModelInModelingMode() const {
    CFigureDoc* document = GetFigureDocument();
    return document && IsInViewMode(kViewModeModeling) ? document->GetModel() : nullptr;
}

// Taking a step back or again changes the model as much as the step did: the model no longer
// equals its file, whatever it was before. Only a view that edits the model's splines takes one:
// an animation mode's view would change a model it does not show as edited, and a step that
// cannot be taken leaves the selection as it is.
void CFigureView::OnUndo() {
    FigureCache* model = ModelInModelingMode();
    if (!model || !CanUndo(*model))
        return;
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
    Undo(*model);
    model->SetModified();
}

void CFigureView::OnRedo() {
    FigureCache* model = ModelInModelingMode();
    if (!model || !CanRedo(*model))
        return;
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
    Redo(*model);
    model->SetModified();
}

bool CFigureView::CanDropFile(const String& path) {
    return String("MDL").Equals(path.GetExtension());
}

void CFigureView::DropFile(const String& path, int x, int y) {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (!CanDropFile(path) || !model || !renderInfo)
        return;
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
    // At depth 0 a perspective view has no point to give: the drop point stays as it is.
    Vec3 point(float(x), float(y), 0);
    renderInfo->UnprojectToWorld(point);
    ListNode* points = nullptr;
    ModelImportRequest request;
    request.points = &points;
    request.fileName = path;
    request.offset = point;
    if (!ImportModelFile(*model, request))
        return;
    document->MakeGroupFromCPs(points);
    document->ModelChanged(1);
    document->RedrawViews();
}

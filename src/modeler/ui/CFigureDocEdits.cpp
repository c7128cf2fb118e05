// The model document's edits that are no spline-network commands of their own: the note of a
// structural change, Peak and Smooth, the two imports, and the hook upkeep.
#include "modeler/ui/CFigureDoc.h"

#include "app/Project.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/HookUpkeep.h"
#include "modeler/ModelImport.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/FigureRefresh.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

// With no object current, MakeGroupFromCPs puts the imported points in a group of their own
// instead of adding them to the user's selection.
void DeselectForImport() {
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
}

} // namespace

void CFigureDoc::AddEditCommands() {
    OnCommand(kCommandPeak, [this] { SetSelectionSmooth(false); });
    OnCommand(kCommandSmooth, [this] { SetSelectionSmooth(true); });
    OnCommand(kCommandModelWindowImportSegment, [this] { OnImportSegment(); });
    OnCommand(kCommandModelWindowImportModel, [this] { OnImportModel(); });
}

// The argument is ignored. The stale flags only ask for later work, and nothing is redrawn here,
// so the import commands call RedrawViews themselves afterwards.
void CFigureDoc::ModelChanged(int) {
    FigureCache* model = GetModel();
    if (!model)
        return;
    model->modelFlags |= kModelPatchesStale | kModelBoneTreeStale;
    model->SetModified();
    // GetModel answers null without a figure, so a model found above means that figure is set.
    figure->InvalidateFigure();
    for (CVeskView* view : VeskViewsOf(*this)) {
        if (view->renderInfo)
            view->renderInfo->ReleaseFrameBuffer();
    }
}

void CFigureDoc::SetSelectionSmooth(bool smooth) {
    Project* project = GetCurrentProject();
    GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    FigureCache* model = GetModel();
    if (!group || !model)
        return;
    // The marker opens the step and the old values follow it. All of this must come before
    // SmoothCPList or PeakCPList, or undo would give back the changed values.
    AddUndo(*model, UndoType::Marker);
    AddUndoElement(*model, UndoType::Flags, GetCurrentGroupCPs());
    if (smooth) {
        // Smooth also gives each point its second bias as its first, which undo must give back.
        AddUndoElement(*model, UndoType::Bias, GetCurrentGroupCPs());
        SmoothCPList(group->controlPoints);
    } else {
        PeakCPList(group->controlPoints);
    }
    group->InvalidateCPs(0);
    // The property panel may be showing values that have just changed, so it is filled again.
    if (VeskObject* current = project->GetCurrentObject())
        current->FillPropertyPanel(-1);
    figure->SetModified();
    RedrawGroupViews(group);
}

void CFigureDoc::OnImportSegment() {
    FigureCache* model = GetModel();
    if (!model)
        return;
    DeselectForImport();
    ListNode* points = nullptr;
    if (!model->ImportSegmentFile(&points)) {
        // A failed import may already have listed some points; the list nodes are still ours to
        // free, as no group has taken them.
        FreeCPList(points);
        return;
    }
    // The group takes the points and empties the list, so nothing is left to free on this path.
    MakeGroupFromCPs(points);
    // The model is marked stale before its tangents and bone tree are computed again, and the
    // views are redrawn last so that they show the finished result.
    ModelChanged(1);
    model->RecomputeTangents();
    model->RecomputeBoneTree();
    RedrawViews();
}

void CFigureDoc::OnImportModel() {
    FigureCache* model = GetModel();
    if (!model)
        return;
    DeselectForImport();
    ListNode* points = nullptr;
    ModelImportRequest request;
    request.points = &points;
    // The request holds the address of the local list, which the import fills in before it
    // returns; a false result ends the command with no group made.
    if (!ImportModelFile(*model, request))
        return;
    MakeGroupFromCPs(points);
    ModelChanged(1);
    RedrawViews();
}

void CFigureDoc::ValidateHooks() {
    // The leading :: is needed, since the member of the same name hides the free function. True
    // asks for the changes to be recorded for undo, unlike the repair made when a file is opened.
    if (FigureCache* model = GetModel())
        ::ValidateHooks(*model, true);
}

void CFigureDoc::CheckHook(ControlPoint* hook) {
    if (FigureCache* model = GetModel())
        ::CheckHook(*model, hook, true);
}

void CFigureDoc::DetachPoint(ControlPoint* point) {
    if (FigureCache* model = GetModel())
        ::DetachPoint(*model, point, true);
}

// The model document's Lathe, Extrude and Flip Normals.
#include "modeler/ui/CFigureDoc.h"

#include "app/Project.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/NormalAlignment.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "modeler/Lathe.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineCopies.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/ModelViewPreferences.h"
#include "shell/core/ViewBroadcasts.h"

#include <vector>

namespace {

// The group's frame when the group holds two points or more; the world otherwise.
Matrix34 LatheFrame() {
    const Project* project = GetCurrentProject();
    const GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    // A group of one point, or none, falls back to the identity, so the lathe then works in world
    // axes.
    if (group && group->controlPoints && group->controlPoints->next)
        return group->transform;
    return IdentityMatrix();
}

void DeselectForGeometry() {
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
}

bool HasFourSelectedCorners(const Patch& patch) {
    // One missing or unselected corner is enough to rule the patch out, so three selected corners
    // out of four do not flip it.
    for (const ControlPoint* corner : patch.corners)
        if (!corner || !(corner->flags & CP_IN_LIST))
            return false;
    return true;
}

} // namespace

void CFigureDoc::AddGeometryCommands() {
    OnCommand(kCommandLathe, [this] { OnLathe(); });
    OnCommand(kCommandExtrudeMode, [this] { OnExtrude(); });
    OnCommand(kCommandFlipNormals, [this] { OnFlipNormals(); });
}

void CFigureDoc::OnLathe() {
    FigureCache* model = GetModel();
    ControlPoint* current = GetCurrentControlPoint();
    if (!model || !current)
        return;
    AddUndo(*model, UndoType::Marker);
    const Matrix34 frame = LatheFrame();
    // Without a segment the new points would belong to none and no file would hold them.
    SegmentCache* segment = SegmentForNewPoints(nullptr);
    // The null check stands first because LatheSpline takes the segment by reference. On either
    // failure the selection is kept and nothing is redrawn.
    if (!segment ||
        !LatheSpline(*model, current, frame, ModelViewPreferences.LatheCrossSections, *segment))
        return;
    DeselectForGeometry();
    ModelChanged(1);
    RedrawViewsOfObject(model);
}

// Copies the selected points, joins the copies to their sources with ConnectExtrusion and selects
// the copies, so a second Extrude carries on from the first. When a step fails, the new splines
// are deleted and the point counter is put back.
void CFigureDoc::OnExtrude() {
    FigureCache* model = GetModel();
    if (!model)
        return;
    AddUndo(*model, UndoType::Marker);
    // Kept for the failure path: if it was 40 and the attempt raised it to 44, it becomes 40
    // again.
    const std::uint32_t counter = model->greatestCPID;
    ListNode** end = SplineListEnd(*model);
    std::vector<ControlPoint*> sources;
    // The points must be gathered before DeselectForGeometry, which gives up the selection they
    // are read from.
    for (ListNode* node = GetCurrentGroupCPs(); node; node = node->next)
        sources.push_back(node->item);
    DeselectForGeometry();
    // The marks are set after the deselection and mean "source of this copy". They are cleared
    // again below whether or not the copy succeeded, so no early return may come between.
    for (ControlPoint* source : sources)
        source->flags |= CP_IN_LIST;
    // Both steps below work through this pointer, while end stays on the link where the first new
    // spline hangs.
    ListNode** link = end;
    SplineCopies copies;
    std::vector<ControlPoint*> extensions;
    bool made = CopyCPsToSplines(link, sources, copies, *model);
    if (made) {
        // Zero counts as missing for AssignMissingCPIDs, which later gives the copies numbers of
        // their own.
        for (ControlPoint* copy : copies.Copies())
            copy->cpid = 0;
        made = ConnectExtrusion(link, copies, *model, extensions);
    }
    for (ControlPoint* source : sources)
        source->flags &= ~CP_IN_LIST;
    if (!made) {
        DeleteSplineList(*end);
        model->greatestCPID = counter;
        return;
    }
    ListNode* const firstAppended = *end;
    // The new points are numbered before they are recorded for undo.
    AssignMissingCPIDs(model->splines, model->greatestCPID);
    SegmentCache* segment = SegmentForNewPoints(nullptr);
    // The walk below starts at the first appended spline, so the points that ConnectExtrusion
    // reports separately get their segment and undo record here.
    for (ControlPoint* point : extensions) {
        if (segment)
            segment->AssignCP(point);
        AddUndoElement(*model, UndoType::AddPoint, point);
    }
    // Everything from the first appended node to the end of the list is new, so no older spline is
    // recorded.
    for (ListNode* node = firstAppended; node; node = node->next) {
        AddUndoElement(*model, UndoType::AddSpline, node);
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            if (segment)
                segment->AssignCP(point);
            UpdateSplineStartLinks(point);
            AddUndoElement(*model, UndoType::AddPoint, point);
        });
    }
    const std::vector<ControlPoint*> copiesMade = copies.Copies();
    // With nothing selected there are no copies, and front() on an empty vector would be
    // undefined.
    if (!copiesMade.empty()) {
        ListNode* selection = ListOfMarkedCopies(copiesMade);
        InvalidateCPListWithNeighbours(selection, 0);
        MakeGroupFromCPs(selection);
        SetCurrentControlPoint(copiesMade.front(), -1);
    }
    ModelChanged(1);
    model->RecomputeTangents();
    RedrawViewsOfObject(model);
}

void CFigureDoc::OnFlipNormals() {
    FigureCache* model = GetModel();
    if (!model)
        return;
    // Stale patches may name points that are gone.
    if ((model->modelFlags & kModelPatchesStale) && !model->FindPatches())
        return;
    // Only patches with all four corners selected are turned; an empty patch slot is skipped.
    for (std::int32_t i = 0; i < model->patches.count; ++i) {
        Patch* patch = model->GetPatch(i);
        if (patch && HasFourSelectedCorners(*patch))
            ReversePatch(*patch);
    }
    model->SetModified();
    // The render data was built for the patches as they were, so it is dropped before the redraw.
    model->ReleasePatchRenderCaches();
    RedrawViews();
}

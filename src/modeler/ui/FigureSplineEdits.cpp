// The model document's edits of its spline network: adding a point with the selection that
// follows, deleting the selection, Break and Detach Point.
#include "modeler/ui/CFigureDoc.h"

#include "app/Project.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineEdits.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

void DeselectCurrent() {
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
}

bool AddsAfterCurrent(const FigureCache& model) {
    return (model.modelFlags & kModelSplinePicking) != 0;
}

} // namespace

void CFigureDoc::AddSplineCommands() {
    OnCommand(kCommandBreak, [this] { OnBreak(); });
    OnCommand(kCommandDetachPoint, [this] { OnDetachPoint(); });
}

// Views in other modes are left alone.
void CFigureDoc::PrepareViewsForEdit() {
    for (CVeskView* each : VeskViewsOf(*this)) {
        auto* view = dynamic_cast<CFigureView*>(each);
        if (view && (view->IsInViewMode(kViewModeModeling) || view->IsInViewMode(kViewModeMuscle)))
            view->PrepareFigureForView();
    }
}

// The current point's own segment comes first, then the model's current one, then the figure's
// first, which is also stored as the model's current segment. The result is null when none exists.
// The model must exist; both callers check it.
SegmentCache* CFigureDoc::SegmentForNewPoints(ControlPoint* current) {
    FigureCache* model = GetModel();
    if (current && current->segment)
        return current->segment;
    if (!model->currentSegment) {
        Segment* first = figure ? figure->GetFirstSegment() : nullptr;
        model->currentSegment = first ? first->GetSegmentCache() : nullptr;
    }
    return model->currentSegment;
}

// Picks the segment the same way as AddControlPoint, so the position lands in the frame of the
// bone that will receive the point. Without a bound bone the world position is used as it is.
Vec3 CFigureDoc::ModelPointAt(const Vec3& world) {
    Project* project = GetCurrentProject();
    ControlPoint* current =
        project && project->GetCurrentGroup() ? GetCurrentControlPoint() : nullptr;
    const SegmentCache* segment = GetModel() ? SegmentForNewPoints(current) : nullptr;
    const Bone* frame = segment ? segment->boundInstance : nullptr;
    return frame ? frame->matrix4.TransformPoint(world) : world;
}

// With extend the point is joined to the current one and the node is ignored; without it the point
// goes into the given spline node. Returns 1 on success, and on failure 0 with the selection
// dropped.
int CFigureDoc::AddControlPoint(const Vec3& position, ListNode* node, int extend) {
    FigureCache* model = GetModel();
    Project* project = GetCurrentProject();
    if (!model)
        return 0;
    ControlPoint* current =
        project && project->GetCurrentGroup() ? GetCurrentControlPoint() : nullptr;
    SegmentCache* segment = SegmentForNewPoints(current);
    if (extend && current)
        PrepareViewsForEdit();
    // A point that starts a spline counts as added after, whatever the model's direction flag
    // says.
    ControlPoint* added =
        segment ? AddPointToSpline(*model, *segment, extend ? current : nullptr, position,
                                   extend ? nullptr : node, AddsAfterCurrent(*model) || !extend)
                : nullptr;
    if (!added) {
        DeselectCurrent();
        return 0;
    }
    PrepareViewsForEdit();
    // Must come before the grouping, or the new point would be appended to the old group instead
    // of being selected alone. The -1 below keeps the add direction, so the next point continues
    // on the same side.
    DeselectCurrent();
    ListNode* list = nullptr;
    AddCPToList(list, added, false);
    MakeGroupFromCPs(list);
    SetCurrentControlPoint(added, -1);
    return 1;
}

std::uint32_t CFigureDoc::DeleteSelectedCPs() {
    FigureCache* model = GetModel();
    if (!model)
        return 0;
    // The list belongs to the current group, so the group is deselected only after the points are
    // deleted.
    const std::uint32_t greatest = DeleteCPList(*model, GetCurrentGroupCPs());
    DeselectCurrent();
    ModelChanged(1);
    RedrawViewsOfObject(model);
    return greatest;
}

void CFigureDoc::OnBreak() {
    FigureCache* model = GetModel();
    // The break itself happens inside this condition; when it fails, no change is reported.
    if (!model || !BreakAtPoint(*model, GetCurrentControlPoint(), AddsAfterCurrent(*model)))
        return;
    ModelChanged(1);
    RedrawViewsOfObject(model);
}

void CFigureDoc::OnDetachPoint() {
    FigureCache* model = GetModel();
    ControlPoint* current = GetCurrentControlPoint();
    if (!model || !current)
        return;
    ModelChanged(1);
    // The undo marker is set before the network is touched.
    AddUndo(*model, UndoType::Marker);
    DetachPoint(current);
    ValidateHooks();
    RedrawViewsOfObject(model);
}

// Picking a control point with the left button and dragging the group with it in the plane of
// the view. One drag runs at a time in the program.
#include "modeler/ui/CFigureView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "model/ControlPoint.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ModelLists.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/FigureRefresh.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"
#include "render/interactive/SplinePick.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

constexpr int kPickedPointPage = 197;

struct PointDrag {
    float depth = 0;
    float startX = 0, startY = 0;
};

PointDrag& Drag() {
    static PointDrag drag;
    return drag;
}

bool ShiftOrControlDown() {
    return Host().IsShiftDown() || Host().IsControlDown();
}

bool IsAddMode(int mode) {
    return mode == kCommandModeAddControlPoint || mode == kCommandModeClickControlPoints;
}

GroupObject* CurrentGroupOf() {
    Project* project = GetCurrentProject();
    return project ? project->GetCurrentGroup() : nullptr;
}

} // namespace

bool CFigureView::PickAndDragControlPoint() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    Project* project = GetCurrentProject();
    if (!model || !model->splines || !renderInfo || !project)
        return false;
    const bool hadGroup = project->GetCurrentGroup() != nullptr;
    ControlPoint* remembered = hadGroup ? GetCurrentControlPoint() : nullptr;
    PrepareFigureForView();
    ControlPoint* picked = nullptr;
    PickSplineSegment(*renderInfo, *model, float(lastMouseX), float(lastMouseY), picked, nullptr,
                      nullptr, false);
    if (!picked)
        return false;
    const bool shift = Host().IsShiftDown();
    const bool control = Host().IsControlDown();
    if (shift || control)
        document->GroupCurrentSpline(true);
    else
        project->DeselectCurrentObject(false);
    document->SetCurrentControlPoint(picked, -1);
    SelectPropertyPage(kPickedPointPage);
    if (!shift) {
        if (control)
            document->GroupCurrentSpline(true);
        else
            BeginControlPointDrag();
    } else if (picked != remembered) {
        document->GroupCurrentSpline(!hadGroup);
    }
    return true;
}

void CFigureView::BeginControlPointDrag() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (!model || !model->splines || !renderInfo)
        return;
    PointDrag& drag = Drag();
    drag.depth = 0;
    if (ControlPoint* current = GetCurrentControlPoint())
        drag.depth = renderInfo->worldToView.TransformPoint(*current->GetWorldPosition()).z;
    // An edit-mode press records no undo step here: the group's handle that the press goes to
    // next records its own, and two steps per click would make every other Undo do nothing.
    const int mode = GetApp().CommandMode.GetMode();
    if (mode != kCommandModeEdit && !IsAddMode(mode))
        return;
    MouseToViewPlane(drag.startX, drag.startY, drag.depth);
    SnapPointToGrid(drag.startX, drag.startY);
    DragControlPoints();
}

void CFigureView::DragControlPoints() {
    if (ShiftOrControlDown() || !renderInfo)
        return;
    PointDrag& drag = Drag();
    const int mode = GetApp().CommandMode.GetMode();
    if (mode == kCommandModeEdit) {
        if (!GetCurrentControlPoint())
            return;
    } else if (!IsAddMode(mode)) {
        return;
    }
    float x = drag.startX, y = drag.startY;
    if (!MouseToViewPlane(x, y, drag.depth))
        return;
    SnapPointToGrid(x, y);
    const float dx = x - drag.startX, dy = y - drag.startY;
    if (dx == 0 && dy == 0 && IsInViewMode(kViewModeModeling))
        return;
    drag.startX = x;
    drag.startY = y;
    // Only the turn of the view carries a view-plane step into the world: its translation
    // would move the points away from under the mouse.
    Vec3 offset(dx, dy, 0);
    renderInfo->viewToWorld.RotateVector(offset);
    GroupObject* group = CurrentGroupOf();
    if (!group)
        return;
    TranslateCPList(group->controlPoints, offset);
    RedrawGroupViews(group);
}

void CFigureView::EndControlPointDrag() {
    if (ShiftOrControlDown())
        return;
    const int mode = GetApp().CommandMode.GetMode();
    if (mode != kCommandModeEdit && mode != kCommandModeAddControlPoint)
        return;
    Figure* figure = GetFigure();
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    if (!model)
        return;
    // The points moved are the model's: it is the model that has changes to save.
    model->SetModified();
    model->RecomputeBoneTree();
}

// The model view's spline commands and presses: Add Mode with its add-and-drag press, Add Lock
// Mode with its clicks, Insert, Delete, and attaching the dragged point to what lies under it.
#include "modeler/ui/CFigureView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/VeskObject.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/TypeCodes.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineEdits.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/GroupManipulator.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/SplinePick.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

bool IsCommandMode(int mode) {
    return GetApp().CommandMode.IsMode(mode);
}

void DeselectCurrentObject() {
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
}

// A current point counts only while a group is current, the same rule AddControlPoint follows.
ControlPoint* CurrentPointOfGroup() {
    Project* project = GetCurrentProject();
    return project && project->GetCurrentGroup() ? GetCurrentControlPoint() : nullptr;
}

} // namespace

// Both are shared by all views. The flag is set on entering Add Lock Mode and cleared by the first
// click that succeeds; the follower is the point placed by the last click, which EndAddLock
// compares with the selection.
bool CFigureView::startsNewSpline = false;
const ControlPoint* CFigureView::addLockFollower = nullptr;

void CFigureView::AddSplineCommands() {
    OnCommand(kCommandAddMode, [this] { OnAddMode(); });
    OnUpdate(kCommandAddMode, [this](CommandUpdate& update) {
        if (IsInViewMode(kViewModeModeling)) {
            update.Enable(true);
            update.SetCheck(IsCommandMode(kCommandModeAddControlPoint));
        } else if (IsInViewMode(kViewModeBones)) {
            update.Enable(true);
            update.SetCheck(IsCommandMode(kCommandModeAddBone));
        } else {
            update.Enable(false);
        }
    });
    OnCommand(kCommandAddLockMode, [this] {
        GetApp().CommandMode.SetMode(kCommandModeClickControlPoints);
        SetModeCursor();
        startsNewSpline = true;
        addLockFollower = nullptr;
    });
    OnUpdate(kCommandAddLockMode, [this](CommandUpdate& update) {
        update.Enable(IsInViewMode(kViewModeModeling));
        update.SetCheck(IsCommandMode(kCommandModeClickControlPoints));
    });
    OnCommand(kCommandInsert, [this] { OnInsert(); });
    OnUpdate(kCommandInsert, [this](CommandUpdate& update) {
        update.Enable(IsInViewMode(kViewModeModeling) && CurrentPointOfGroup());
    });
    OnUpdate(kCommandBreak, [this](CommandUpdate& update) {
        FigureCache* model = ModelInModelingMode();
        // Asks with the same direction flag that OnBreak passes on, so the command is enabled for
        // the break it would make.
        update.Enable(model && CanBreakAt(GetCurrentControlPoint(),
                                          (model->modelFlags & kModelSplinePicking) != 0));
    });
    OnUpdate(kCommandDetachPoint, [this](CommandUpdate& update) {
        const ControlPoint* current = GetCurrentControlPoint();
        // A point alone in its stack has nothing to be detached from.
        update.Enable(IsInViewMode(kViewModeModeling) && current &&
                      (current->stackPrev || current->stackNext));
    });
    OnCommand(kCommandDelete, [this] { OnDelete(); });
    OnUpdate(kCommandDelete, [](CommandUpdate& update) {
        const Project* project = GetCurrentProject();
        update.Enable(project && project->GetCurrentObject());
    });
}

void CFigureView::OnAddMode() {
    if (IsInViewMode(kViewModeModeling))
        GetApp().CommandMode.SetMode(kCommandModeAddControlPoint);
    else if (IsInViewMode(kViewModeBones))
        GetApp().CommandMode.SetMode(kCommandModeAddBone);
    else
        return;
    SetModeCursor();
}

void CFigureView::OnInsert() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    ControlPoint* current = CurrentPointOfGroup();
    if (!model || !current || !PrepareFigureForView())
        return;
    // Worked out from the current point and the add direction before the edit. Passing extend as 1
    // makes AddControlPoint join the new point to that same current point.
    const Vec3 position = InsertPosition(*current, (model->modelFlags & kModelSplinePicking) != 0);
    AddUndo(*model, UndoType::Marker);
    document->AddControlPoint(position, nullptr, 1);
}

void CFigureView::OnDelete() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    // In modeling mode selected points take precedence over the current object, so the group's
    // points are deleted and not just the group.
    if (model && IsInViewMode(kViewModeModeling) && document->GetCurrentGroupCPs()) {
        AddUndo(*model, UndoType::Marker);
        DeleteSelectedCPs();
        return;
    }
    Project* project = GetCurrentProject();
    VeskObject* current = project ? project->GetCurrentObject() : nullptr;
    if (!current)
        return;
    // The model itself is never deleted from its own window.
    if (IsInViewMode(kViewModeBones) && current->GetTypeId() == kTypeFigureCache) {
        Host().Beep();
        return;
    }
    // Some objects ask to be deselected before they go, so this has to precede the deletion.
    if (current->DeselectBeforeDelete())
        current->Deselect();
    current->Delete();
}

std::uint32_t CFigureView::DeleteSelectedCPs() {
    CFigureDoc* document = GetFigureDocument();
    return document ? document->DeleteSelectedCPs() : 0;
}

// One press adds one point: it extends the spline point under the mouse, or starts a new spline
// where there is none, and then hands the same press to the translate handle so the new point can
// be dragged at once.
void CFigureView::AddModeLButtonDown() {
    CFigureDoc* document = GetFigureDocument();
    Figure* figure = GetFigure();
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    if (!document || !model || !renderInfo)
        return;
    document->ModelChanged(1);
    PrepareFigureForView();
    ControlPoint* picked = nullptr;
    if (model->splines)
        PickSplineSegment(*renderInfo, *model, float(lastMouseX), float(lastMouseY), picked,
                          nullptr, nullptr, true);
    // The mouse gives only x and y, so the depth comes from the picked point, or from the world's
    // origin without one. With a picked point at view depth 40, a press at (120, 80) is
    // unprojected from (120, 80, 40).
    const Vec3 from = picked ? *picked->GetWorldPosition() : Vec3(0, 0, 0);
    Vec3 point(float(lastMouseX), float(lastMouseY),
               renderInfo->worldToView.TransformPoint(from).z);
    renderInfo->UnprojectToWorld(point);
    const Vec3 position = document->ModelPointAt(point);
    AddUndo(*model, UndoType::Marker);
    // A path grows only from its points.
    if (figure->GetTypeId() == kTypePathFigure && model->splines && !picked) {
        DeselectCurrentObject();
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        return;
    }
    ListNode* node = nullptr;
    // Nothing was picked, so an empty spline node is appended for the new point and recorded for
    // undo after the marker set above.
    if (!picked) {
        node = AppendListNode(model->splines);
        if (!node)
            return;
        AddUndoElement(*model, UndoType::AddSpline, node);
    }
    // AddControlPoint extends the current point only while a group is current. For a picked point
    // this call makes a temporary group if there is none, so the point can be extended; null
    // clears the reference for a new spline.
    document->SetCurrentControlPoint(picked, -1);
    // A failure returns before the mode changes, so Add Mode stays on and the next press can try
    // again.
    if (!document->AddControlPoint(position, node, picked != nullptr)) {
        DeselectCurrentObject();
        return;
    }
    // The group made for the new point has its manipulator at the head by now; when some other
    // manipulator is there, the point is added without a drag.
    if (auto* manipulator = dynamic_cast<GroupManipulator*>(HeadManipulator())) {
        HitBox* handle = &manipulator->handles[GroupManipulator::kTranslateHandle];
        manipulator->currentHandle = handle;
        GrabHandle(handle, 0, lastMouseX, lastMouseY);
    }
    GetApp().CommandMode.SetMode(kCommandModeEdit);
}

void CFigureView::AddLockClick() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (!model || !renderInfo)
        return;
    document->ModelChanged(1);
    // Sets the add direction, so each further click continues after the current point.
    model->modelFlags |= kModelSplinePicking;
    PrepareFigureForView();
    // At the depth of the world's origin in the view.
    Vec3 point(float(lastMouseX), float(lastMouseY),
               renderInfo->worldToView.TransformPoint(Vec3(0, 0, 0)).z);
    renderInfo->UnprojectToWorld(point);
    const Vec3 position = document->ModelPointAt(point);
    AddUndo(*model, UndoType::Marker);
    ListNode* node = nullptr;
    // The first click of the mode opens a new spline and clears the current point; later clicks
    // pass no node and extend the point before.
    if (startsNewSpline) {
        node = AppendListNode(model->splines);
        if (!node)
            return;
        AddUndoElement(*model, UndoType::AddSpline, node);
        document->SetCurrentControlPoint(nullptr, -1);
    }
    if (!document->AddControlPoint(position, node, !startsNewSpline)) {
        DeselectCurrentObject();
        return;
    }
    // Cleared only after success, so when the first click fails the next one still starts a
    // spline.
    startsNewSpline = false;
    // AddControlPoint has made the new point current. The drag begun here lets it follow the mouse
    // through AddLockStep until the next click.
    addLockFollower = GetCurrentControlPoint();
    BeginControlPointDrag();
}

// Removes the point still hanging on the mouse when the mode ends: after three clicks the third
// point is the follower, and the first two stay.
void CFigureView::EndAddLock() {
    const ControlPoint* follower = addLockFollower;
    // Cleared before any test, so a second call finds no follower and deletes nothing.
    addLockFollower = nullptr;
    CFigureDoc* document = GetFigureDocument();
    const ListNode* selected = document ? document->GetCurrentGroupCPs() : nullptr;
    // A selection the user made, before the mode or instead of the follower, is theirs.
    if (!follower || GetCurrentControlPoint() != follower || !selected || selected->next ||
        selected->item != follower)
        return;
    DeleteSelectedCPs();
}

void CFigureView::AddLockStep() {
    // Before the first successful click there is no point to drag.
    if (!startsNewSpline)
        DragControlPoints();
}

// Returns nonzero when the point was attached. The drag is ended and the selection dropped before
// the pick, so both are gone even when nothing lies under the point and 0 is returned.
int CFigureView::AttachCurrentPoint() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    ControlPoint* current = CurrentPointOfGroup();
    if (!current || !model || !renderInfo)
        return 0;
    // The drag may have come from a grabbed handle, as after an Add Mode press, or from
    // BeginControlPointDrag, as in Add Lock Mode; each has its own way to end.
    const auto endDrag = [this] {
        if (GrabbedHandle())
            ReleaseGrabbedHandle(0, lastMouseX, lastMouseY);
        else
            EndControlPointDrag();
        DeselectCurrentObject();
    };
    endDrag();
    PrepareFigureForView();
    // The pick is made where the point itself appears on screen, not at the mouse, and after the
    // figure has been prepared for this view.
    const Vec3 at = *current->GetScreenPosition(*renderInfo);
    ControlPoint* picked = nullptr;
    float t = 0;
    PickSplineSegment(*renderInfo, *model, at.x, at.y, picked, &t, current, false);
    if (!picked)
        return 0;
    AttachRefusal refused = AttachRefusal::kNone;
    const int attached = AttachPoint(
        *model, current, picked, t,
        [&] {
            endDrag();
            document->ModelChanged(1);
        },
        &refused);
    if (attached) {
        // A failure without a stated refusal writes nothing to the status bar.
        RedrawViewsOfObject(model);
    } else if (refused != AttachRefusal::kNone) {
        // The text stays in the status bar until something else writes there.
        StatusMessage status(AttachRefusalText(refused));
        status.SetSavedText(AttachRefusalText(refused));
    }
    return attached;
}

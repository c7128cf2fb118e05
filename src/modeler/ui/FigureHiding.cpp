// The model view's Hide and Hide More, Lasso Mode, and the draw-mode commands that set how a
// bone's segment shows (bound box, vector, curved, wireframe, shading, invisible), each with its
// update; with Shift a draw mode reaches the whole bone subtree.
#include "modeler/ui/CFigureView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "model/BoneCache.h"
#include "model/ControlPointHiding.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "modeler/LassoSelection.h"
#include "modeler/ui/CFigureDoc.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

// The codes of BoneCache::SetDisplayFlagsRecursive.
constexpr int kSubtreeInvisible = 4;
// These codes also go through ApplyDrawCode for a single bone, where they share one switch with
// the kDrawMode values and so must differ from them.
constexpr int kSubtreeToggleShading = 5;
constexpr int kSubtreeToggleWireframe = 6;
// Patch display modes of SegmentCache::SetPatchDrawMode.
constexpr int kPatchModeShaded = 5;
constexpr int kPatchModeNotShaded = 7;

// Walks the whole list, and a missing project or group counts as 0 points.
int GroupPointCount() {
    Project* project = GetCurrentProject();
    GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    int count = 0;
    for (ListNode* node = group ? group->controlPoints : nullptr; node; node = node->next)
        ++count;
    return count;
}

// A bone that isn't a segment has no patches, so for it this does nothing.
void SetPatchModeOf(BoneCache& target, int mode) {
    if (SegmentCache* segment = target.AsSegmentCache())
        segment->SetPatchDrawMode(mode);
}

// One bone's display word as the draw-mode command `code` sets it, without Shift.
void ApplyDrawCode(BoneCache& target, int code) {
    switch (code) {
    case kDrawModeVector:
    case kDrawModeBound:
    case kDrawModeCurved:
        // For these three modes the command's code is itself both the bone's draw mode and the
        // patch mode, with no translation between them.
        target.SetDrawMode(code);
        SetPatchModeOf(target, code);
        break;
    case kSubtreeInvisible:
        // Both flags are cleared, not saved: a shading toggle after this starts from clear and
        // turns shading on.
        target.boneFlags &= ~(kBoneWireframe | kBoneShaded);
        SetPatchModeOf(target, kPatchModeNotShaded);
        break;
    case kSubtreeToggleShading:
        // The flag is flipped first and the patch mode read from its new value: a clear flag
        // becomes set and gives mode 5, a set one becomes clear and gives mode 7.
        target.boneFlags ^= kBoneShaded;
        SetPatchModeOf(target,
                       (target.boneFlags & kBoneShaded) ? kPatchModeShaded : kPatchModeNotShaded);
        break;
    case kSubtreeToggleWireframe:
        // Wireframe lives in the bone flag alone here; the patch mode stays as it was.
        target.boneFlags ^= kBoneWireframe;
        break;
    default:
        break;
    }
}

} // namespace

void CFigureView::AddHidingCommands() {
    const auto hidingOn = [this] {
        FigureCache* model = GetFigureDocument() ? GetFigureDocument()->GetModel() : nullptr;
        return model && (model->modelFlags & kModelPointsHidden);
    };
    const auto editsPoints = [this] {
        return IsInViewMode(kViewModeModeling) || IsInViewMode(kViewModeMuscle);
    };
    OnCommand(kCommandHide, [this] { OnHide(); });
    // The update handlers outlive this method, so they take the local helper lambdas by value; a
    // capture by reference would dangle once the method returns.
    OnUpdate(kCommandHide, [=](CommandUpdate& update) {
        update.SetCheck(hidingOn());
        // While points are hidden the command stays enabled with nothing selected, because it then
        // shows them all again. With hiding off it needs two selected points.
        update.Enable(editsPoints() && (hidingOn() || GroupPointCount() >= 2));
    });
    OnCommand(kCommandHideMore, [this] { OnHideMore(); });
    OnUpdate(kCommandHideMore, [=](CommandUpdate& update) {
        update.SetCheck(hidingOn());
        // Hide More only narrows a hiding that is already on, and again needs two selected points
        // to keep.
        update.Enable(editsPoints() && hidingOn() && GroupPointCount() >= 2);
    });
    OnCommand(kCommandLassoMode, [this] { OnLassoMode(); });
    OnUpdate(kCommandLassoMode, [=, this](CommandUpdate& update) {
        update.SetCheck(GetApp().CommandMode.IsMode(kCommandModeLasso));
        // When points are edited the lasso needs splines to enclose; in bones mode it needs a
        // manipulated segment, the one that LassoSelect assigns the enclosed points to.
        if (editsPoints()) {
            FigureCache* model = GetFigureDocument() ? GetFigureDocument()->GetModel() : nullptr;
            update.Enable(model && model->splines);
        } else {
            update.Enable(IsInViewMode(kViewModeBones) && GetManipulatedSegment());
        }
    });
    // The table pairs each command with its display code. The handler copies the code in its
    // capture, so it keeps its own value after the loop variable is gone.
    for (const auto& [command, code] : {std::pair{kCommandBoundMode, kDrawModeBound},
                                        std::pair{kCommandVectorMode, kDrawModeVector},
                                        std::pair{kCommandCurvedMode, kDrawModeCurved},
                                        std::pair{kCommandToggleWireframe, kSubtreeToggleWireframe},
                                        std::pair{kCommandToggleShading, kSubtreeToggleShading},
                                        std::pair{kCommandInvisibleMode, kSubtreeInvisible}})
        OnCommand(command, [this, code = code] { SetDrawModeOfTarget(code); });
}

void CFigureView::OnHide() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (!model)
        return;
    // Hide is a toggle: with hiding on it shows every point again. Shift skips this branch, so
    // Hide then hides more, as it does when hiding is off.
    if ((model->modelFlags & kModelPointsHidden) && !Host().IsShiftDown()) {
        model->modelFlags &= ~kModelPointsHidden;
        ShowAllControlPoints(model->splines);
        document->RedrawViews();
        return;
    }
    OnHideMore();
}

void CFigureView::OnHideMore() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (!model)
        return;
    model->modelFlags |= kModelPointsHidden;
    Project* project = GetCurrentProject();
    GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    // The group's list names the points to keep, so it is read before the group is deselected
    // below. Without a group the list passed is null.
    HideUnselectedControlPoints(model->splines, group ? group->controlPoints : nullptr);
    if (project)
        project->DeselectCurrentObject(true);
    document->RedrawViews();
}

void CFigureView::OnLassoMode() {
    GetApp().CommandMode.SetMode(kCommandModeLasso);
    SetModeCursor();
    // The old polygon isn't freed here: the flag makes the next LassoClick drop it, choose the pen
    // colour and begin again.
    TheLasso().startsNew = true;
}

// The project's current bone comes first; without one the model's first segment stands in, so a
// draw mode can work with no bone selected. Null means there is no model or it has no segment, and
// callers must test for it.
BoneCache* CFigureView::GetDrawModeTarget() const {
    Project* project = GetCurrentProject();
    if (BoneCache* cache = project ? project->GetCurrentBoneCache() : nullptr)
        return cache;
    FigureCache* model = GetFigureDocument() ? GetFigureDocument()->GetModel() : nullptr;
    return model ? model->FindFirstSegmentCache(nullptr) : nullptr;
}

void CFigureView::SetDrawModeOfTarget(int code) {
    // Shift is read when the command runs, so the same command serves one bone or its subtree.
    if (Host().IsShiftDown()) {
        SetDrawModeOfSubtree(code);
        return;
    }
    BoneCache* target = GetDrawModeTarget();
    if (!target)
        return;
    ApplyDrawCode(*target, code);
    // Marked before the refresh below, which changes no bone data itself and only brings the
    // panel, the shaded flag and the views up to date.
    target->SetModified();
    FinishDrawModeChange(*target, code);
}

void CFigureView::SetDrawModeOfSubtree(int code) {
    BoneCache* target = GetDrawModeTarget();
    if (!target)
        return;
    // The recursive call takes the code as it stands, so the codes used here must keep the meaning
    // that method gives them.
    BoneCache::SetDisplayFlagsRecursive(target, code, false);
    FinishDrawModeChange(*target, code);
}

// The common end of both paths, run after the flags have changed: the panel and the figure's
// shaded flag are derived from them.
void CFigureView::FinishDrawModeChange(BoneCache& target, int code) {
    target.FillPropertyPanel(-1);
    // The figure's shaded flag decides whether its patches are drawn at all, so it is made
    // current before the views draw, not after.
    if (code == kSubtreeToggleShading)
        if (Figure* figure = GetFigure())
            figure->UpdateShadedFlag();
    RedrawViewsOfObject(&target);
}

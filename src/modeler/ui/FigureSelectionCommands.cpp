// The model view's selection commands with their updates: Group Mode, Select All, Deselect All,
// Complement All, Complement Spline, Group Connected, and Next and Previous Object, which step
// through a stack of points or through the bones.
#include "modeler/ui/CFigureView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ModelLists.h"
#include "model/SegmentCache.h"
#include "modeler/ui/CFigureDoc.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"

namespace {

void DeselectAll() {
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
}

// The unselected stacks must be collected while the selection still stands, since deselecting
// would leave nothing to complement. Deselecting before the grouping keeps the old members out,
// because MakeGroupFromCPs adds to a current group. When no stack is unselected the list is empty,
// and the result is no selection.
void ComplementAll(CFigureDoc& document) {
    FigureCache* model = document.GetModel();
    if (!model)
        return;
    ListNode* list = nullptr;
    CollectUnselectedStacks(*model, list);
    DeselectAll();
    document.MakeGroupFromCPs(list);
}

// The visible points of the current point's spline none of whose stack is selected join the
// selection.
void ComplementSpline(CFigureDoc& document) {
    ControlPoint* current = GetCurrentControlPoint();
    FigureCache* model = document.GetModel();
    if (!current || !model)
        return;
    ListNode* list = nullptr;
    // Unlike ComplementAll nothing is deselected first, so the points found are added to the
    // current group and its members stay.
    ComplementSplineSelection(model->splines, current, list);
    document.MakeGroupFromCPs(list);
}

bool HasGroup() {
    Project* project = GetCurrentProject();
    return project && project->GetCurrentGroup();
}

// The bone of the hierarchy after or before the manipulated one becomes current.
void StepBone(CFigureView& view, bool forward) {
    // Without a manipulated bone, or past either end of the hierarchy, nothing is reached and the
    // current bone stays.
    BoneCache* cache = view.GetManipulatedBoneCache();
    Bone* bone = cache ? view.GetManipulatedBone() : nullptr;
    Bone* reached = bone ? (forward ? bone->GetNextObject() : bone->GetPreviousObject()) : nullptr;
    // The choice goes through the tree item of the bone's definition, not through the bone itself.
    if (reached && reached->definition)
        reached->definition->SelectTreeItem();
}

} // namespace

void CFigureView::AddSelectionCommands() {
    // The handlers below keep copies of these helpers, because they run long after this function
    // has returned. The helpers ask the view at each call, so a changed mode or model is seen at
    // the next update.
    const auto editsPoints = [this] {
        return IsInViewMode(kViewModeModeling) || IsInViewMode(kViewModeMuscle);
    };
    const auto modelHasSplines = [this] {
        CFigureDoc* document = GetFigureDocument();
        FigureCache* model = document ? document->GetModel() : nullptr;
        return model && model->splines;
    };
    const auto document = [this]() -> CFigureDoc* { return GetFigureDocument(); };

    OnCommand(kCommandGroupMode, [this] {
        GetApp().CommandMode.SetMode(kCommandModeGroup);
        SetModeCursor();
    });
    OnUpdate(kCommandGroupMode, [=, this](CommandUpdate& update) {
        update.SetCheck(GetApp().CommandMode.IsMode(kCommandModeGroup));
        // The conditions match what a band can work on: SelectInRect needs a model with points to
        // collect, or in bones mode a manipulated segment to give them to.
        if (editsPoints())
            update.Enable(modelHasSplines());
        else
            update.Enable(IsInViewMode(kViewModeBones) && GetManipulatedSegment());
    });

    // Selecting all is the complement of an empty selection, so deselecting first is what makes
    // the two commands differ.
    OnCommand(kCommandSelectAll, [=] {
        DeselectAll();
        if (CFigureDoc* figureDocument = document())
            ComplementAll(*figureDocument);
    });
    OnCommand(kCommandComplementAll, [=] {
        if (CFigureDoc* figureDocument = document())
            ComplementAll(*figureDocument);
    });
    for (int command : {kCommandSelectAll, kCommandComplementAll})
        OnUpdate(command,
                 [=](CommandUpdate& update) { update.Enable(editsPoints() && modelHasSplines()); });

    OnCommand(kCommandDeselectAll, [] { DeselectAll(); });
    OnUpdate(kCommandDeselectAll, [=](CommandUpdate& update) {
        // Deselecting while points are being clicked in would leave the next click no point to
        // extend, since AddControlPoint takes the current point only while there is a current
        // group.
        update.Enable(editsPoints() &&
                      !GetApp().CommandMode.IsMode(kCommandModeClickControlPoints));
    });

    OnCommand(kCommandComplementSpline, [=] {
        if (CFigureDoc* figureDocument = document())
            ComplementSpline(*figureDocument);
    });
    OnUpdate(kCommandComplementSpline,
             [=](CommandUpdate& update) { update.Enable(editsPoints()); });

    OnCommand(kCommandGroupConnected, [this] { OnGroupConnected(); });
    OnUpdate(kCommandGroupConnected, [=, this](CommandUpdate& update) {
        if (editsPoints()) {
            update.Enable(HasGroup());
        } else if (IsInViewMode(kViewModeBones)) {
            CFigureDoc* figureDocument = document();
            FigureCache* model = figureDocument ? figureDocument->GetModel() : nullptr;
            // The bone must own at least one point: OnGroupConnected grows from owned points and
            // would find nowhere to start.
            update.Enable(model && model->currentSegment && model->currentSegment->controlPoints);
        } else {
            update.Enable(false);
        }
    });

    // Both directions are registered by one loop; each handler holds its own copy of the
    // direction, so the loop variable's end does not matter.
    for (bool forward : {true, false}) {
        const int command = forward ? kCommandNextObject : kCommandPreviousObject;
        OnCommand(command, [=, this] {
            if (IsInViewMode(kViewModeModeling)) {
                if (CFigureDoc* figureDocument = document())
                    forward ? figureDocument->SelectNextControlPoint()
                            : figureDocument->SelectPreviousControlPoint();
            } else if (IsInViewMode(kViewModeBones)) {
                StepBone(*this, forward);
            }
        });
        // Modeling needs a current point inside a group, and bones mode needs the bone cache that
        // StepBone starts from. In any other mode the command is disabled, matching the handler,
        // which does nothing there.
        OnUpdate(command, [this](CommandUpdate& update) {
            if (IsInViewMode(kViewModeModeling))
                update.Enable(HasGroup() && GetCurrentControlPoint());
            else
                update.Enable(IsInViewMode(kViewModeBones) && GetManipulatedBoneCache());
        });
    }
}

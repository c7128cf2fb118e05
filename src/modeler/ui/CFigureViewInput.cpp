// The model view's mouse: which tool a press goes to by the command mode and the view mode,
// the moves and releases that follow it, and picking bones.
#include "modeler/ui/CFigureView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/ScriptObject.h"
#include "framework/VirtualKeys.h"
#include "manipulators/BoneCacheManipulator.h"
#include "manipulators/BoneManipulator.h"
#include "manipulators/BonesMode.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "modeler/ui/CFigureDoc.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "render/interactive/BonePick.h"
#include "render/interactive/ImageMapDrawing.h"
#include "render/interactive/SplinePick.h"

namespace {

// The part of a group manipulator's handle that Shift or Ctrl passes over to the point pick.
constexpr int kPassThroughHandlePart = 1;
// The key left of "1", which attaches the dragged point while the left button is held.
constexpr int kVirtualKeyAttach = 0xC0;
// View flags of the model views.
constexpr std::uint32_t kViewEmptyClickKeeps = 0x8;

// The command mode belongs to the application, not to the view, and each handler reads it anew. A
// release is therefore dispatched by the mode in force at that moment, which need not be the one
// its press saw.
int ModelViewCommandMode() {
    return GetApp().CommandMode.GetMode();
}

} // namespace

void CFigureView::BeginPress(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    PrepareFigureForView();
}

// With view flag 0x8 set, the current object stays and the press is only recorded in
// kViewLeftPressMark, which the next left press clears again.
void CFigureView::OnEmptyClick() {
    if (viewFlags & kViewEmptyClickKeeps) {
        viewFlags |= kViewLeftPressMark;
        return;
    }
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
}

void CFigureView::OnLeftButtonDown(int x, int y) {
    // Cleared before the Alt test, so an Alt press also starts afresh: with kViewFitMark gone, the
    // next PickBone begins at the nearest bone instead of behind the last one.
    viewFlags &= ~(kViewLeftPressMark | kViewFitMark);
    // The right-button handler runs BeginPress itself, so nothing is prepared here before handing
    // over.
    if (Host().IsAltDown()) {
        OnRightButtonDown(x, y);
        return;
    }
    BeginPress(x, y);
    switch (ModelViewCommandMode()) {
    // In a view mode other than modeling or bones, an Edit press does nothing here.
    case kCommandModeEdit:
        if (IsInViewMode(kViewModeModeling))
            OnEditModeLeftButtonDown(x, y);
        else if (IsInViewMode(kViewModeBones))
            OnBonesEditLeftButtonDown(x, y);
        break;
    case kCommandModeGroup:
        BeginRubberBand();
        break;
    case kCommandModeAddBone:
        if (Figure* figure = GetFigure(); figure && IsInViewMode(kViewModeBones))
            OnAddBoneLButtonDown(*this, *figure);
        break;
    case kCommandModeAddControlPoint:
        AddModeLButtonDown();
        break;
    case kCommandModeClickControlPoints:
        if (IsInViewMode(kViewModeModeling))
            AddLockClick();
        break;
    case kCommandModeLasso:
        LassoClick();
        break;
    case kCommandModeRender:
    case kCommandModeProgressiveRender:
        // A left click renders the whole client area; a part of it is chosen with the right drag,
        // which ends in EndRenderRegion.
        RenderRegion(0, 0, clientRight, clientBottom);
        break;
    default:
        CVeskView::OnLeftButtonDown(x, y);
        break;
    }
}

// The rotoscope is tried only when view flag 0x8 is clear; a successful rotoscope pick ends the
// press, so the current object is not deselected here.
void CFigureView::OnMissedPick(FigureCache* model, int x, int y) {
    if (!(viewFlags & kViewEmptyClickKeeps) && model && PickRotoscope(*renderInfo, *model, x, y))
        return;
    OnEmptyClick();
}

// The handle under the mouse comes first, then the control points, and only then the rotoscope or
// an empty click. After a successful pick the handles are tested again, so a single press can both
// select a point and start dragging it.
void CFigureView::OnEditModeLeftButtonDown(int x, int y) {
    const std::uint32_t flags = MouseKeyFlags() | kMouseLeftButton;
    HitBox* hit = HitTestManipulators(x, y, 0);
    // Shift and Ctrl change the selection, so with either held a hit on part 1 goes to the point
    // pick. For example, a plain press on part 1 grabs it, Shift on part 1 picks a point, and
    // Shift on another part still grabs the handle.
    const bool passOver =
        hit && hit->part == kPassThroughHandlePart && (flags & (kMouseShift | kMouseControl));
    if (!hit || passOver) {
        // A handle that was passed over is not returned to when no point is found: the press then
        // counts as a miss.
        if (!PickAndDragControlPoint()) {
            OnMissedPick(GetFigureDocument() ? GetFigureDocument()->GetModel() : nullptr, x, y);
            return;
        }
        // The pick made the group's manipulator anew.
        hit = HitTestManipulators(x, y, 1);
        if (!hit)
            return;
    }
    GrabHandle(hit, flags, x, y);
}

// Same order as in modeling mode, with bones in place of points; Shift is taken out beforehand, to
// give a control point to the current bone.
void CFigureView::OnBonesEditLeftButtonDown(int x, int y) {
    const std::uint32_t flags = MouseKeyFlags() | kMouseLeftButton;
    Figure* figure = GetFigure();
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    if (flags & kMouseShift) {
        // The model was read from the figure, so a non-null model also guarantees the figure
        // dereferenced below.
        if (model && renderInfo) {
            ControlPoint* picked = nullptr;
            PickSplineSegment(*renderInfo, *model, float(x), float(y), picked, nullptr, nullptr,
                              false);
            AssignCPToCurrentBone(*this, *figure, picked);
        }
        // A Shift press ends here whether or not a point was found: it grabs no handle and never
        // deselects.
        return;
    }
    HitBox* hit = HitTestManipulators(x, y, 0);
    if (!hit) {
        if (!PickBoneAndSelect(x, y)) {
            OnMissedPick(model, x, y);
            return;
        }
        // Selecting the bone in the tree can change the view's manipulator, so the earlier miss no
        // longer counts and the handles are tested once more.
        hit = HitTestManipulators(x, y, 1);
        if (!hit)
            return;
    }
    GrabHandle(hit, flags, x, y);
}

// True means the move is used up. Adding points and the rubber band do their step but still answer
// false, so OnMouseMove passes the move on to the base view as well.
bool CFigureView::LeftDragStep(int x, int y) {
    const int mode = ModelViewCommandMode();
    const bool editsHere = IsInViewMode(kViewModeModeling) || IsInViewMode(kViewModeBones);
    // Without a grabbed handle, an Edit drag falls through to false and is left to the base view.
    if (mode == kCommandModeEdit && editsHere && GrabbedHandle()) {
        DragGrabbedHandle(MouseKeyFlags() | kMouseLeftButton, x, y, 0);
        return true;
    }
    if (mode == kCommandModeAddControlPoint)
        DragControlPoints();
    if (mode == kCommandModeGroup)
        RubberBandStep();
    if (mode == kCommandModeClickControlPoints) {
        AddLockStep();
        return true;
    }
    return false;
}

void CFigureView::RightDragStep() {
    const int mode = ModelViewCommandMode();
    if (mode == kCommandModeGroup)
        RubberBandStep();
    if (mode == kCommandModeRender || mode == kCommandModeProgressiveRender)
        TrackRenderRegion();
}

void CFigureView::OnMouseMove(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    const int mode = ModelViewCommandMode();
    // The left button is tested first, so a move with both buttons held counts as a left drag.
    if (Host().IsPrimaryButtonDown()) {
        BeginDragStep(x, y);
        if (LeftDragStep(x, y))
            return;
    } else if (Host().IsSecondaryButtonDown()) {
        BeginDragStep(x, y);
        RightDragStep();
    } else if (mode == kCommandModeClickControlPoints) {
        AddLockStep();
        return;
    } else if (mode == kCommandModeLasso) {
        TrackLassoLine();
        return;
    }
    CVeskView::OnMouseMove(x, y);
}

void CFigureView::OnLeftButtonUp(int x, int y) {
    if (Host().IsAltDown()) {
        OnRightButtonUp(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    const int mode = ModelViewCommandMode();
    switch (mode) {
    case kCommandModeEdit:
        if (GrabbedHandle()) {
            // The release point goes through the same step as the moves, before the handle is let
            // go, since LeftDragStep needs it still grabbed.
            StepToRelease(x, y, false, [&] { LeftDragStep(x, y); });
            ReleaseGrabbedHandle(MouseKeyFlags(), x, y);
            return;
        }
        break;
    case kCommandModeGroup:
        StepToRelease(x, y, false, [&] { LeftDragStep(x, y); });
        EndRubberBand();
        break;
    case kCommandModeAddControlPoint:
        StepToRelease(x, y, false, [&] { LeftDragStep(x, y); });
        EndControlPointDrag();
        break;
    case kCommandModeClickControlPoints:
    case kCommandModeLasso:
        break;
    case kCommandModeRender:
    case kCommandModeProgressiveRender:
        // The render modes stay until another mode is chosen.
        return;
    default:
        CVeskView::OnLeftButtonUp(x, y);
        return;
    }
    if (mode == kCommandModeLasso)
        return;
    // Group and Add Mode last for one drag and go back to edit mode here; an Edit release without
    // a handle comes this way too. Add Lock and the lasso are built from many clicks, so a release
    // must not end them.
    if (mode != kCommandModeClickControlPoints)
        OnEditMode();
}

void CFigureView::OnRightButtonDown(int x, int y) {
    BeginPress(x, y);
    // Alt with the left button arrives here with that button down, so Alt has to be ruled out
    // before the press is read as a right click during a left drag. That click attaches the
    // dragged point and starts no right-button tool.
    if (Host().IsPrimaryButtonDown() && !Host().IsAltDown()) {
        viewFlags |= kViewRightWhileLeft;
        const int mode = ModelViewCommandMode();
        if (IsInViewMode(kViewModeModeling) &&
            (mode == kCommandModeEdit || mode == kCommandModeAddControlPoint))
            AttachCurrentPoint();
        return;
    }
    viewFlags &= ~kViewRightWhileLeft;
    switch (ModelViewCommandMode()) {
    case kCommandModeGroup:
        BeginRubberBand();
        break;
    case kCommandModeRender:
    case kCommandModeProgressiveRender:
        BeginRenderRegion();
        break;
    case kCommandModeClickControlPoints:
    case kCommandModeLasso:
        break;
    default:
        CVeskView::OnRightButtonDown(x, y);
        break;
    }
}

void CFigureView::OnRightButtonUp(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    const int mode = ModelViewCommandMode();
    // While the left button is still held, the right release finishes no band or region and is not
    // passed to the base view.
    if (!Host().IsPrimaryButtonDown()) {
        switch (mode) {
        case kCommandModeGroup:
            StepToRelease(x, y, true, [this] { RightDragStep(); });
            EndRubberBand();
            break;
        case kCommandModeClickControlPoints:
            OnEditMode();
            break;
        case kCommandModeRender:
        case kCommandModeProgressiveRender:
            StepToRelease(x, y, true, [this] { RightDragStep(); });
            EndRenderRegion();
            // Returning here skips the change to edit mode below, so further regions can be
            // rendered one after another.
            return;
        case kCommandModeLasso:
            break;
        default:
            CVeskView::OnRightButtonUp(x, y);
            return;
        }
    }
    if (mode != kCommandModeLasso)
        OnEditMode();
}

void CFigureView::OnKeyDown(int key) {
    // Tested before the command keys and in whatever command mode is active; without the left
    // button held, the key goes on to the base view.
    if (key == kVirtualKeyAttach && Host().IsPrimaryButtonDown() && !Host().IsAltDown()) {
        AttachCurrentPoint();
        return;
    }
    const int command = key == kVirtualKeyTab      ? kCommandGroupConnected
                        : key == kVirtualKeyReturn ? kCommandDeselectAll
                        : key == kVirtualKeyDelete ? kCommandDelete
                                                   : 0;
    if (!command) {
        CVeskView::OnKeyDown(key);
        return;
    }
    CommandUpdate update;
    update.id = command;
    // Only an update handler that disables the command stops the key; a command without an update
    // handler is still carried out.
    if (HandleUpdate(update) && !update.enabled)
        return;
    HandleCommand(command);
}

Bone* CFigureView::PickBone(int x, int y) {
    Figure* figure = GetFigure();
    if (!figure || !renderInfo)
        return nullptr;
    float depth = 0;
    // The search writes its result to the local depth, so the stored depth can serve as the limit
    // meanwhile. For example, a pick that stored depth 5 makes the next one, with the mark still
    // set, look behind 5. A miss changes neither the stored pick nor the mark.
    const float* limit = (viewFlags & kViewFitMark) ? &bonePickDepth : nullptr;
    Bone* bone = PickBoneInTree(*renderInfo, figure->FirstChildBone(), x, y, limit, depth);
    if (bone) {
        bonePickX = x;
        bonePickY = y;
        bonePickDepth = depth;
        viewFlags |= kViewFitMark;
    }
    return bone;
}

Bone* CFigureView::PickBoneAndSelect(int x, int y) {
    Bone* bone = PickBone(x, y);
    // A bone without a definition is still returned, so the caller treats the press as a hit
    // although nothing was selected in the tree.
    if (bone && bone->definition)
        bone->definition->SelectTreeItem();
    return bone;
}

Bone* CFigureView::PickSceneBone(int x, int y) {
    CVeskDoc* document = GetVeskDocument();
    if (!document || !document->scene || !renderInfo)
        return nullptr;
    float depth = 0;
    // No limit is passed and the depth is dropped, so repeated calls do not step through to bones
    // behind and the view's stored pick is untouched.
    return PickBoneInScene(*renderInfo, ScriptObject::FirstChildObject(document->scene), x, y,
                           depth);
}

// Without a manipulator both casts give null, so the head needs no test of its own.
Bone* CFigureView::GetManipulatedBone() const {
    Manipulator* head = HeadManipulator();
    if (auto* bones = dynamic_cast<BoneManipulator*>(head))
        return bones->bone;
    if (auto* stored = dynamic_cast<BoneCacheManipulator*>(head))
        return stored->bone;
    return nullptr;
}

BoneCache* CFigureView::GetManipulatedBoneCache() const {
    Bone* bone = GetManipulatedBone();
    // A definition that is not a BoneCache gives null, just as a missing bone does.
    return bone ? dynamic_cast<BoneCache*>(bone->definition) : nullptr;
}

SegmentCache* CFigureView::GetManipulatedSegment() const {
    BoneCache* cache = GetManipulatedBoneCache();
    return cache ? cache->AsSegmentCache() : nullptr;
}

void CFigureView::OnObjectReleased(VeskObject* object) {
    // The null test matters: with no bone being manipulated the right side is null too, and a null
    // object would otherwise match and clear an unrelated manipulator.
    if (object && object == GetManipulatedBoneCache()) {
        SetManipulator(nullptr);
        return;
    }
    CVeskView::OnObjectReleased(object);
}

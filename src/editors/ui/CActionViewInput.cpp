// The action view's mouse: handles, bones, the stride and control points in edit mode, and the
// target of the current constraint picked in the two target-picking modes.
#include "editors/ui/CActionView.h"

#include "animation/ActionCache.h"
#include "animation/ChannelUserLink.h"
#include "animation/PathConstraint.h"
#include "animation/SkeletalChannel.h"
#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "choreography/ChorChannel.h"
#include "choreography/ScriptObject.h"
#include "editors/ui/CActionDoc.h"
#include "manipulators/StrideManipulator.h"
#include "model/Bone.h"
#include "model/BoneTreeMark.h"
#include "model/ControlPoint.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Path.h"
#include "model/PathFigure.h"
#include "model/TargetLifetimes.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/BonePick.h"
#include "render/interactive/ImageMapDrawing.h"
#include "render/interactive/SplinePick.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/Manipulator.h"
#include "shell/core/ViewBroadcasts.h"

#include <utility>

namespace {

// The view is a choreography view: an empty press is left for it to pick a scene object.
constexpr std::uint32_t kViewOfChoreography = 0x8;
// Nearer the viewer is greater; every hit is nearer than this.
constexpr float kFarthestPickDepth = -1e8f;

int ActionCommandMode() {
    return GetApp().CommandMode.GetMode();
}

// The figure the document edits takes the path object for as long as the object lives.
class BorrowedFigure {
public:
    BorrowedFigure(CActionDoc& document, Figure* stand_in)
        : document_(document), kept_(std::exchange(document.figure, stand_in)) {}
    ~BorrowedFigure() { document_.figure = kept_; }
    // A copy would put the kept figure back a second time, at the end of its own life.
    BorrowedFigure(const BorrowedFigure&) = delete;
    BorrowedFigure& operator=(const BorrowedFigure&) = delete;

private:
    CActionDoc& document_;
    Figure* kept_;
};

// A constraint of a choreography object's channel is picked in a choreography's scene only,
// any other in an action's scene only.
bool TargetsThisScene(const VeskObject& constraint, bool sceneOfChoreography) {
    // The two answers must agree: a chor channel's constraint in an action's scene compares true
    // with false and is refused. A constraint with no parent counts as one of an action.
    const VeskObject* owner = constraint.GetParent();
    const bool ofChoreography = owner && owner->GetTypeId() == ChorChannel::kTypeId;
    return ofChoreography == sceneOfChoreography;
}

// The figure that shows the constraint's channel is evaluated again.
void InvalidateConstrainedFigure(VeskObject& constraint) {
    // Only the first user of the channel is invalidated. A parent that is no skeletal channel, or
    // a channel no bone shows, leaves nothing to do.
    auto* channel = dynamic_cast<SkeletalChannel*>(constraint.GetParent());
    if (channel && channel->users && channel->users->bone)
        channel->users->bone->InvalidateFigure();
}

// Callers store the new target and its names before this call. The constraint is renamed and
// marked modified in any case; the figure and its views are refreshed only when there is a target.
void AnnounceTargetChange(Constraint& constraint, Bone* target) {
    constraint.UpdateName();
    constraint.SetModified();
    if (!target)
        return;
    target->InvalidateFigure();
    RedrawViewsOfObject(target);
}

} // namespace

void CActionView::AddInputCommands() {
    OnCommand(kCommandGroupConnected, [this] { OnGroupConnected(); });
    OnUpdate(kCommandGroupConnected, [this](CommandUpdate& update) {
        const CActionDoc* document = GetActionDocument();
        update.Enable(document && document->figure);
    });
}

bool CActionView::ShowsChoreography() const {
    const CActionDoc* document = GetActionDocument();
    const auto* scene = document ? dynamic_cast<const Chor*>(document->scene) : nullptr;
    // A scene that is no choreography, or a choreography without the project flag, answers false,
    // and so does a view with no document.
    return scene && (scene->chorFlags & kChorOfProject);
}

void CActionView::OnLeftButtonDown(int x, int y) {
    // The marks of the last press go before anything else; OnNothingPicked may set the left-press
    // mark again for this one.
    viewFlags &= ~(kViewLeftPressMark | kViewFitMark);
    CActionDoc* document = GetActionDocument();
    if (document && document->figure)
        SetBoneTreeMark(document->figure->FirstChildBone(), ViewMode());
    // Alt turns the press into a right one before any picking. OnRightButtonDown stores the mouse
    // point itself, so nothing is lost by leaving before the lines below.
    if (Host().IsAltDown()) {
        OnRightButtonDown(x, y);
        return;
    }
    // Stored before the dispatch because PickControlPoint reads these members and takes no point
    // of its own.
    lastMouseX = x;
    lastMouseY = y;
    switch (ActionCommandMode()) {
    case kCommandModeEdit:
        if (ViewMode() == kViewModeSkeletal)
            OnSkeletalEditPress(x, y);
        else if (ViewMode() == kViewModeMuscle)
            OnMuscleEditPress(x, y);
        break;
    case kCommandModePickTarget:
        PickConstraintTarget(x, y);
        break;
    case kCommandModePickPath:
        PickConstraintPath(x, y);
        break;
    default:
        CFigureView::OnLeftButtonDown(x, y);
        break;
    }
}

void CActionView::OnSkeletalEditPress(int x, int y) {
    PrepareFigureForView();
    // Handles are tried before bones, so a handle lying over a bone is grabbed instead of
    // selecting that bone. Only when no handle is hit are the bone, the stride and the empty press
    // tried, in that order.
    HitBox* hit = HitTestManipulators(x, y, 0);
    if (!hit) {
        Bone* bone = PickBone(x, y);
        if (!bone) {
            // A picked stride made its manipulator through the selection; nothing is grabbed.
            if (ActionCache* stride = PickStride(*this, x, y))
                SelectStride(*stride);
            else
                OnNothingPicked(x, y);
            return;
        }
        bone->Select();
        // The bone's selection made its manipulator.
        hit = HitTestManipulators(x, y, 1);
        // The bone stays selected even when its manipulator has no handle under the mouse; there
        // is just nothing to drag.
        if (!hit)
            return;
    }
    GrabHandle(hit, MouseKeyFlags() | kMouseLeftButton, x, y);
}

void CActionView::OnMuscleEditPress(int x, int y) {
    HitBox* hit = HitTestManipulators(x, y, 0);
    // With Shift or Ctrl a handle under the mouse does not stop the pick, so that a press on it
    // can still extend the group. After a successful pick the handles are tested again, since the
    // earlier hit may belong to a manipulator the new selection has replaced.
    if (!hit || Host().IsShiftDown() || Host().IsControlDown()) {
        if (!PickControlPoint()) {
            OnNothingPicked(x, y);
            return;
        }
        hit = HitTestManipulators(x, y, 1);
        if (!hit)
            return;
    }
    GrabHandle(hit, MouseKeyFlags() | kMouseLeftButton, x, y);
}

void CActionView::OnNothingPicked(int x, int y) {
    CActionDoc* document = GetActionDocument();
    ActionCache* cache = document ? document->GetActionCache() : nullptr;
    // The rotoscope is tried only outside a choreography view. One that is hit ends the press
    // here, before the deselection below.
    if (!(viewFlags & kViewOfChoreography) && cache && renderInfo &&
        PickRotoscope(*renderInfo, *cache, x, y))
        return;
    if (viewFlags & kViewOfChoreography) {
        // In a choreography view the selection is left as it is; the mark records that the press
        // found nothing here.
        viewFlags |= kViewLeftPressMark;
        return;
    }
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
}

Bone* CActionView::PickBoneOrStride(int x, int y) {
    // A bone wins over the stride. A picked stride is selected but still answers null, so to the
    // caller it looks the same as empty space.
    if (Bone* bone = PickBone(x, y)) {
        bone->Select();
        return bone;
    }
    if (ActionCache* stride = PickStride(*this, x, y))
        SelectStride(*stride);
    return nullptr;
}

void CActionView::SelectStride(ActionCache& cache) {
    // The head manipulator shows whether the tree's selection reached this view: when it is
    // already the stride's, OnObjectSelected is not called a second time.
    cache.SelectTreeItem();
    // An action that was current already hears no new selection from the tree.
    if (!dynamic_cast<StrideManipulator*>(HeadManipulator()))
        OnObjectSelected(&cache);
}

void CActionView::OnGroupConnected() {
    PrepareFigureForView();
    // The point comes from the last bone pick, not from the current mouse position, so repeated
    // presses of the key ask about the same spot.
    if (Bone* bone = PickBone(bonePickX, bonePickY))
        bone->Select();
}

bool CActionView::PickControlPoint() {
    CActionDoc* document = GetActionDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    Project* project = GetCurrentProject();
    if (!model || !model->splines || !renderInfo || !project)
        return false;
    // Both values are read before the selection changes below, since deselecting or grouping could
    // alter them. Without a group there is no remembered point, so with Shift any picked point
    // counts as a different one.
    const bool hadGroup = project->GetCurrentGroup() != nullptr;
    ControlPoint* remembered = hadGroup ? GetCurrentControlPoint() : nullptr;
    const bool shift = Host().IsShiftDown();
    // Shift or Ctrl groups the current spline before the pick; a plain press clears the selection
    // first.
    if (shift || Host().IsControlDown())
        document->GroupCurrentSpline(true);
    else
        project->DeselectCurrentObject(false);
    if (document->figure)
        SetBoneTreeMark(document->figure->FirstChildBone(), ViewMode());
    // The figure is prepared before the pick, which tests the model's splines through this view's
    // render context.
    PrepareFigureForView();
    ControlPoint* picked = nullptr;
    PickSplineSegment(*renderInfo, *model, float(lastMouseX), float(lastMouseY), picked, nullptr,
                      nullptr, false);
    // A miss does not bring back the selection changed above; it only fills the property panel
    // again from whatever object is current now.
    if (!picked) {
        if (VeskObject* current = project->GetCurrentObject())
            current->FillPropertyPanel(-1);
        return false;
    }
    document->SetCurrentControlPoint(picked, -1);
    // Ctrl alone does not come here. With Shift, a point other than the remembered one has its
    // spline grouped too: the argument is false when a group existed before the press and true
    // when none did. Picking the remembered point again skips this step.
    if (shift && picked != remembered)
        document->GroupCurrentSpline(!hadGroup);
    return true;
}

void CActionView::DragHandleStep(int x, int y) {
    DragGrabbedHandle(MouseKeyFlags() | kMouseLeftButton, x, y, ShowsChoreography() ? 1 : 0);
}

void CActionView::OnMouseMove(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    if (Host().IsPrimaryButtonDown()) {
        // The drag step is begun for either button, but only a handle grabbed in edit mode keeps
        // the move to itself. Every other move goes on to the model view.
        BeginDragStep(x, y);
        if (ActionCommandMode() == kCommandModeEdit && GrabbedHandle()) {
            DragHandleStep(x, y);
            return;
        }
    } else if (Host().IsSecondaryButtonDown()) {
        BeginDragStep(x, y);
    }
    CFigureView::OnMouseMove(x, y);
}

void CActionView::OnLeftButtonUp(int x, int y) {
    if (Host().IsAltDown()) {
        OnAltButtonUp(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    // In edit mode the release stays here, with or without a grabbed handle; the model view hears
    // only the releases of the other modes.
    if (ActionCommandMode() != kCommandModeEdit) {
        CFigureView::OnLeftButtonUp(x, y);
        return;
    }
    // The button's capture is the toolkit's and ends with the release.
    if (GrabbedHandle()) {
        // The drag is brought up to the release point while the handle is still grabbed, because
        // the step works on the grabbed handle; only then is it let go.
        StepToRelease(x, y, false, [&] { DragHandleStep(x, y); });
        ReleaseGrabbedHandle(MouseKeyFlags(), x, y);
    }
}

void CActionView::OnRightButtonDown(int x, int y) {
    viewFlags &= ~kViewFitMark;
    // An Alt press arrives here with the left button down, as it stands for the right one, so it
    // must not count as a right press made during a left one.
    if (Host().IsPrimaryButtonDown() && !Host().IsAltDown())
        viewFlags |= kViewRightWhileLeft;
    else
        viewFlags &= ~kViewRightWhileLeft;
    CActionDoc* document = GetActionDocument();
    if (document && document->figure)
        SetBoneTreeMark(document->figure->FirstChildBone(), ViewMode());
    lastMouseX = x;
    lastMouseY = y;
    // The handle and bone menus belong to skeletal edit mode; any other mode or view mode leaves
    // the press to the model view.
    if (ActionCommandMode() != kCommandModeEdit || ViewMode() != kViewModeSkeletal) {
        CFigureView::OnRightButtonDown(x, y);
        return;
    }
    auto* desktop = dynamic_cast<DesktopHost*>(&Host());
    // Stays 0 when the host is no desktop host or the view has no widget yet.
    const HostWindow window = desktop && GetWidget() ? desktop->WindowHandle(GetWidget()) : 0;
    if (HitBox* handle = HitTestManipulators(x, y, 0)) {
        // A handle that is hit ends the press even when its manipulator has no object and so no
        // menu is shown.
        if (VeskObject* edited = handle->owner ? handle->owner->object : nullptr)
            edited->ShowContextMenu(window, x, y);
        return;
    }
    PrepareFigureForView();
    // A picked stride answers null here, so the action is selected and the view's own menu opens.
    // A picked bone without a channel opens no menu at all.
    if (Bone* bone = PickBoneOrStride(x, y)) {
        if (bone->channel)
            bone->channel->ShowContextMenu(window, x, y);
        return;
    }
    // Empty space keeps the view's own menu.
    CFigureView::OnRightButtonDown(x, y);
}

void CActionView::OnAltButtonUp(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    // Which way the release goes depends on the left button: still held, it calls OnEditMode;
    // already up, it counts as a right release.
    if (Host().IsPrimaryButtonDown()) {
        OnEditMode();
        return;
    }
    CFigureView::OnRightButtonUp(x, y);
}

void CActionView::PickConstraintTarget(int x, int y) {
    Project* project = GetCurrentProject();
    auto* constraint =
        project ? dynamic_cast<OneTargetConstraint*>(project->GetCurrentOneTargetConstraint())
                : nullptr;
    CActionDoc* document = GetActionDocument();
    const bool choreography = ShowsChoreography();
    // The current constraint belongs to the project, not to this window, so it may sit in another
    // action. It is changed only when its kind fits this scene and the document can find it.
    if (!constraint || !document || !TargetsThisScene(*constraint, choreography) ||
        !document->FindObject(constraint))
        return;
    PrepareFigureForView();
    Bone* bone = PickSceneBone(x, y);
    // Off every bone's joints and line, the model's surface stands for the bone whose points
    // make it: a model whose bones show no line there, one of no length, is still a target.
    if (!bone) {
        // The box pick runs over the objects of the scene, starting with its first; the depth it
        // reports is not used.
        float depth = 0;
        bone = PickBoneBoxInScene(*renderInfo, ScriptObject::FirstChildObject(document->scene), x,
                                  y, depth);
    }
    // The pointer and the deletion count are stored together, so the count tells as of which
    // moment the pointer was found. A miss stores a null object and leaves both names untouched.
    ConstraintTarget& target = constraint->target;
    target.object = bone;
    target.foundAtDeletion = TargetDeletionCount();
    if (!bone)
        return;
    target.boneName = bone->GetName();
    // In a choreography a bone's name alone does not say which object is meant, so the owner's
    // name goes with it; a bone without an owner gives its own name. In an action the target is in
    // the action's own figure and kThisObject stands for it.
    if (choreography) {
        target.objectName = bone->owner ? bone->owner->GetName() : bone->GetName();
        InvalidateConstrainedFigure(*constraint);
    } else {
        target.objectName = String(kThisObject);
    }
    AnnounceTargetChange(*constraint, bone);
}

void CActionView::PickConstraintPath(int x, int y) {
    Project* project = GetCurrentProject();
    auto* constraint =
        project ? dynamic_cast<PathConstraint*>(project->GetCurrentPathConstraint()) : nullptr;
    CActionDoc* document = GetActionDocument();
    const bool choreography = ShowsChoreography();
    // The same three conditions as for a bone target: a current constraint of the right kind, a
    // scene that fits it, and a document that finds it.
    if (!constraint || !document || !TargetsThisScene(*constraint, choreography) ||
        !document->FindObject(constraint))
        return;
    PathFigure* pathObject = nullptr;
    Path* path = PickPathSpline(x, y, pathObject);
    // Written even when nothing was picked: the path is then null, while the names keep their
    // values and nothing is redrawn.
    constraint->path = path;
    constraint->foundAtDeletion = TargetDeletionCount();
    if (!path || !pathObject)
        return;
    constraint->pathName = path->GetName();
    if (choreography) {
        constraint->objectName = pathObject->GetName();
        InvalidateConstrainedFigure(*constraint);
    } else {
        constraint->objectName = String(kThisObject);
    }
    AnnounceTargetChange(*constraint, pathObject);
}

Path* CActionView::PickPathSpline(int x, int y, PathFigure*& pathObject) {
    // Cleared before the first return, so that a null answer always comes with a null object.
    pathObject = nullptr;
    CActionDoc* document = GetActionDocument();
    if (!document || !document->scene || !renderInfo)
        return nullptr;
    Path* best = nullptr;
    // A greater z is nearer, so hits at -500, -200 and -300 leave the one at -200. The comparison
    // is strict: of two equal depths the first found stays.
    float bestDepth = kFarthestPickDepth;
    for (ScriptObject* object = ScriptObject::FirstChildObject(document->scene); object;
         object = ScriptObject::NextSiblingObject(object)) {
        auto* candidate = dynamic_cast<PathFigure*>(object);
        FigureCache* model = candidate ? candidate->GetModel() : nullptr;
        if (!model)
            continue;
        // Preparing the figure works on the document's figure, so each path object takes that
        // place for its own pass and the real figure returns before the next.
        BorrowedFigure borrowed(*document, candidate);
        PrepareFigureForView();
        for (VeskObject* path = model->firstPath; path; path = path->GetNextSibling()) {
            // This check is what makes the static_cast to Path below valid, as the siblings can be
            // of other types.
            if (path->GetTypeId() != kTypePath)
                continue;
            ControlPoint* picked = nullptr;
            PickSplineSegment(*renderInfo, *model, float(x), float(y), picked, nullptr, nullptr,
                              false);
            const Vec3* screen = picked ? picked->GetScreenPosition(*renderInfo) : nullptr;
            if (screen && screen->z > bestDepth) {
                bestDepth = screen->z;
                best = static_cast<Path*>(path);
                pathObject = candidate;
            }
        }
    }
    // The last preparation may have been for a path object. With the document's own figure back in
    // place, it is prepared again so that later picks and drawing do not work from the borrowed
    // one.
    PrepareFigureForView();
    return best;
}

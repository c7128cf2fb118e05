// The choreography view's mouse: whole placed objects picked, grabbed and dragged in Directing
// mode, new paths started in its Add mode, and the presses of the other modes passed to the
// model and action views, with a placed object picked where those find nothing.
#include "editors/ui/CChorView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "editors/ui/CChorDoc.h"
#include "manipulators/SobManipulator.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/PathFigure.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ImageMapDrawing.h"
#include "render/interactive/SplinePick.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/Manipulator.h"

#include <utility>

namespace {

// Nearer the viewer is greater; every hit is nearer than this.
constexpr float kFarthestSceneDepth = -1e8f;

// This mode belongs to the application, whereas Mode() belongs to the view. The mouse handlers
// route a press by the two together.
int ChorCommandMode() {
    return GetApp().CommandMode.GetMode();
}

// The range test relies on the mode constants being consecutive, with Modeling the lowest and
// Directing the highest.
bool IsChorViewMode(int mode) {
    return mode >= kViewModeModeling && mode <= kViewModeDirecting;
}

// The document's figure is the path object for as long as the swap lives, so that the path's
// points are evaluated for the view.
class ChorPickFigureSwap {
public:
    ChorPickFigureSwap(CChorDoc& document, Figure* standIn)
        : document_(document), kept_(std::exchange(document.figure, standIn)) {}
    ~ChorPickFigureSwap() { document_.figure = kept_; }
    ChorPickFigureSwap(const ChorPickFigureSwap&) = delete;
    ChorPickFigureSwap& operator=(const ChorPickFigureSwap&) = delete;

private:
    CChorDoc& document_;
    Figure* kept_;
};

// Gives 0 when the host is not the desktop one or the view has no widget.
HostWindow ChorMenuWindow(QWidget* widget) {
    auto* desktop = dynamic_cast<DesktopHost*>(&Host());
    return desktop && widget ? desktop->WindowHandle(widget) : 0;
}

} // namespace

void CChorView::AddChorInputCommands() {
    OnCommand(kCommandGroupConnected, [this] { OnChorGroupConnected(); });
    OnUpdate(kCommandGroupConnected,
             [this](CommandUpdate& update) { update.Enable(GetChor() != nullptr); });
}

void CChorView::OnChorGroupConnected() {
    const int mode = Mode();
    if (mode == kViewModeModeling || mode == kViewModeBones || mode == kViewModeMuscle) {
        CFigureView::OnGroupConnected();
        return;
    }
    // The position of the last pick is used again. While its mark is still set this reaches the
    // object behind; once a press has cleared the mark, the search starts from the front.
    PickSceneObject(bonePickX, bonePickY);
}

// Tests the placed objects in turn and keeps the hit of greatest depth. For hits at -50, -20 and
// -80 on objects with boxes, the first call picks -20. Repeated with the mark kept, it accepts
// only depths below -20 and picks -50, then -80, then returns null.
ScriptObject* CChorView::PickSceneObject(int x, int y) {
    Chor* chor = GetChor();
    CChorDoc* document = GetChorDocument();
    if (!chor || !document || !renderInfo)
        return nullptr;
    const bool behindLastPick = (viewFlags & kViewFitMark) != 0;
    ScriptObject* best = nullptr;
    float bestDepth = kFarthestSceneDepth;
    for (ScriptObject* object = ScriptObject::FirstChildObject(chor); object;
         object = ScriptObject::NextSiblingObject(object)) {
        if (object->GetTypeId() == kTypePathFigure) {
            auto* path = static_cast<PathFigure*>(object);
            // The swap lives for this pass of the loop only, so the document has its own figure
            // back before the next object is tested.
            ChorPickFigureSwap swap(*document, path);
            PrepareFigureForView();
            ControlPoint* picked = nullptr;
            PickSplineSegment(*renderInfo, path->EmbeddedModel(), float(x), float(y), picked,
                              nullptr, nullptr, false);
            // A path is hit along its spline instead of by a box, so its depth is that of the
            // picked control point on the screen.
            const Vec3* screen = picked ? picked->GetScreenPosition(*renderInfo) : nullptr;
            if (screen && screen->z > bestDepth) {
                bestDepth = screen->z;
                best = object;
            }
            continue;
        }
        if (object == static_cast<ScriptObject*>(renderInfo->camera) ||
            object == static_cast<ScriptObject*>(renderInfo->light))
            continue;
        // A placed model's box follows its pose; the drawing matrix is the view's own again
        // after the test.
        object->UpdateDefinition();
        const Matrix34* drawing = renderInfo->viewTransform;
        float depth = 0;
        const bool hit = HitTestBoneBounds(*object, *renderInfo, x, y, depth);
        renderInfo->viewTransform = drawing;
        // Both comparisons are strict: of two hits at equal depth the earlier in the list stays,
        // and the last picked object cannot be found again at its own depth.
        if (hit && depth > bestDepth && (!behindLastPick || depth < bonePickDepth)) {
            bestDepth = depth;
            best = object;
        }
    }
    // The swaps are over, so this prepares the view for the document's own figure again; it is
    // needed even when nothing was hit.
    PrepareFigureForView();
    if (!best)
        return nullptr;
    best->SelectTreeItem();
    // Position, depth and mark are stored only after a hit, so a miss leaves the previous pick in
    // force.
    bonePickX = x;
    bonePickY = y;
    bonePickDepth = bestDepth;
    viewFlags |= kViewFitMark;
    return best;
}

bool CChorView::PickRotoscopeOrDeselect(int x, int y) {
    // A picked rotoscope leaves the current selection alone; only a complete miss deselects.
    if (Chor* chor = GetChor(); chor && renderInfo && PickRotoscope(*renderInfo, *chor, x, y))
        return true;
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
    return false;
}

void CChorView::OnLeftButtonDown(int x, int y) {
    // Both marks must be down before the press is passed on. The base views raise the press mark
    // to say they found nothing, and a pick mark left standing would make a fresh click search
    // behind the last object.
    viewFlags &= ~(kViewLeftPressMark | kViewFitMark);
    if (Host().IsAltDown()) {
        OnRightButtonDown(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    // A constraint's target is picked in the scene whatever the view shows it in: after a path
    // is drawn the view stays in Modeling mode, and the path is what is picked next.
    if (ChorCommandMode() == kCommandModePickTarget || ChorCommandMode() == kCommandModePickPath) {
        CActionView::OnLeftButtonDown(x, y);
        return;
    }
    switch (Mode()) {
    case kViewModeModeling:
    case kViewModeBones:
        CFigureView::OnLeftButtonDown(x, y);
        // The mark was cleared above, so if it is set now the model view has just found nothing
        // under the point.
        if (viewFlags & kViewLeftPressMark)
            PickPassedOnPress(x, y);
        return;
    case kViewModeMuscle:
    case kViewModeSkeletal:
        CActionView::OnLeftButtonDown(x, y);
        if (viewFlags & kViewLeftPressMark)
            PickPassedOnPress(x, y);
        return;
    case kViewModeDirecting:
        // Edit and path creation are handled here; any other command mode goes to the action view.
        if (ChorCommandMode() == kCommandModeEdit)
            OnDirectingEditPress(x, y);
        else if (ChorCommandMode() == kCommandModeCreatePath)
            AddPathAt(x, y);
        else
            CActionView::OnLeftButtonDown(x, y);
        return;
    default:
        return;
    }
}

void CChorView::PickPassedOnPress(int x, int y) {
    if (!PickSceneObject(x, y)) {
        PickRotoscopeOrDeselect(x, y);
        return;
    }
    // The pick may have given the object a manipulator under the pointer. Grabbing its handle at
    // once lets a single press both select and start a drag.
    if (HitBox* hit = HitTestManipulators(x, y, 1))
        GrabHandle(hit, MouseKeyFlags() | kMouseLeftButton, x, y);
}

void CChorView::OnDirectingEditPress(int x, int y) {
    // Handles are tried before objects, so a handle drawn over another object can still be taken
    // without changing the selection.
    HitBox* hit = HitTestManipulators(x, y, 0);
    if (!hit) {
        if (!PickSceneObject(x, y)) {
            if (PickRotoscopeOrDeselect(x, y))
                return;
            // The figure is cleared only when neither an object nor a rotoscope was hit.
            if (CChorDoc* document = GetChorDocument())
                document->figure = nullptr;
            return;
        }
        // The pick's selection made the object's manipulator.
        hit = HitTestManipulators(x, y, 1);
        if (!hit)
            return;
    }
    GrabHandle(hit, MouseKeyFlags() | kMouseLeftButton, x, y);
}

void CChorView::AddPathAt(int x, int y) {
    Chor* chor = GetChor();
    CChorDoc* document = GetChorDocument();
    if (!chor || !document || !renderInfo)
        return;
    // This has to be read before the path is made and the scene marked modified, or EndPathDrawing
    // could not tell whether the scene was unmodified before.
    sceneModifiedBeforePath_ = chor->IsModified();
    PathFigure* path = PathFigure::CreateInChoreography(chor);
    if (!path)
        return;
    drawnPath_ = path;
    chor->SetModified();
    // The path object gets its place in the scene before the press below gives it points.
    PlaceAtDropPoint(path, x, y);
    // The model view works on the document's figure, so the new path must be that figure before
    // the press is handed over.
    document->figure = path;
    // The view stays in Modeling mode after this, which is why the release arrives in the Modeling
    // branch of OnLeftButtonUp and ends the drawing there.
    OnModelingMode();
    GetApp().CommandMode.SetMode(kCommandModeAddControlPoint);
    SetModeCursor();
    CFigureView::OnLeftButtonDown(x, y);
    // Binding comes last because the path's first spline results from the press just passed on.
    path->BindPathToFirstSpline();
}

void CChorView::EndPathDrawing() {
    // The member is emptied before anything else, so however this returns, a later release does
    // not end the same path twice.
    PathFigure* path = std::exchange(drawnPath_, nullptr);
    Chor* chor = GetChor();
    CChorDoc* document = GetChorDocument();
    if (!path || !chor || !document || path->GetParent() != chor)
        return;
    const ListNode* spline = path->EmbeddedModel().splines;
    ControlPoint* first = spline ? spline->item : nullptr;
    // Every point is compared with the first. Two points both at (0, 0, 0) leave this false and
    // the path is removed; one point elsewhere is enough to keep it.
    bool drawn = false;
    ForEachSplinePoint(first, [&](ControlPoint* point) {
        drawn = drawn || !point->position.Equals(first->position);
    });
    if (drawn)
        return;
    // The selection and the document's figure let go of the path before it is deleted, so neither
    // is left pointing at freed memory.
    if (Project* project = GetCurrentProject())
        project->DeselectCurrentObject(true);
    if (document->figure == path)
        document->figure = nullptr;
    delete path;
    // The modified mark is taken back only if the scene had none before the path; earlier changes
    // keep theirs.
    if (!sceneModifiedBeforePath_)
        chor->ClearModified();
    // AddPathAt changed both the view mode and the command mode, so both are set back.
    OnDirectingMode();
    ReturnToEditMode();
    document->RedrawViews();
}

void CChorView::OnMouseMove(int x, int y) {
    switch (Mode()) {
    case kViewModeModeling:
    case kViewModeBones:
        CFigureView::OnMouseMove(x, y);
        return;
    case kViewModeDirecting:
        if (Host().IsPrimaryButtonDown()) {
            lastMouseX = x;
            lastMouseY = y;
            // Each move with the button held is announced as a drag step before a handle is moved;
            // without a grabbed handle the move goes on to the action view.
            BeginDragStep(x, y);
            if (ChorCommandMode() == kCommandModeEdit && GrabbedHandle()) {
                DragGrabbedHandle(MouseKeyFlags() | kMouseLeftButton, x, y, 1);
                return;
            }
        }
        CActionView::OnMouseMove(x, y);
        return;
    case kViewModeMuscle:
    case kViewModeSkeletal:
        CActionView::OnMouseMove(x, y);
        return;
    default:
        return;
    }
}

void CChorView::OnLeftButtonUp(int x, int y) {
    // Alt is looked at again on release, so it is its state now, not at the press, that chooses
    // the path.
    if (Host().IsAltDown()) {
        OnAltButtonUp(x, y);
        return;
    }
    lastMouseX = x;
    lastMouseY = y;
    const int mode = Mode();
    if (!IsChorViewMode(mode)) {
        OnEditMode();
        return;
    }
    // The same test stands ahead of the mode in OnLeftButtonDown, so press and release of a target
    // pick both reach the action view.
    if (ChorCommandMode() == kCommandModePickTarget || ChorCommandMode() == kCommandModePickPath) {
        CActionView::OnLeftButtonUp(x, y);
        return;
    }
    if (mode == kViewModeModeling || mode == kViewModeBones) {
        CFigureView::OnLeftButtonUp(x, y);
        // Set only between AddPathAt and its release, so ordinary modeling releases pass by. The
        // model view handles the release first, so the points compared are the final ones.
        if (drawnPath_)
            EndPathDrawing();
        return;
    }
    if (mode == kViewModeDirecting && ChorCommandMode() == kCommandModeEdit && GrabbedHandle()) {
        // The handle is brought to the release point before it is let go; otherwise it could stop
        // at the last reported move.
        StepToRelease(x, y, false,
                      [&] { DragGrabbedHandle(MouseKeyFlags() | kMouseLeftButton, x, y, 1); });
        ReleaseGrabbedHandle(MouseKeyFlags(), x, y);
        return;
    }
    CActionView::OnLeftButtonUp(x, y);
}

void CChorView::OnRightButtonDown(int x, int y) {
    const int mode = Mode();
    if (!IsChorViewMode(mode))
        return;
    if (mode == kViewModeModeling || mode == kViewModeBones) {
        CFigureView::OnRightButtonDown(x, y);
        return;
    }
    if (mode == kViewModeDirecting && ChorCommandMode() == kCommandModeEdit) {
        lastMouseX = x;
        lastMouseY = y;
        const HostWindow window = ChorMenuWindow(GetWidget());
        // A handle takes precedence over the object under it. A handle without an edited object
        // opens no menu here and falls to the action view, with no scene pick.
        if (HitBox* handle = HitTestManipulators(x, y, 0)) {
            if (VeskObject* edited = handle->owner ? handle->owner->object : nullptr) {
                edited->ShowContextMenu(window, x, y);
                return;
            }
        } else if (ScriptObject* picked = PickSceneObject(x, y)) {
            picked->ShowContextMenu(window, x, y);
            return;
        }
    }
    CActionView::OnRightButtonDown(x, y);
}

void CChorView::OnAltButtonUp(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    // While the primary button is still down no release is passed on, and only the return to edit
    // mode below takes place.
    if (!Host().IsPrimaryButtonDown()) {
        const int mode = Mode();
        if (mode == kViewModeModeling || mode == kViewModeBones) {
            CFigureView::OnRightButtonUp(x, y);
        } else if (mode == kViewModeDirecting) {
            CActionView::OnAltButtonUp(x, y);
            // Directing mode leaves here, so the return to edit mode below serves the other modes.
            return;
        } else if (mode == kViewModeMuscle || mode == kViewModeSkeletal) {
            CActionView::OnAltButtonUp(x, y);
        }
    }
    ReturnToEditMode();
}

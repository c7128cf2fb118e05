// The model view: creation, resize, drawing, fitting, the current manipulator and the mouse
// press of the add-bone mode.
#include "modeler/ui/CFigureView.h"

#include "app/CommandModeContainer.h"
#include "app/VeskApp.h"
#include "framework/ViewWindow.h"
#include "manipulators/BonesMode.h"
#include "model/BoneCache.h"
#include "model/BoneTreeMark.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/FigureRefresh.h"
#include "modeler/ui/GroupManipulator.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/interactive/ModelContentBounds.h"
#include "renderpanel/RenderToFileCommand.h"
#include "shell/core/ViewCursors.h"

#include <algorithm>

namespace {

constexpr float kEmptyModelZoomDivisor = 30.0f;
// Larger than any coordinate expected in a model: a box that starts with its minimum at this and
// its maximum at the negative is empty.
constexpr float kNoBound = 1e8f;

} // namespace

CFigureView::CFigureView() : CFigureView(new ModelRenderInfo) {}

// Both constructors end up here, so a view built on another render context gets the same commands.
CFigureView::CFigureView(RenderInfo* renderContext) : CVeskView(renderContext) {
    AddModeCommands();
    AddEditCommands();
    AddSelectionCommands();
    AddGroupCommands();
    AddSplineCommands();
    AddGeometryUpdates();
    AddHidingCommands();
    AddRenderModeCommands();
    AddCreateIconCommand();
    BindRenderToFile(*this);
}

CFigureView::~CFigureView() {
    ForgetPreparedView(this);
}

CFigureDoc* CFigureView::GetFigureDocument() const {
    // The cast gives null for no document as well as for one of another kind, and the callers test
    // for it.
    return dynamic_cast<CFigureDoc*>(GetDocument());
}

Figure* CFigureView::GetFigure() const {
    CFigureDoc* document = GetFigureDocument();
    return document ? document->figure : nullptr;
}

bool CFigureView::IsInViewMode(int mode) const {
    return renderInfo && renderInfo->viewMode.IsMode(mode);
}

// False means that nothing was prepared: there is no figure, model or render context. Otherwise
// the bones are transformed for this view first, and then the model is told to evaluate for this
// figure and view.
bool CFigureView::PrepareFigureForView() {
    Figure* figure = GetFigure();
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    if (!model || !renderInfo)
        return false;
    renderInfo->TransformBones(figure->FirstChildBone());
    model->SetEvaluationContext(figure, renderInfo, false);
    return true;
}

void CFigureView::OnSize(int cx, int cy) {
    // The flag is set and the fit mark dropped even for a hidden window, so the new size is noted
    // for its next drawing; only a visible one draws at once, with the manipulators refreshed
    // after it.
    if (renderInfo)
        renderInfo->SetFlags(kRenderViewChanged);
    viewFlags &= ~kViewFitMark;
    CVeskView::OnSize(cx, cy);
    ViewWindow* window = GetViewWindow();
    if (window && window->isVisible()) {
        DrawNow();
        RefreshManipulators();
    }
}

void CFigureView::OnDraw() {
    if (Figure* figure = GetFigure(); figure && renderInfo)
        SetBoneTreeMark(figure->FirstChildBone(), renderInfo->viewMode.GetMode());
    DrawView();
}

void CFigureView::DrawOverlays() {
    if (Figure* figure = GetFigure(); figure && renderInfo && IsInViewMode(kViewModeBones))
        renderInfo->DrawFigureBones(*figure);
    CVeskView::DrawOverlays();
}

bool CFigureView::SetModeCursor() {
    int cursor = 0;
    switch (GetApp().CommandMode.GetMode()) {
    case kCommandModeAddControlPoint:
    case kCommandModeClickControlPoints:
    case kCommandModeAddBone:
        cursor = kCursorAdd;
        break;
    case kCommandModeGroup:
        cursor = kCursorGroup;
        break;
    case kCommandModeLasso:
        cursor = kCursorLasso;
        break;
    case kCommandModeRender:
    case kCommandModeProgressiveRender:
        cursor = kCursorRender;
        break;
    case kCommandModePickTarget:
    case kCommandModePickPath:
        cursor = kCursorPickTarget;
        break;
    default:
        // Modes without a cursor in this list are left wholly to the base class, status text
        // included.
        return CVeskView::SetModeCursor();
    }
    ShowModeStatusText();
    SetResourceCursor(cursor);
    return true;
}

void CFigureView::SetInitialZoom() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (model && model->splines) {
        ZoomToFit();
        return;
    }
    if (!renderInfo)
        return;
    const auto side = static_cast<std::uint16_t>(std::min(clientRight, clientBottom));
    // An empty model has no bounds to fit, so the zoom comes from the shorter side of the window:
    // 900 by 600 gives 600 / 30 = 20.
    renderInfo->SetZoom(side / kEmptyModelZoomDivisor);
}

void CFigureView::ZoomToFit() {
    // The box starts inside out, so the first point met sets both ends: x 2 makes the minimum and
    // the maximum 2. When nothing is found the view keeps its zoom.
    Vec2 minimum(kNoBound, kNoBound), maximum(-kNoBound, -kNoBound);
    if (GetContentBounds(minimum, maximum))
        FitViewToBounds(minimum, maximum);
}

bool CFigureView::GetContentBounds(Vec2& minimum, Vec2& maximum) {
    Figure* figure = GetFigure();
    if (!figure || !renderInfo)
        return false;
    // The caller's bounds are extended, not replaced, and stay untouched when false is returned.
    // Depth is gathered only because the helper works in three dimensions, and is then dropped.
    Vec3 low(minimum.x, minimum.y, kNoBound), high(maximum.x, maximum.y, -kNoBound);
    if (!ExtendBoundsByFigure(*figure, *renderInfo, low, high))
        return false;
    minimum = Vec2(low.x, low.y);
    maximum = Vec2(high.x, high.y);
    return true;
}

void CFigureView::OnObjectSelected(VeskObject* object) {
    auto* cache = dynamic_cast<BoneCache*>(object);
    Figure* figure = GetFigure();
    // Outside bones mode a selected bone gets no bone manipulator here and falls through to the
    // base class.
    if (cache && figure && IsInViewMode(kViewModeBones)) {
        MakeBoneCacheManipulator(*this, *figure, cache);
        return;
    }
    auto* group = dynamic_cast<GroupObject*>(object);
    CFigureDoc* document = GetFigureDocument();
    // Only a group of this document's own model is handled here; a group of another model goes to
    // the base class.
    if (group && document && group->GetParent() == document->GetModel()) {
        // Muscle mode is an action window's: its group drags key the action.
        if (IsInViewMode(kViewModeModeling) || IsInViewMode(kViewModeMuscle))
            SetManipulator(new GroupManipulator(group, this));
        // The return also covers the remaining modes: the group then gets no manipulator, and the
        // base class is not asked for one.
        return;
    }
    CVeskView::OnObjectSelected(object);
}

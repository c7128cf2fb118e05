// The refresh of model views after an edit of the selected points.
#include "modeler/ui/FigureRefresh.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "display/DisplayList.h"
#include "display/DriverSeam.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "model/BoneTreeMark.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureDoc.h"
#include "render/InterruptibleWork.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

#include <memory>

namespace {

// RedrawViewThreaded passes the request plus one to InvalidateCPs: 5 for modeling and 9 for
// muscle.
constexpr int kRefreshModelingRequest = 4;
constexpr int kRefreshMuscleRequest = 8;
constexpr int kRefreshNoNeighbourMarkers = 0x2;
// The scene render of a refresh: from the first object, drawn, of the shaded kind.
constexpr int kRefreshRenderDraw = 1;
constexpr RenderKind kRefreshRenderKind = RenderKind::kNearSelection;

// Shared by all documents and compared by address only. ForgetPreparedView must clear it when a
// view goes, or a new view at the same address would pass as already prepared.
const CVeskView* lastPreparedView = nullptr;
RefreshSplineDrawing refreshDrawing;

// The group's splines as the view draws them: around a current point that lies on a closed
// spline of three points the stack tops are known and hooks left out.
void DrawGroupSplines(CVeskView& view, ListNode* points, DisplayList& list, int flags,
                      const Figure* figure) {
    // A replacement takes over the drawing completely, so the choice of kind and the loop test
    // below don't apply to it.
    if (refreshDrawing) {
        refreshDrawing(view, points, list, flags);
        return;
    }
    const bool overrideKind = figure && (figure->scriptFlags & kScriptOverridesDrawing);
    const int kind = figure && (figure->scriptFlags & kScriptShaded) ? 1 : 0;
    ControlPoint* current = GetCurrentControlPoint();
    // In a closed spline A, B, C with B current, the point before A is C, which is also the point
    // after B, so the test holds. An open end has a null neighbour and fails it.
    const bool threePointLoop =
        current && current->prev && current->next && current->prev->prev == current->next;
    if (threePointLoop)
        view.DrawSplineNetworkVariant(points, list, flags, overrideKind, kind);
    else
        view.DrawSplineNetwork(points, list, flags, overrideKind, kind);
}

// Runs on the worker that input may stop when "Interrupt Drawing" is on, else here.
template <class Work> void RunRefreshStep(RenderInfo& context, Work work) {
    // The setting is read for each step, so the two steps of one refresh each follow its value at
    // that moment.
    if (GetRenderHost().InterruptDrawing())
        RunInterruptibly(context, work);
    else
        work();
}

// An end of an open spline has no neighbour on one side, and a hidden neighbour gets no marker.
void MarkNeighbour(DisplayList& list, const RenderInfo& context, ControlPoint* neighbour,
                   const GAObjectRef& colour) {
    if (neighbour && !(neighbour->flags & CP_HIDDEN))
        list.DrawControlPointMarker(neighbour->GetScreenPosition(context), &colour);
}

} // namespace

void ForgetPreparedView(const CVeskView* view) {
    if (lastPreparedView == view)
        lastPreparedView = nullptr;
}

void SetRefreshSplineDrawing(RefreshSplineDrawing drawing) {
    refreshDrawing = std::move(drawing);
}

void RedrawGroupViews(GroupObject* group) {
    if (!group)
        return;
    // The cached positions go first; otherwise the views would be drawn from the points as they
    // were before the step.
    group->InvalidateCPs(kInvalidateClearRedraw);
    RedrawViewsAfterStep(group);
}

void RefreshModelViews(VeskObject* object, int flags) {
    // Documents of other kinds that contain the object are skipped by the cast.
    for (CVeskDoc* document : DocumentsContaining(object))
        if (auto* model = dynamic_cast<CFigureDoc*>(document))
            model->RefreshViews(flags);
}

// Answers 0 when there is no current group or no figure, and 1 once the document's views have been
// gone through, whatever each of them drew.
int CFigureDoc::RefreshViews(int flags) {
    Project* project = GetCurrentProject();
    GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    if (!group || !figure)
        return 0;
    for (CVeskView* view : VeskViewsOf(*this))
        RedrawViewThreaded(group, *view, flags);
    return 1;
}

int RedrawViewThreaded(GroupObject* group, CVeskView& view, int flags) {
    // Nothing to draw also answers 1, as does a view in another mode below, so the result doesn't
    // show whether anything was drawn.
    if (!group || !group->controlPoints || !view.renderInfo)
        return 1;
    RenderInfo& context = *view.renderInfo;
    const int mode = context.viewMode.GetMode();
    int request = 0;
    if (mode == kViewModeModeling)
        request = kRefreshModelingRequest;
    else if (mode == kViewModeMuscle)
        request = kRefreshMuscleRequest;
    else
        return 1;
    auto* document = dynamic_cast<CFigureDoc*>(view.GetVeskDocument());
    Figure* figure = document ? document->figure : nullptr;
    // Bones are transformed and marked only when the refresh moves to another view. Repeated
    // refreshes of one view reuse that work, while a refresh that alternates between two views
    // repeats it each time.
    if (&view != lastPreparedView && figure) {
        lastPreparedView = &view;
        context.TransformBones(figure->FirstChildBone());
        SetBoneTreeMark(figure->FirstChildBone(), mode);
        if (FigureCache* model = figure->GetModel())
            model->SetEvaluationContext(figure, &context, false);
    }
    group->InvalidateCPs(request + 1);
    GADriver* driver = GetGADriver();
    // Without a driver there is no list; the points' request is then cleared before leaving, as it
    // is at the normal end.
    std::unique_ptr<DisplayList> list(driver ? driver->NewDisplayList(&context, 0) : nullptr);
    if (!list) {
        group->InvalidateCPs(kInvalidateClearRedraw);
        return 1;
    }
    // An abort left from an earlier refresh would otherwise make the tests below skip the scene
    // render and the edit spline.
    context.ClearFlags(kRenderAbort);
    RunRefreshStep(context,
                   [&] { DrawGroupSplines(view, group->controlPoints, *list, flags, figure); });

    const bool shaded = context.HasFlag(kRenderShaded);
    // Either the view's own shaded flag or the figure's is enough, but an interrupted spline
    // drawing isn't followed by a render.
    if (!context.IsAborted() && (shaded || (figure && (figure->figureState & kFigureShaded)))) {
        Bone* first =
            context.sceneRoot ? ScriptObject::FirstChildObject(context.sceneRoot) : nullptr;
        RunRefreshStep(context,
                       [&] { context.RenderScene(first, kRefreshRenderDraw, kRefreshRenderKind); });
    }
    GAObjectRef colour;
    colour.SetColorBytes(GetRenderHost().Scheme(SchemeColor::ControlPoints).data());
    ListNode* points = group->controlPoints;
    // The list's next link tells whether the group has a single point; the item's prev and next
    // are its neighbours along the spline. A shaded view gets no such markers.
    if (!shaded && !points->next && !(flags & kRefreshNoNeighbourMarkers)) {
        list->BeginLines();
        MarkNeighbour(*list, context, points->item->prev, colour);
        MarkNeighbour(*list, context, points->item->next, colour);
    }
    // The list is closed, run and released before the edit spline is drawn, so the selected points
    // come out on top of it.
    list->End();
    list->Execute();
    list.reset();
    // An abort leaves out the edit spline in modeling mode only; in muscle mode it is drawn even
    // then.
    if ((!context.IsAborted() && mode == kViewModeModeling) || mode == kViewModeMuscle)
        context.DrawEditSpline(SchemeColor::SelectedControlPoints,
                               static_cast<std::uint32_t>(flags));
    group->InvalidateCPs(kInvalidateClearRedraw);
    return 1;
}

// Lasso Mode in the model view: each click adds a vertex, a click back at the first vertex closes
// the polygon and selects the visible points it encloses (with Ctrl, takes them out of the
// selection); in bones mode the enclosed points go to the bone being edited. The edges and the
// rubber line are painted over the view's picture, never into it.
#include "modeler/ui/CFigureView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "framework/ViewWindow.h"
#include "model/BoneTreeMark.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "modeler/GroupStackRemoval.h"
#include "modeler/LassoSelection.h"
#include "modeler/ui/CFigureDoc.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"

#include <cstdlib>

namespace {

// A click this close to the first vertex, both ways, closes the lasso.
constexpr int kLassoCloseDistance = 4;

// The colour is chosen at the first click of a lasso and kept for the later redraws, which happen
// in other calls.
struct LassoPen {
    QColor colour;
};

LassoPen& ThePen() {
    static LassoPen pen;
    return pen;
}

// Red is the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
QColor LassoColourOf(std::uint32_t colour) {
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

} // namespace

// Adds to the list without clearing it. Screen positions are tested, so the figure must be
// prepared for this view first, as LassoSelect does.
void CollectPointsInLasso(FigureCache& model, const RenderInfo& view, const Lasso& lasso,
                          std::vector<ControlPoint*>& inside) {
    for (ListNode* node = model.splines; node; node = node->next) {
        if (!node->item)
            continue;
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            // Hidden points are passed over, so a lasso can't select or reassign what the user
            // doesn't see.
            if (point->flags & CP_HIDDEN)
                return;
            const Vec3* at = point->GetScreenPosition(view);
            if (lasso.Encloses(at->x, at->y))
                inside.push_back(point);
        });
    }
}

void CFigureView::ShowLassoLines(bool withRubberLine) {
    ViewWindow* window = GetViewWindow();
    if (!window)
        return;
    Lasso& lasso = TheLasso();
    std::vector<QLine> lines;
    // Three vertices give two edges and a single vertex none; the edge back to the first vertex
    // isn't drawn while the polygon is open.
    for (LassoVertex* vertex = lasso.FirstVertex(); vertex && vertex->next; vertex = vertex->next)
        lines.emplace_back(vertex->x, vertex->y, vertex->next->x, vertex->next->y);
    // The previous position is the mouse position that TrackLassoLine stored, which makes it the
    // moving end of the rubber line.
    if (withRubberLine && lasso.VertexCount() > 0)
        lines.emplace_back(lasso.latestX, lasso.latestY, lasso.previousX, lasso.previousY);
    window->SetOverlayLines(std::move(lines), ThePen().colour, PenMix::kXor);
}

void CFigureView::LassoClick() {
    Lasso& lasso = TheLasso();
    const int x = lastMouseX, y = lastMouseY;
    if (lasso.startsNew) {
        HostServices& host = Host();
        // A plain first click drops the old selection. Ctrl keeps it because the lasso will take
        // points out of it, Alt or the secondary button keeps it so points can be added, and in
        // bones mode it isn't touched.
        if (!IsInViewMode(kViewModeBones) && !host.IsAltOrSecondaryButtonDown() &&
            !host.IsControlDown())
            if (Project* project = GetCurrentProject())
                project->DeselectCurrentObject(true);
        lasso.Free();
        std::uint32_t colour = SchemeItemTable()[kSchemeSelectedControlPoints].colour;
        if (!IsInViewMode(kViewModeModeling) && !IsInViewMode(kViewModeMuscle)) {
            SegmentCache* segment = GetManipulatedSegment();
            colour = segment ? segment->color : 0;
        }
        // The lines are mixed by XOR, so the background is folded into the pen: colour 0x0000ff on
        // background 0x808080 gives pen 0x80807f, which over that background shows 0x0000ff again.
        ThePen().colour = LassoColourOf(colour ^ SchemeItemTable()[kSchemeBackground].colour);
        lasso.startsNew = false;
    }
    // A vertex that can't be added ends the whole lasso: its vertices and lines go, and the next
    // click starts a new one.
    if (!lasso.Append(x, y)) {
        lasso.Free();
        lasso.startsNew = true;
        if (ViewWindow* window = GetViewWindow())
            window->ClearOverlayLines();
        return;
    }
    lasso.previousX = x;
    lasso.previousY = y;
    LassoVertex* first = lasso.FirstVertex();
    // The click is already appended here, so a count of 2 means one vertex besides the first.
    // Offsets up to 3 pixels on both axes close the lasso; 4 on either axis doesn't.
    if (lasso.VertexCount() >= 2 && std::abs(x - first->x) < kLassoCloseDistance &&
        std::abs(y - first->y) < kLassoCloseDistance) {
        if (ViewWindow* window = GetViewWindow())
            window->ClearOverlayLines();
        // The closing vertex is moved exactly onto the first, so the polygon has no gap of a few
        // pixels when its rows are built.
        lasso.LastVertex()->x = first->x;
        lasso.LastVertex()->y = first->y;
        LassoSelect(Host().IsControlDown() ? 1 : 0);
        // LassoSelect has freed the vertices, so the first-vertex pointer must not be used from
        // here on.
        lasso.startsNew = true;
        OnEditMode();
        return;
    }
    ShowLassoLines(false);
}

void CFigureView::TrackLassoLine() {
    Lasso& lasso = TheLasso();
    // Mouse moves before the first click or after the lasso has closed draw nothing.
    if (lasso.startsNew || lasso.VertexCount() == 0)
        return;
    lasso.previousX = lastMouseX;
    lasso.previousY = lastMouseY;
    ShowLassoLines(true);
}

// The polygon is freed on each path, and the result is 0 on each, so it tells the caller nothing
// about what was selected.
int CFigureView::LassoSelect(int removeMode) {
    Lasso& lasso = TheLasso();
    CFigureDoc* document = GetFigureDocument();
    Figure* figure = GetFigure();
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    if (!model || !renderInfo || !document || !lasso.BuildRows()) {
        lasso.Free();
        return 0;
    }
    const bool bonesMode = IsInViewMode(kViewModeBones);
    // Bones mode assigns points instead of selecting them, so Ctrl has no meaning there.
    if (bonesMode)
        removeMode = 0;
    // The bones are marked for the view's mode and the figure prepared before any screen position
    // is asked for.
    SetBoneTreeMark(figure->FirstChildBone(), renderInfo->viewMode.GetMode());
    PrepareFigureForView();
    std::vector<ControlPoint*> inside;
    CollectPointsInLasso(*model, *renderInfo, lasso, inside);
    lasso.Free();

    if (bonesMode) {
        // Points that already belong to the bone are left alone; the others move to it, and then
        // the borders and the bone tree that depend on the assignment are brought up to date.
        if (SegmentCache* target = GetManipulatedSegment())
            for (ControlPoint* point : inside)
                if (point->segment != target)
                    target->AssignCP(point);
        model->UpdateSegmentBorders();
        model->RecomputeBoneTree();
        model->SetModified();
        document->RedrawViewsInMode(kViewModeBones);
        return 0;
    }
    if (removeMode) {
        Project* project = GetCurrentProject();
        if (GroupObject* group = project ? project->GetCurrentGroup() : nullptr)
            RemoveStacksFromGroup(*group, inside);
        return 0;
    }
    // Appended at a kept end: a membership test per point would make a large lasso quadratic.
    ListNode* result = nullptr;
    // This points at the link to fill next: first the result itself, then the last node's next
    // field. The first point therefore needs no special case, and the list keeps the collected
    // order.
    ListNode** end = &result;
    for (ControlPoint* point : inside) {
        // Points already selected are left out, so the new list doesn't name them twice.
        if (IsStackSelected(point))
            continue;
        auto* node = new ListNode;
        if (!node)
            break;
        node->item = point;
        point->flags |= CP_IN_LIST;
        *end = node;
        end = &node->next;
    }
    // With nothing new enclosed, no group is made.
    if (result)
        document->MakeGroupFromCPs(result);
    return 0;
}

// Group Mode: the rubber band a press draws over the view, and what it selects at the release;
// in bones mode it gives the points to the bone being edited. Also Group Connected, which
// grows the selection (or the bone's points) along splines and stacks.
#include "modeler/ui/CFigureView.h"

#include "app/Project.h"
#include "app/SchemeItems.h"
#include "framework/ViewWindow.h"
#include "model/BoneTreeMark.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "modeler/GroupStackRemoval.h"
#include "modeler/ui/CFigureDoc.h"
#include "platform/HostServices.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/ViewBroadcasts.h"

#include <unordered_set>

namespace {

// One band serves all views. Its fields carry the press from BeginRubberBand through the steps to
// EndRubberBand, so the colour worked out at the press holds for the whole drag.
struct RubberBand {
    int startX = 0, startY = 0;
    int cornerX = 0, cornerY = 0;
    bool active = false;
    QColor colour;
};

RubberBand& Band() {
    static RubberBand band;
    return band;
}

// Red sits in the low byte, then green, then blue: 0x0080ff gives red 255, green 128, blue 0.
QColor ColourOf(std::uint32_t colour) {
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

// The bone gets the point and every point of its stack that it does not own yet; true when
// one changed hands.
bool GiveToSegment(SegmentCache& segment, ControlPoint* point) {
    // A point the bone already owns reports no change. OnGroupConnected relies on that answer to
    // stop its passes.
    if (point->segment == &segment)
        return false;
    segment.AssignCP(point);
    return true;
}

} // namespace

// Takes whole stacks out of the group: one point in the list is enough for the marked members of
// its stack to go. The marks decide who leaves, so they must agree with the group's own list on
// entry; SelectInRect restores them for this reason.
void RemoveStacksFromGroup(GroupObject& group, const std::vector<ControlPoint*>& inside) {
    std::unordered_set<ControlPoint*> leaving;
    for (ControlPoint* point : inside)
        for (ControlPoint* member = point->StackHead(); member; member = member->stackNext)
            if (member->flags & CP_IN_LIST)
                leaving.insert(member);
    if (leaving.empty())
        return;
    UpdateAllManipulators(2);
    // The link is the pointer that leads to the node, so the head and a middle node are unlinked
    // alike. After a removal it stays put, because the next node has moved into its place: with A,
    // B, C and both A and B leaving, it stays on the group's head pointer until that holds C.
    for (ListNode** link = &group.controlPoints; *link;) {
        ListNode* node = *link;
        if (leaving.count(node->item)) {
            // The mark goes together with the membership, and the next pointer is read before the
            // node is freed.
            node->item->flags &= ~CP_IN_LIST;
            *link = node->next;
            FreeListNode(node);
        } else {
            link = &node->next;
        }
    }
    // The membership has changed, so a group with surface attributes has the model assign them
    // again.
    if (group.surfaceAttributes)
        if (auto* model = dynamic_cast<FigureCache*>(group.GetParent()))
            model->AssignGroupAttributes();
    group.Select();
}

void CFigureView::BeginRubberBand() {
    ViewWindow* window = GetViewWindow();
    if (!window || !renderInfo)
        return;
    std::uint32_t colour = SchemeItemTable()[kSchemeSelectedControlPoints].colour;
    if (IsInViewMode(kViewModeBones)) {
        if (SegmentCache* segment = GetManipulatedSegment())
            colour = segment->color;
    } else {
        // A plain left drag starts a new selection; a right, Ctrl or Shift drag works on the
        // one there is (Shift takes points out of it).
        HostServices& host = Host();
        if (!host.IsAltOrSecondaryButtonDown() && !host.IsControlDown() && !host.IsShiftDown())
            if (Project* project = GetCurrentProject())
                project->DeselectCurrentObject(true);
    }
    RubberBand& band = Band();
    // The band is drawn by XOR, so the background is mixed in beforehand and cancels out on
    // screen. Colour 0x0000ff over background 0x808080 is kept as 0x80807f, and that XOR 0x808080
    // shows 0x0000ff again.
    band.colour = ColourOf(colour ^ SchemeItemTable()[kSchemeBackground].colour);
    band.startX = band.cornerX = lastMouseX;
    band.startY = band.cornerY = lastMouseY;
    band.active = true;
    window->SetRubberBand({band.startX, band.startY}, {band.cornerX, band.cornerY}, band.colour,
                          true, PenMix::kXor);
}

void CFigureView::RubberBandStep() {
    RubberBand& band = Band();
    ViewWindow* window = GetViewWindow();
    if (!band.active || !window)
        return;
    band.cornerX = lastMouseX;
    band.cornerY = lastMouseY;
    window->SetRubberBand({band.startX, band.startY}, {band.cornerX, band.cornerY}, band.colour,
                          true, PenMix::kXor);
}

void CFigureView::EndRubberBand() {
    RubberBand& band = Band();
    if (!band.active)
        return;
    // Cleared first, so the band is over even when there is no model to select in. The corner
    // coordinates stay in the struct and are still read below.
    band.active = false;
    if (ViewWindow* window = GetViewWindow())
        window->ClearRubberBand();
    Figure* figure = GetFigure();
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    if (model && renderInfo) {
        SetBoneTreeMark(figure->FirstChildBone(), renderInfo->viewMode.GetMode());
        PrepareFigureForView();
        SelectInRect(band.startX, band.startY, band.cornerX, band.cornerY, Host().IsShiftDown());
        if (IsInViewMode(kViewModeBones)) {
            // Points may have changed bones, so the borders and the bone tree are brought up to
            // date before the bones views redraw.
            model->UpdateSegmentBorders();
            model->RecomputeBoneTree();
            model->SetModified();
            if (CVeskDoc* document = GetVeskDocument())
                document->RedrawViewsInMode(kViewModeBones);
        } else {
            UpdateAllManipulators(1);
        }
    }
    // A press without movement, or a band brought back to its start, counts as a point. The
    // selection above has already run by then, so the context menu opens on its result.
    const bool point = band.startX == band.cornerX && band.startY == band.cornerY;
    if (point && Host().IsAltOrSecondaryButtonDown())
        ShowContextMenu(band.startX, band.startY);
}

// The corners are the press and the release, so they come in no fixed order. Despite its name,
// additive takes the points inside out of the current group; without it they join the current
// group or form a new one.
void CFigureView::SelectInRect(int x1, int y1, int x2, int y2, bool additive) {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (!model || !renderInfo)
        return;
    ListNode* inside = nullptr;
    if (IsInViewMode(kViewModeBones)) {
        SegmentCache* target = GetManipulatedSegment();
        // Leaving before the collection runs means no marks have to be cleared.
        if (!target)
            return;
        CollectPointsInRect(*model, *renderInfo, x1, y1, x2, y2, inside);
        for (ListNode* node = inside; node; node = node->next) {
            // The collection marks what it takes; in bones mode nothing is selected.
            node->item->flags &= ~CP_IN_LIST;
            GiveToSegment(*target, node->item);
        }
        FreeCPList(inside);
        return;
    }
    if (!additive) {
        CollectPointsInRect(*model, *renderInfo, x1, y1, x2, y2, inside);
        // The list is handed over: MakeGroupFromCPs frees it, and returns at once when nothing was
        // inside.
        document->MakeGroupFromCPs(inside);
        return;
    }
    Project* project = GetCurrentProject();
    GroupObject* group = project ? project->GetCurrentGroup() : nullptr;
    if (!group)
        return;
    // The collection marks what it takes: whether each was selected is read before.
    std::vector<ControlPoint*> wasSelected;
    ForEachModelPoint(model->splines, [&](ControlPoint* point) {
        if (point->flags & CP_IN_LIST)
            wasSelected.push_back(point);
    });
    // Take A selected and inside, B unselected and inside, C selected and outside. The collection
    // leaves all three marked, the clearing below leaves C, and the restoring gives A and C again,
    // so A leaves the group and B is not mistaken for a member.
    CollectPointsInRect(*model, *renderInfo, x1, y1, x2, y2, inside);
    std::vector<ControlPoint*> points;
    for (ListNode* node = inside; node; node = node->next)
        points.push_back(node->item);
    FreeCPList(inside);
    for (ControlPoint* point : points)
        point->flags &= ~CP_IN_LIST;
    for (ControlPoint* point : wasSelected)
        point->flags |= CP_IN_LIST;
    RemoveStacksFromGroup(*group, points);
}

void CFigureView::OnGroupConnected() {
    CFigureDoc* document = GetFigureDocument();
    FigureCache* model = document ? document->GetModel() : nullptr;
    if (!model)
        return;
    if (IsInViewMode(kViewModeBones)) {
        SegmentCache* segment = model->currentSegment;
        if (!segment)
            return;
        // A spline can be reached through one that stands later in the list, after its own turn
        // has passed, so the passes repeat until one hands over no point. Points move only towards
        // this bone, which makes the loop end.
        for (bool changed = true; changed;) {
            changed = false;
            for (ListNode* node = model->splines; node; node = node->next) {
                ControlPoint* first = node->item;
                if (!first)
                    continue;
                ForEachSplinePoint(first, [&](ControlPoint* point) {
                    bool owned = false;
                    for (ControlPoint* member = point; member; member = member->stackNext)
                        owned |= member->segment == segment;
                    if (!owned)
                        return;
                    // One owned stack member is enough for the whole spline to follow.
                    ForEachSplinePoint(first, [&](ControlPoint* member) {
                        changed |= GiveToSegment(*segment, member);
                    });
                    // The stack's other members can lie on other splines; owning them is what
                    // carries the growth over to those splines.
                    for (ControlPoint* member = point; member; member = member->stackNext)
                        changed |= GiveToSegment(*segment, member);
                });
            }
        }
        document->RedrawViewsInMode(kViewModeBones);
        return;
    }
    ListNode* connected = nullptr;
    CollectConnectedPoints(*model, connected);
    document->MakeGroupFromCPs(connected);
}

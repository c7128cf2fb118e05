// The model editor's redraw of changed splines: only the segments around the listed points that
// wait to be drawn, and a marker at each listed point. It runs on the drawing worker while the
// user-interface thread waits, so it takes no lock and reads the abort bit atomically.
#include "shell/core/CVeskView.h"

#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GAObjectRef.h"
#include "model/BoneCache.h"
#include "model/ControlPointList.h"
#include "model/SegmentCache.h"
#include "render/RenderInfo.h"

#include <cstring>

namespace {

// Segment-cache bits: drawn in the view's default draw mode; asks for the fixed step count.
constexpr std::uint32_t kSegmentShownByDefault = kBoneWireframe;
constexpr std::uint32_t kSegmentFixedKind = kBoneShaded;
constexpr int kFlagErase = 0x2;

void SetSchemeColour(GAObjectRef& colour, int item) {
    // The scheme keeps red, green, blue in memory order, as the colour bytes are read.
    std::uint8_t bytes[4];
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    bytes[3] = 255;
    colour.SetColorBytes(bytes);
}

bool Has(const ControlPoint* point, std::uint32_t bits) {
    return (point->flags & bits) != 0;
}

// What both drawings share: the list they fill, the context of its screen positions, the
// colours and the step kind of the stack being drawn.
class NetworkDrawing {
public:
    NetworkDrawing(DisplayList& list, RenderInfo& view, ListNode* points, int flags,
                   bool overrideKind, int kind)
        : list_(list), view_(*(list.renderInfo ? list.renderInfo : &view)), points_(points),
          erase_((flags & kFlagErase) != 0), overrideKind_(overrideKind), overrideValue_(kind) {
        SetSchemeColour(background_, kSchemeBackground);
        selected_ = points && points->item && Has(points->item, CP_IN_LIST);
        SetSchemeColour(pointColour_,
                        selected_ ? kSchemeSelectedControlPoints : kSchemeControlPoints);
        SetSchemeColour(lineColour_, erase_ ? kSchemeBackground : kSchemeObjects);
    }

    // Steps shared by both drawings up to the first listed point; false when nothing is drawn.
    bool Begin() {
        if (!points_)
            return false;
        if (GetApp().HasFlag(kAppInterruptDrawing) && !erase_ && selected_)
            QuickPoints();
        if (Aborted())
            return false;
        const bool shaded = view_.HasFlag(kRenderShaded);
        const bool wireframe = view_.HasFlag(kRenderWireframe);
        if (shaded && !wireframe)
            return false;
        defaultMode_ = !shaded && !wireframe;
        shadedWireframe_ = shaded && wireframe;
        list_.BeginLines();
        list_.SetColor(&lineColour_);
        return true;
    }

    bool Aborted() const { return view_.IsAborted(); }
    bool Selected() const { return selected_; }
    ListNode* Points() const { return points_; }

    // Whether the stack from `top` is drawn in this mode, and with which step kind.
    bool UsesStack(const ControlPoint* top) {
        const std::uint32_t segmentFlags = top->segment ? top->segment->boneFlags : 0;
        if (defaultMode_ && !(segmentFlags & kSegmentShownByDefault))
            return false;
        fixedSteps_ = overrideKind_ ? overrideValue_ != 0 : (segmentFlags & kSegmentFixedKind) != 0;
        if (shadedWireframe_)
            fixedSteps_ = true;
        return true;
    }

    void Segment(ControlPoint* point) {
        point->flags &= ~CP_REDRAW;
        list_.DrawSplineSegment(point, fixedSteps_);
    }
    // The segment of a point that waits and is shown.
    void SegmentIfWaiting(ControlPoint* point) {
        if (Has(point, CP_REDRAW) && !Has(point, CP_HIDDEN))
            Segment(point);
    }
    void HookSegments(ControlPoint* point) {
        if (point)
            list_.DrawPendingSegments(point, fixedSteps_);
    }

    void Marker(ControlPoint* point) {
        list_.DrawControlPointMarker(point->GetScreenPosition(view_),
                                     erase_ ? &background_ : &pointColour_);
    }

private:
    // The listed points at once, so the selection shows before the lines come. A point with a
    // listed point further down its stack is left to that one.
    void QuickPoints() {
        list_.BeginPoints();
        list_.SetColor(&pointColour_);
        for (ListNode* node = points_; node; node = node->next) {
            ControlPoint* point = node->item;
            if (!point)
                continue;
            bool listedBelow = false;
            for (ControlPoint* below = point->stackNext; below && !listedBelow;
                 below = below->stackNext)
                listedBelow = Has(below, CP_IN_LIST);
            if (!listedBelow)
                list_.AddScreenPoint(point->GetScreenPosition(view_));
        }
    }

    DisplayList& list_;
    RenderInfo& view_;
    ListNode* points_;
    bool erase_;
    bool overrideKind_;
    int overrideValue_;
    bool selected_ = false;
    bool defaultMode_ = false;
    bool shadedWireframe_ = false;
    bool fixedSteps_ = false;
    GAObjectRef background_;
    GAObjectRef pointColour_;
    GAObjectRef lineColour_;
};

// The first point up the stack from `point` that is not a hook.
ControlPoint* HookHostAbove(ControlPoint* point) {
    while (point && point->IsHook())
        point = point->stackPrev;
    return point;
}

// The segments around one stack member of a network with hooks.
void DrawAroundMember(NetworkDrawing& drawing, ControlPoint* c) {
    if (ControlPoint* n = c->next) {
        if (Has(c, CP_REDRAW) && !Has(c, CP_HIDDEN) && !Has(n, CP_HIDDEN))
            drawing.Segment(c);
        if (Has(n, CP_REDRAW) && !Has(n, CP_HIDDEN) && n->next && !Has(n->next, CP_HIDDEN))
            drawing.Segment(n);
        if (ControlPoint* s = n->stackNext) {
            if (Has(n, CP_HOSTS_HOOKS))
                drawing.HookSegments(s);
            if (Has(s, CP_HOSTS_HOOKS))
                drawing.HookSegments(s->stackNext);
            if (s->prev && Has(s->prev, CP_HOSTS_HOOKS))
                drawing.HookSegments(s->prev->stackNext);
        }
        if (n->stackPrev && n->stackPrev->IsHook())
            drawing.HookSegments(HookHostAbove(n->stackPrev));
    }
    if (ControlPoint* p = c->prev) {
        if (Has(p, CP_REDRAW) && !Has(p, CP_HIDDEN))
            drawing.Segment(p);
        if (ControlPoint* s = p->stackNext) {
            if (Has(p, CP_HOSTS_HOOKS))
                drawing.HookSegments(s);
            if (Has(s, CP_HOSTS_HOOKS))
                drawing.HookSegments(s->stackNext);
            if (s->prev)
                drawing.HookSegments(s->prev->stackNext);
        }
        if (p->stackPrev)
            if (ControlPoint* host = HookHostAbove(p->stackPrev))
                drawing.HookSegments(host->stackNext);
        if (ControlPoint* q = p->prev) {
            drawing.SegmentIfWaiting(q);
            if (Has(q, CP_HOSTS_HOOKS))
                drawing.HookSegments(q->stackNext);
        }
    }
}

// The segments around one stack member of a network without hooks.
void DrawAroundMemberWithoutHooks(NetworkDrawing& drawing, ControlPoint* c) {
    if (c->prev)
        drawing.SegmentIfWaiting(c->prev);
    ControlPoint* n = c->next;
    if (!n || Has(n, CP_HIDDEN))
        return;
    if (Has(c, CP_REDRAW))
        drawing.Segment(c);
    if (Has(n, CP_REDRAW) && n->next && !Has(n->next, CP_HIDDEN))
        drawing.Segment(n);
}

// Walks the stack from `top`, drawing around each member; false when the render was aborted.
// The marker of `listed` is left to a later listed member of the same kind.
template <class DrawAround>
bool DrawStack(NetworkDrawing& drawing, ControlPoint* top, ControlPoint* listed, bool& marker,
               DrawAround drawAround) {
    bool passed = false;
    for (ControlPoint* c = top; c; c = c->stackNext) {
        if (drawing.Aborted())
            return false;
        if (passed && Has(c, CP_IN_LIST) == drawing.Selected())
            marker = false;
        drawAround(drawing, c);
        if (c == listed)
            passed = true;
    }
    return true;
}

// Each listed point: its stack drawn from the top `topOf` finds, when that top heads the stack,
// then its marker unless the stack walk took it.
template <class TopOf, class DrawAround>
void DrawListedPoints(NetworkDrawing& drawing, TopOf topOf, DrawAround drawAround) {
    for (ListNode* node = drawing.Points(); node; node = node->next) {
        if (drawing.Aborted())
            return;
        ControlPoint* listed = node->item;
        if (!listed)
            continue;
        ControlPoint* top = topOf(listed);
        bool marker = true;
        if (!top->stackPrev && drawing.UsesStack(top) &&
            !DrawStack(drawing, top, listed, marker, drawAround))
            return;
        if (marker)
            drawing.Marker(listed);
    }
}

} // namespace

void CVeskView::DrawSplineNetwork(ListNode* list, DisplayList& displayList, int flags,
                                  bool overrideKind, int kind) {
    if (!renderInfo)
        return;
    NetworkDrawing drawing(displayList, *renderInfo, list, flags, overrideKind, kind);
    if (!drawing.Begin())
        return;
    // Climb to the top unless a listed point higher up draws this stack.
    auto topOf = [](ControlPoint* listed) {
        ControlPoint* top = listed;
        if (top->stackPrev) {
            top = top->stackPrev;
            while (top->stackPrev && !Has(top->stackPrev, CP_IN_LIST))
                top = top->stackPrev;
        }
        return top;
    };
    DrawListedPoints(drawing, topOf, DrawAroundMember);
}

void CVeskView::DrawSplineNetworkVariant(ListNode* list, DisplayList& displayList, int flags,
                                         bool overrideKind, int kind) {
    if (!renderInfo)
        return;
    NetworkDrawing drawing(displayList, *renderInfo, list, flags, overrideKind, kind);
    if (!drawing.Begin())
        return;
    DrawListedPoints(
        drawing, [](ControlPoint* listed) { return listed->StackHead(); },
        DrawAroundMemberWithoutHooks);
}

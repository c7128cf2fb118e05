// The edits that change a model's spline network from the model view: adding, inserting,
// deleting and breaking points, and attaching them to points, splines and segments. Each records
// its changes on the model's undo list; the caller records the step marker where noted. Nothing
// here touches a view or the selection.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>
#include <functional>

class ControlPoint;
class FigureCache;
class SegmentCache;
struct ListNode;

// Adds a point at `position` (model space) to the spline of `current`: after it when `addAfter`,
// else before it; with no `current` a lone point. With `newSpline` (an empty node of the spline
// list) the point heads that spline and a second point is made on it at the same place. Every
// point goes to `segment` and is recorded (3). The point that goes on (the second of a new
// spline) is returned; null when memory ran out, the recorded part then staying as it is, no
// point left without its segment and a new spline that got no point removed (recorded).
ControlPoint* AddPointToSpline(FigureCache& model, SegmentCache& segment, ControlPoint* current,
                               const Vec3& position, ListNode* newSpline, bool addAfter);

// Where Insert puts its point: a third of the current point's in-tangent back from it when the
// add-direction flag is set, a third of its out-tangent on from it when clear.
Vec3 InsertPosition(ControlPoint& current, bool addAfter);

// Deletes the listed points (the list is read, not changed; the caller empties it): each leaves
// its spline and stack, a closed spline left with two points opens, a spline left with one point
// goes with it. Then the hooks are checked, the tangents computed again, and the model's last
// CPID set back to the greatest one left, which is returned. The caller records the marker.
std::uint32_t DeleteCPList(FigureCache& model, ListNode* list);

// Break's update: a current point with enough neighbours that each piece of an open spline keeps
// two points.
bool CanBreakAt(const ControlPoint* current, bool addAfter);
// Cuts the spline after `point`, which has a next point: a closed one opens there with the
// point's next point first, an open one becomes two. Records its own marker. 0 when no node
// could be had.
int BreakSplineAt(FigureCache& model, ControlPoint* point);
// Break on the current point: after it when `addAfter`, else after its previous point; then the
// hooks are checked. 0 when nothing was cut.
int BreakAtPoint(FigureCache& model, ControlPoint* current, bool addAfter);

// Every point of the spline that holds `point`, with its stack and neighbours, computes its
// caches again.
void InvalidateSplineOf(ListNode* splines, ControlPoint* point);

// Links `hook` into its host's stack after the host and the hooks of the host's segment with a
// parameter not above its own; the parameters met are snapped to quarters.
void InsertHookIntoStack(ControlPoint* host, ControlPoint* hook);
// True unless a spline neighbour of either point is hooked.
bool HasNoHookedNeighbours(const ControlPoint* point, const ControlPoint* other);
// True when a segment runs between a member of a's stack and a member of b's: made one stack,
// the two would shrink that segment to nothing, and a hook on it would lie under its own host.
// Closing, joining and stacking refuse such a pair.
bool StacksShareASegment(ControlPoint* a, ControlPoint* b);
// `last`, the last point of an open spline lying on its first point `first`, goes: its previous
// point closes the loop, and its stack joins the first point's. Records its own marker. The
// two stacks share no segment.
void CloseSplineAtEnds(FigureCache& model, ControlPoint* last, ControlPoint* first);
// End point `a` goes and the spline of end point `b` continues through a's successors, each
// spline reversed as needed; b's stack takes a's, and b hosts the hooks on a's segment, which
// is b's now. A reversal would hand the hooks of a segment that ends at a hook to that hook,
// which hosts nothing: they are unhooked where they lie first. Records into the step being
// recorded. When
// only `a` stands in a stack the two change roles. The two stacks share no segment. The end
// point that remains is returned.
ControlPoint* JoinSplines(FigureCache& model, ControlPoint* a, ControlPoint* b);

// Why an attach changed nothing.
enum class AttachRefusal {
    kNone,
    // The point itself, its own stack, or a stack its own shares a segment with (a spline
    // neighbour's, for one).
    kOwnStack,
    // A hook would lie beside a hook on its spline or on the picked one.
    kBesideAHook,
    // A point in a stack cannot become a hook: it would take its stack into the host's.
    kStackedPoint,
    // A hook on a segment of its own spline next to it.
    kOwnSegment,
    // A segment that starts at a hook hosts no hook: the hook lies in another host's stack.
    kSegmentStartsAtAHook,
    // No hook record could be had.
    kNoMemory,
};
// The status-bar text that says why the attach changed nothing; empty for kNone.
const char* AttachRefusalText(AttachRefusal refusal);

// What an attach of `current` (dropped where a segment pick found `picked` at parameter `t`)
// does: within the first or last tenth the point joins the picked point's stack, or closes its
// spline, or joins another spline; between them it becomes a hook on the segment.
// `beforeChange` runs once the attach is sure, before anything changes. `current` becomes the hook
// that replaces the point, or null when the point went in a close or a join. 1 when something was
// attached; 0, nothing changed and the reason in `refused` when given, otherwise.
int AttachPoint(FigureCache& model, ControlPoint*& current, ControlPoint* picked, float t,
                const std::function<void()>& beforeChange, AttachRefusal* refused = nullptr);

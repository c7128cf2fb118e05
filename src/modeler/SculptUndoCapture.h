// What recording and applying undo records both read off the spline network: identifiers of
// neighbours, a spline node's place in the list and the full state of a point about to go.
#pragma once

#include <cstdint>

class ControlPoint;
class FigureCache;
class UndoGroupPlaces;
class UndoSculptAddDelete;
struct ListNode;

// The point's identifier; 0 for none.
std::uint32_t CPIDOf(const ControlPoint* point);
// The place of `node` in the spline list, counted from 0; the list's length when it is not there.
std::int32_t SplineNodeIndex(const ListNode* splines, const ListNode* node);
// The node whose first point is `point`; null when the point heads no spline.
ListNode* SplineNodeOfHead(ListNode* splines, const ControlPoint* point, std::int32_t& index);
// The node at `index`; null past the end.
ListNode* SplineNodeAt(ListNode* splines, std::int64_t index);
// The next point's identifier, negated when the point closes its spline; 0 with no next point.
std::int64_t NextLinkValue(const ControlPoint& point);
// A hook's parameter snapped to its quarter, written back into the hook; 0.25 for a point that
// is no hook.
float SnapStoredHookParameter(ControlPoint& point);
// The groups of the model that hold the point, with its place in each list. False when memory
// for them ran out; `groups` is then empty.
bool CaptureGroups(FigureCache& model, const ControlPoint& point, UndoGroupPlaces& groups);
// Everything a delete record needs to make the point again, the groups that hold it
// included. The point loses its selection mark, which the record does not keep. False when
// memory for the groups ran out; the record then names none.
bool CapturePoint(FigureCache& model, ControlPoint& point, UndoSculptAddDelete& record);

// Edits of a model's spline network shared by the modeling commands, the model reader and the
// undo list: finding, unlinking and reversing splines, hook conversion and identifiers.
#pragma once

#include <cstdint>

class ControlPoint;
class HookControlPoint;
struct ListNode;

// The node of the spline that holds `point`, or null.
ListNode* FindSplineOfControlPoint(ListNode* splines, ControlPoint* point);

// Takes `point` out of the spline held by `node` and out of its stack, then destroys it. When
// it was the spline's first point, the node moves on to the next one.
void UnlinkCPFromSpline(ListNode* node, ControlPoint* point);

// Reverses the spline in place; hooks on its segments move to the reversed segments with
// their parameters mirrored. A run of hooks whose new host would be one of its own hooks (a
// damaged network) stays where it is.
void ReverseSpline(ListNode* node);

// The largest identifier in use (unsigned comparison); 0 for no points.
std::uint32_t GetGreatestCPID(ListNode* splines);
// Gives new identifiers, counting on from `counter`, to the points whose identifier is 0 or
// above the counter's value on entry; the counter ends at the last one given.
void AssignMissingCPIDs(ListNode* splines, std::uint32_t& counter);

// Replaces the spline end point `point` by a hook record at `parameter` of a host segment:
// every spline, stack and model list link moves to the new record, paths that named the old
// point name the hook, the owners of the stack it kept are rebuilt, the model's patches become
// stale, and the old point is destroyed. Null when memory runs out; the old point is then left
// as it was. The caller puts the hook into its host's stack and rebuilds the stack's owners.
HookControlPoint* ConvertToHook(ControlPoint* point, float parameter);

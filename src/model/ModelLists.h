// Operations on the control-point lists of a whole model: taking a point out of all of them,
// toggling a spline in a selection and moving the points of a list.
#pragma once

#include "foundation/Vector.h"

class ControlPoint;
class FigureCache;
struct ListNode;

// Takes `point` out of every segment's own and border lists and every group's list of the
// model.
void RemoveCPFromModelLists(FigureCache& model, ControlPoint* point);

// Toggles in `list` the visible points of the spline through `point`: a point whose spot was
// not in the list joins it (marked CP_IN_LIST); the listed members of a spot that was are
// dropped.
void ComplementSplineSelection(ListNode* splines, ControlPoint* point, ListNode*& list);

// Moves the listed points, and the points stacked with them, by `offset` turned into the frame
// of the first listed point's segment. A stack with several listed members moves once. The
// caller invalidates the moved points. Nothing happens for an empty list or for points whose
// segment no placed model has bound.
void TranslateCPList(ListNode* list, const Vec3& offset);

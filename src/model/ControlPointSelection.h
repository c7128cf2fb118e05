// The modeler's selection of control points at the level of a model: the current control
// point, and the points that selecting by area, by complement or by connection takes in. A
// point is selected while it carries CP_IN_LIST; hidden points are never taken in. The
// collections append without looking for a point in the list already: give them a new list
// (or, for the connected points, one whose members are all marked).
#pragma once

class ControlPoint;
class FigureCache;
class RenderInfo;
struct ListNode;

// The one current control point of the program; null when none.
ControlPoint* GetCurrentControlPoint();
void SetCurrentControlPointReference(ControlPoint* point);

// Whether a member of the point's stack, from its head, is selected.
bool IsStackSelected(ControlPoint* point);

// Appends (unmarked) every visible point of the model none of whose stack is selected.
void CollectUnselectedStacks(FigureCache& model, ListNode*& list);

// Appends (marked) every visible point whose window pixel (its position rounded down) lies in
// the rectangle spanned by the two corners, borders included.
void CollectPointsInRect(FigureCache& model, const RenderInfo& view, int x1, int y1, int x2, int y2,
                         ListNode*& list);

// Appends (marked) every visible point of each spline that touches the selection, and of the
// stacks along it, until nothing more is reached.
void CollectConnectedPoints(FigureCache& model, ListNode*& list);

// A step of the current point through its stack, each member in both add directions.
struct StackStep {
    ControlPoint* point;
    int direction; // the model's add-direction flag after the step
};
StackStep NextInStack(ControlPoint* current, bool addsAfter);
StackStep PreviousInStack(ControlPoint* current, bool addsAfter);

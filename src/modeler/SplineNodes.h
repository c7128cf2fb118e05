// Finding a point's spline and its stack's ends without a walk over the whole model.
#pragma once

class ControlPoint;
class FigureCache;
struct ListNode;

// The node of the spline that holds `point`: its first point is found along the previous links,
// then the node that holds it; null when no spline holds the point.
ListNode* SplineNodeOf(ListNode* splines, ControlPoint* point);
// Whether a loop-closing point lies behind `point` along the previous links.
bool IsOnClosedSpline(const ControlPoint* point);
// The member of the point's stack that has no stack-next point.
ControlPoint* LastOfStack(ControlPoint* point);
// After a change of the network: the patches are found and the bone tree boxed again, and the
// model is modified.
void MarkSplinesChanged(FigureCache& model);

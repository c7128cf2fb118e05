// The refresh of model views after an edit of the selected points: only the group's points and
// the splines through them are drawn again over the views' images, and a shaded view renders
// again; the slow part runs on a worker that input can stop while "Interrupt Drawing" is on.
#pragma once

#include <functional>

class CVeskView;
class DisplayList;
class GroupObject;
class VeskObject;
struct ListNode;

// Every open model document holding the object refreshes its views for the current group.
void RefreshModelViews(VeskObject* object, int flags);
// After a step of an edit or a drag of the group's points, or of its handles alone: the points
// forget what they cached and every view showing the group is drawn whole with its handles.
void RedrawGroupViews(GroupObject* group);
// The group's points and their splines drawn again into the view (modeling and muscle views
// only); flags bit 0x2 leaves out the neighbour markers of a one-point group, and the flags go
// on to the spline drawing. Answers 1.
int RedrawViewThreaded(GroupObject* group, CVeskView& view, int flags);
// A view that goes away is no longer the one the bones were last prepared for.
void ForgetPreparedView(const CVeskView* view);

// What draws the group's splines: the views' own spline drawing unless a test put another
// here (null restores it). It runs on the worker under "Interrupt Drawing".
using RefreshSplineDrawing =
    std::function<void(CVeskView& view, ListNode* points, DisplayList& list, int flags)>;
void SetRefreshSplineDrawing(RefreshSplineDrawing drawing);

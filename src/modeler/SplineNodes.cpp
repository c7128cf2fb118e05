// Walks along a spline's previous links and a stack's next links.
#include "modeler/SplineNodes.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SplineEditing.h"

namespace {

// The spline's first point: the one without a previous point, or the one after the loop
// closer; null for a ring without a closer (a damaged file).
const ControlPoint* FirstOfSpline(const ControlPoint* point) {
    const ControlPoint* first = point;
    while (first->prev && !(first->prev->flags & CP_LOOP_END)) {
        first = first->prev;
        if (first == point)
            return nullptr;
    }
    return first;
}

} // namespace

ListNode* SplineNodeOf(ListNode* splines, ControlPoint* point) {
    if (!point)
        return nullptr;
    if (const ControlPoint* first = FirstOfSpline(point)) {
        for (ListNode* node = splines; node; node = node->next)
            if (node->item == first)
                return node;
    }
    return FindSplineOfControlPoint(splines, point);
}

bool IsOnClosedSpline(const ControlPoint* point) {
    const ControlPoint* first = point ? FirstOfSpline(point) : nullptr;
    return first && first->prev;
}

ControlPoint* LastOfStack(ControlPoint* point) {
    while (point && point->stackNext)
        point = point->stackNext;
    return point;
}

void MarkSplinesChanged(FigureCache& model) {
    model.modelFlags |= kModelPatchesStale | kModelBoneTreeStale;
    model.SetModified();
}

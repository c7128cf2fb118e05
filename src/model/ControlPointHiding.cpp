// The hidden flag of control points as Hide and Hide More set and clear it.
#include "model/ControlPointHiding.h"

#include "model/ControlPointList.h"

void ShowAllControlPoints(ListNode* splines) {
    ForEachModelPoint(splines, [](ControlPoint* point) { point->flags &= ~CP_HIDDEN; });
}

void HideUnselectedControlPoints(ListNode* splines, ListNode* list) {
    ForEachModelPoint(splines, [](ControlPoint* point) { point->flags |= CP_HIDDEN; });
    for (ListNode* node = list; node; node = node->next) {
        ControlPoint* base = node->item;
        if (!base)
            continue;
        while (base->stackPrev)
            base = base->stackPrev;
        for (ControlPoint* member = base; member; member = member->stackNext)
            member->flags &= ~CP_HIDDEN;
    }
}

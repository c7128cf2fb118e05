#include "model/ControlPointSelection.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "render/RenderInfo.h"

#include <algorithm>

namespace {

ControlPoint* currentControlPoint = nullptr;

template <class Visit> void ForEachPointOfModel(FigureCache& model, Visit visit) {
    for (ListNode* node = model.splines; node; node = node->next) {
        if (node->item)
            ForEachSplinePoint(node->item, visit);
    }
}

bool IsSelected(const ControlPoint* point) {
    return (point->flags & CP_IN_LIST) != 0;
}

bool IsHidden(const ControlPoint* point) {
    return (point->flags & CP_HIDDEN) != 0;
}

// Takes a visible point that is not selected yet into the list; true when it was taken.
bool TakeIn(ControlPoint* point, ListNode*& list) {
    if (IsSelected(point) || IsHidden(point))
        return false;
    return AddCPToList(list, point, true) != 0;
}

bool StackFromPointTaken(ControlPoint* point) {
    for (ControlPoint* member = point; member; member = member->stackNext) {
        if (IsSelected(member))
            return true;
    }
    return false;
}

} // namespace

ControlPoint* GetCurrentControlPoint() {
    return currentControlPoint;
}

void SetCurrentControlPointReference(ControlPoint* point) {
    currentControlPoint = point;
}

bool IsStackSelected(ControlPoint* point) {
    for (ControlPoint* member = point->StackHead(); member; member = member->stackNext) {
        if (IsSelected(member))
            return true;
    }
    return false;
}

void CollectUnselectedStacks(FigureCache& model, ListNode*& list) {
    ForEachPointOfModel(model, [&](ControlPoint* point) {
        // Unmarked, so that the later members of a stack still see it unselected.
        if (!IsHidden(point) && !IsStackSelected(point))
            AddCPToList(list, point, false);
    });
}

void CollectPointsInRect(FigureCache& model, const RenderInfo& view, int x1, int y1, int x2, int y2,
                         ListNode*& list) {
    const float left = float(std::min(x1, x2)), right = float(std::max(x1, x2));
    const float top = float(std::min(y1, y2)), bottom = float(std::max(y1, y2));
    ForEachPointOfModel(model, [&](ControlPoint* point) {
        if (IsHidden(point))
            return;
        const Vec3* at = point->GetScreenPosition(view);
        if (at->x >= left && at->x <= right && at->y >= top && at->y <= bottom)
            AddCPToList(list, point, true);
    });
}

void CollectConnectedPoints(FigureCache& model, ListNode*& list) {
    for (bool changed = true; changed;) {
        changed = false;
        for (ListNode* node = model.splines; node; node = node->next) {
            ControlPoint* first = node->item;
            if (!first)
                continue;
            ForEachSplinePoint(first, [&](ControlPoint* point) {
                if (!StackFromPointTaken(point))
                    return;
                ForEachSplinePoint(first,
                                   [&](ControlPoint* member) { changed |= TakeIn(member, list); });
                for (ControlPoint* member = point; member; member = member->stackNext)
                    changed |= TakeIn(member, list);
            });
        }
    }
}

StackStep NextInStack(ControlPoint* current, bool addsAfter) {
    if (addsAfter)
        return {current, 0};
    return {current->stackNext ? current->stackNext : current->StackHead(), 1};
}

StackStep PreviousInStack(ControlPoint* current, bool addsAfter) {
    if (!addsAfter)
        return {current, 1};
    return {current->stackPrev ? current->stackPrev : current->StackHead(), 0};
}

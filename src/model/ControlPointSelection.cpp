#include "model/ControlPointSelection.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"

#include <algorithm>
#include <cmath>

namespace {

ControlPoint* currentControlPoint = nullptr;

template <class Visit> void ForEachPointOfModel(FigureCache& model, Visit visit) {
    for (ListNode* node = model.splines; node; node = node->next) {
        if (node->item)
            ForEachSplinePoint(node->item, visit);
    }
}

// Appends to a list whose end it keeps: each walk below meets a point once, so the membership
// test of AddCPToList, which makes a selection of the whole model quadratic, is not needed.
class PointAppender {
public:
    explicit PointAppender(ListNode*& head) : link_(&head) {
        while (*link_)
            link_ = &(*link_)->next;
    }
    bool Append(ControlPoint* point, bool mark) {
        ListNode* node = new ListNode;
        if (!node)
            return false;
        node->item = point;
        *link_ = node;
        link_ = &node->next;
        if (mark)
            point->flags |= CP_IN_LIST;
        return true;
    }

private:
    ListNode** link_;
};

bool IsSelected(const ControlPoint* point) {
    return (point->flags & CP_IN_LIST) != 0;
}

bool IsHidden(const ControlPoint* point) {
    return (point->flags & CP_HIDDEN) != 0;
}

// Takes a visible point that is not selected yet into the list; true when it was taken.
bool TakeIn(ControlPoint* point, PointAppender& list) {
    if (IsSelected(point) || IsHidden(point))
        return false;
    return list.Append(point, true);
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

void CollectUnselectedStacks(FigureCache& model, ListNode*& head) {
    PointAppender list(head);
    ForEachPointOfModel(model, [&](ControlPoint* point) {
        // Unmarked, so that the later members of a stack still see it unselected.
        if (!IsHidden(point) && !IsStackSelected(point))
            list.Append(point, false);
    });
}

void CollectPointsInRect(FigureCache& model, const RenderInfo& view, int x1, int y1, int x2, int y2,
                         ListNode*& head) {
    PointAppender list(head);
    const float left = float(std::min(x1, x2)), right = float(std::max(x1, x2));
    const float top = float(std::min(y1, y2)), bottom = float(std::max(y1, y2));
    ForEachPointOfModel(model, [&](ControlPoint* point) {
        if (IsHidden(point))
            return;
        // A point lies on the pixel its marker is drawn from, so that a band of one pixel (a
        // click in Group Mode) takes the point under it.
        const Vec3* at = point->GetScreenPosition(view);
        const float x = std::floor(at->x), y = std::floor(at->y);
        if (x >= left && x <= right && y >= top && y <= bottom)
            list.Append(point, true);
    });
}

void CollectConnectedPoints(FigureCache& model, ListNode*& head) {
    PointAppender list(head);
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

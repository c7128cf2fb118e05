// Reading the spline network for undo records.
#include "modeler/SculptUndoCapture.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "modeler/SculptUndo.h"

std::uint32_t CPIDOf(const ControlPoint* point) {
    return point ? point->cpid : 0;
}

// InsertSpline stores the result back in its record: an index of 5 applied to a list of three
// nodes appends the node, and the record then holds 3.
std::int32_t SplineNodeIndex(const ListNode* splines, const ListNode* node) {
    std::int32_t index = 0;
    for (const ListNode* walk = splines; walk && walk != node; walk = walk->next)
        ++index;
    return index;
}

ListNode* SplineNodeOfHead(ListNode* splines, const ControlPoint* point, std::int32_t& index) {
    // Only a point without a previous point, or the one after a loop closer, can head a
    // spline; the others need no walk over the nodes.
    const ControlPoint* before = point->prev;
    if (before && !((before->flags & CP_LOOP_END) && before->next == point))
        return nullptr;
    // Set only once the early return is passed, and left at the list's length when the walk finds
    // nothing, so it means a place only with a non-null result.
    index = 0;
    for (ListNode* node = splines; node; node = node->next, ++index) {
        if (node->item == point)
            return node;
    }
    return nullptr;
}

ListNode* SplineNodeAt(ListNode* splines, std::int64_t index) {
    if (index < 0)
        return nullptr;
    ListNode* node = splines;
    for (; node && index > 0; --index)
        node = node->next;
    return node;
}

std::int64_t NextLinkValue(const ControlPoint& point) {
    // Widened to 64 bits before the sign is applied, so that any 32-bit identifier can be negated.
    // A closer followed by point 7 gives -7; MakeLink takes the absolute value to find the point
    // and the sign to set CP_LOOP_END.
    const std::int64_t next = CPIDOf(point.next);
    return (point.flags & CP_LOOP_END) ? -next : next;
}

float SnapStoredHookParameter(ControlPoint& point) {
    HookControlPoint* hook = AsHook(&point);
    if (!hook)
        return SnapHookParameter(0);
    hook->hookParameter = SnapHookParameter(hook->hookParameter);
    return hook->hookParameter;
}

namespace {

// The point's place in the group's list; -1 when the group does not hold it.
std::int32_t PlaceInGroup(const GroupObject& group, const ControlPoint& point) {
    std::int32_t place = 0;
    for (const ListNode* node = group.controlPoints; node; node = node->next, ++place) {
        if (node->item == &point)
            return place;
    }
    return -1;
}

// Calls `visit` with each group of the model that holds the point, and its place: the groups a
// deleted point leaves.
template <class Visit>
void ForEachGroupHolding(FigureCache& model, const ControlPoint& point, Visit visit) {
    // Only direct children of the model are looked at, not children of those.
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* group = dynamic_cast<GroupObject*>(child);
        if (!group)
            continue;
        const std::int32_t place = PlaceInGroup(*group, point);
        if (place >= 0)
            visit(*group, place);
    }
}

} // namespace

bool CaptureGroups(FigureCache& model, const ControlPoint& point, UndoGroupPlaces& groups) {
    std::int32_t count = 0;
    // The first pass counts, the second fills; the groups must not change in between, or `i` would
    // not match the allocated size.
    ForEachGroupHolding(model, point, [&](GroupObject&, std::int32_t) { ++count; });
    if (!groups.Allocate(count))
        return false;
    std::int32_t i = 0;
    ForEachGroupHolding(model, point, [&](GroupObject& group, std::int32_t place) {
        groups.entries[i++] = {&group, place};
    });
    return true;
}

// Call this while the point is still linked: the neighbours, stack and places are read from its
// live links.
bool CapturePoint(FigureCache& model, ControlPoint& point, UndoSculptAddDelete& record) {
    // Cleared before the flags are copied below; RejoinGroups sets it again if a group that takes
    // the point back is selected.
    point.flags &= ~CP_IN_LIST;
    record.type = UndoType::DeletePoint;
    record.flags = point.flags;
    record.cpid = point.cpid;
    record.position = point.position;
    record.segment = point.segment;
    record.bias1 = point.bias1;
    record.bias2 = point.bias2;
    std::int32_t index = 0;
    if (SplineNodeOfHead(model.splines, &point, index))
        record.previous = -std::int64_t{index};
    else
        record.previous = CPIDOf(point.prev);
    record.next = CPIDOf(point.next);
    record.stackNext = CPIDOf(point.stackNext);
    record.stackPrev = CPIDOf(point.stackPrev);
    if (HookControlPoint* hook = AsHook(&point))
        record.hookParameter = hook->hookParameter;
    record.segmentPlace = 0;
    // A point in the first segment keeps place 0 without a walk, so it goes back to the front of
    // that list.
    if (point.segment && point.segment != model.FindFirstSegmentCache(nullptr)) {
        for (ListNode* node = point.segment->controlPoints; node && node->item != &point;
             node = node->next)
            ++record.segmentPlace;
    }
    // Done last, so that a failure here leaves the other fields filled and DeletePoint can carry
    // on.
    return CaptureGroups(model, point, record.groups);
}

// Adding, inserting, deleting and breaking control points of a model's splines, recorded on its
// undo list.
#include "modeler/SplineEdits.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/PointCacheRecords.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/SculptUndoCapture.h"
#include "modeler/SplineNodes.h"

#include <unordered_set>
#include <vector>

namespace {

constexpr float kInsertTangentShare = 0.33333334f;

// A point just made that its segment could not take: it leaves the spline again, so that no
// point is left that no segment owns, and its identifier is issued again.
void DiscardNewPoint(FigureCache& model, ControlPoint* point, ListNode* node) {
    if (node && node->item == point)
        node->item = point->next;
    if (point->segment)
        RemoveCPFromList(point->segment->controlPoints, point);
    point->segment = nullptr;
    DeleteControlPoint(point);
    model.greatestCPID = GetGreatestCPID(model.splines);
}

// A point just added is drawn, its tangents and screen place asked for, before the next render
// takes the records of the points it shows: its cache record is taken with it.
bool TakeNewPointRecord(ControlPoint& point) {
    const std::uint32_t record = TakePointCacheRecord();
    if (record == kNoCacheRecord)
        return false;
    point.AdoptCacheRecord(record);
    return true;
}

// Makes the point with its cache record, gives it to the segment and records it; null when
// memory ran out.
ControlPoint* MakeAddedPoint(FigureCache& model, SegmentCache& segment, ControlPoint* current,
                             const Vec3& position, bool after) {
    ControlPoint* point = nullptr;
    ListNode* head = nullptr;
    if (after) {
        point = model.InsertCPAfter(current, position, false);
    } else {
        // Before the spline's first point the spline's node leads to it, else the previous
        // point's next link, which a node of our own stands in for.
        ListNode link;
        std::int32_t index = 0;
        head = SplineNodeOfHead(model.splines, current, index);
        point = model.InsertCPAtSplineStart(head ? head : &link, current, position, false);
    }
    if (!point)
        return nullptr;
    if (!TakeNewPointRecord(*point) || !segment.AssignCP(point)) {
        DiscardNewPoint(model, point, head);
        return nullptr;
    }
    point->InvalidateStackAndNeighbours();
    AddUndoElement(model, UndoType::AddPoint, point);
    return point;
}

} // namespace

ControlPoint* AddPointToSpline(FigureCache& model, SegmentCache& segment, ControlPoint* current,
                               const Vec3& position, ListNode* newSpline, bool addAfter) {
    if (newSpline) {
        ControlPoint* first = MakeAddedPoint(model, segment, nullptr, position, true);
        if (!first) {
            // The node recorded as added goes again, recorded too, so that no empty spline is
            // left in the list and an undo finds each node where its record says.
            AddUndoElement(model, UndoType::DeleteSpline, newSpline);
            RemoveListNode(model.splines, newSpline);
            return nullptr;
        }
        newSpline->item = first;
        return MakeAddedPoint(model, segment, first, position, true);
    }
    // A point of no spline would be saved nowhere.
    if (!current)
        return nullptr;
    return MakeAddedPoint(model, segment, current, position, addAfter);
}

Vec3 InsertPosition(ControlPoint& current, bool addAfter) {
    const Vec3 place = *current.GetWorldPosition();
    if (addAfter)
        return place + *current.GetInTangent() * -kInsertTangentShare;
    return place + *current.GetOutTangent() * kInsertTangentShare;
}

std::uint32_t DeleteCPList(FigureCache& model, ListNode* list) {
    // The list is the selection, which each deletion shortens: it is read once, first.
    std::vector<ControlPoint*> points;
    for (ListNode* node = list; node; node = node->next)
        points.push_back(node->item);
    std::unordered_set<ControlPoint*> gone;
    for (ControlPoint* point : points) {
        if (gone.count(point))
            continue;
        ListNode* node = SplineNodeOf(model.splines, point);
        if (!node)
            continue;
        // Recorded while the point still stands in its segment's list, whose order files keep.
        AddUndoElement(model, UndoType::DeletePoint, point);
        gone.insert(point);
        // The neighbours' curves change with the point gone: their cached screen handles too.
        point->InvalidateStackAndNeighbours();
        UnlinkCPFromSpline(node, point);
        ControlPoint* first = node->item;
        if (!first)
            continue;
        ControlPoint* next = first->next;
        if (next && (next->flags & CP_LOOP_END) && next->next == first) {
            AddUndoElement(model, UndoType::Break, next);
            next->flags &= ~CP_LOOP_END;
            next->next = nullptr;
            first->prev = nullptr;
        }
        if (first->next)
            continue;
        // No spline of a single point survives.
        gone.insert(first);
        AddUndoElement(model, UndoType::DeletePoint, first);
        UnlinkCPFromSpline(node, first);
        node->item = nullptr;
        AddUndoElement(model, UndoType::DeleteSpline, node);
        RemoveListNode(model.splines, node);
    }
    ValidateHooks(model, true);
    MarkSplinesChanged(model);
    model.RecomputeTangents();
    model.greatestCPID = GetGreatestCPID(model.splines);
    return model.greatestCPID;
}

bool CanBreakAt(const ControlPoint* current, bool addAfter) {
    if (!current || !current->next || !current->prev)
        return false;
    return addAfter ? current->next->next != nullptr : current->prev->prev != nullptr;
}

int BreakSplineAt(FigureCache& model, ControlPoint* point) {
    ListNode* node = point && point->next ? SplineNodeOf(model.splines, point) : nullptr;
    if (!node || !node->item)
        return 0;
    ControlPoint* newFirst = point->next;
    if (ControlPoint* closer = node->item->prev) {
        AddUndo(model, UndoType::Marker);
        // The record keeps the first point that an undo gives the loop back.
        AddUndoElement(model, UndoType::ChangeHead, node->item);
        AddUndoElement(model, UndoType::Break, point);
        closer->flags &= ~CP_LOOP_END;
        node->item = newFirst;
    } else {
        ListNode* added = AppendListNode(model.splines);
        if (!added)
            return 0;
        added->item = newFirst;
        AddUndo(model, UndoType::Marker);
        AddUndoElement(model, UndoType::AddSpline, added);
        AddUndoElement(model, UndoType::Break, point);
    }
    newFirst->prev = nullptr;
    point->next = nullptr;
    UpdateSplineStartLinks(point);
    UpdateSplineStartLinks(newFirst);
    MarkSplinesChanged(model);
    return 1;
}

int BreakAtPoint(FigureCache& model, ControlPoint* current, bool addAfter) {
    if (!current)
        return 0;
    const bool closed = IsOnClosedSpline(current);
    ControlPoint* cut = nullptr;
    ControlPoint* other = nullptr;
    if (addAfter) {
        cut = current;
        other = current->next;
    } else {
        if (!current->next || !current->prev || !current->prev->prev)
            return 0;
        cut = current->prev;
        other = current->prev;
    }
    if (!cut || !cut->next || !BreakSplineAt(model, cut))
        return 0;
    InvalidateSplineOf(model.splines, current);
    if (!closed && other)
        InvalidateSplineOf(model.splines, other);
    ValidateHooks(model, true);
    return 1;
}

void InvalidateSplineOf(ListNode* splines, ControlPoint* point) {
    if (ListNode* node = SplineNodeOf(splines, point))
        ForEachSplinePoint(node->item,
                           [](ControlPoint* member) { member->InvalidateStackAndNeighbours(); });
}

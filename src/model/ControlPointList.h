// Singly linked lists of control points: a model's splines (one node per spline, holding its
// first point), a segment's own and border points, a group's points and the edit selection.
#pragma once

#include "foundation/SlotBlock.h"
#include "model/ControlPoint.h"

#include <cstddef>

// One node from the geometry pool, or a slot of a ListNodeBlock opened on the thread. A list is
// headed by a pointer that is null when empty; the list never owns the points.
struct ListNode {
    ControlPoint* item = nullptr;
    ListNode* next = nullptr;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;
};

// Where a loader makes many nodes at a time, their slots.
using ListNodeBlock = SlotBlockScope<ListNode>;

// A new empty node linked at the end of the list; null when no memory is left.
ListNode* AppendListNode(ListNode*& head);
// Unlinks `node`, which must be in the list, and frees it.
void RemoveListNode(ListNode*& head, ListNode* node);
// Returns one node to the pool.
void FreeListNode(ListNode* node);

// Appends `point` unless it is already a member; with `mark`, sets its CP_IN_LIST. Answers 1,
// or 0 when no node could be allocated.
int AddCPToList(ListNode*& head, ControlPoint* point, bool mark);
// Takes a member out of the list and clears its CP_IN_LIST; a point that is not a member
// keeps its mark.
void RemoveCPFromList(ListNode*& head, ControlPoint* point);
// Takes every node that holds `point` out of the list (a border list may hold a point twice);
// marks are left alone.
void RemoveCPFromListEverywhere(ListNode*& head, ControlPoint* point);
// Frees every node; the points and their marks are untouched.
void FreeCPList(ListNode*& head);
// Puts a node for `point` at the head, without a membership test or a mark; 0 when no node
// could be allocated, else 1.
int PrependCPNode(ListNode*& head, ControlPoint* point);

// Calls `visit` for every point of every spline of the list, spline by spline.
template <class Visit> void ForEachModelPoint(ListNode* splines, Visit visit) {
    for (ListNode* node = splines; node; node = node->next)
        ForEachSplinePoint(node->item, visit);
}

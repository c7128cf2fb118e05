/*
 * Carries out one scripted edit: the step's identifiers are turned into points, the edit's own
 * conditions are tested, and only then are the spline editing functions called. Points are looked
 * up afresh for each step, so no pointer is carried from one step to the next. Where a branch adds
 * the undo marker itself, its conditions come before the marker, so that an edit that does not
 * apply leaves no empty undo step.
 */
#include "SculptScript.h"

#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SplineEditing.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineEdits.h"
#include "modeler/SplineNodes.h"

namespace {

// Closes the open spline of `point` at its ends when it has three points or more.
void Close(FigureCache& model, ControlPoint* point) {
    ListNode* node = SplineNodeOf(model.splines, point);
    ControlPoint* first = node ? node->item : nullptr;
    if (!first || first->prev || first->IsHook())
        return;
    // The walk stops only at a null next, which is why a head with a predecessor has been turned
    // away first. The count includes the first point: A-B-C gives 3 and may close, A-B gives 2 and
    // stays open.
    ControlPoint* last = first;
    int count = 1;
    for (; last->next; last = last->next)
        ++count;
    if (count >= 3 && !last->IsHook() && !StacksShareASegment(last, first))
        CloseSplineAtEnds(model, last, first);
}

// Joins two open ends of different splines and stacks.
void Join(FigureCache& model, ControlPoint* a, ControlPoint* b) {
    ListNode* nodeA = SplineNodeOf(model.splines, a);
    ListNode* nodeB = SplineNodeOf(model.splines, b);
    // An open end has exactly one neighbour: an inner point has both and a lone point none, so
    // both are refused.
    const auto isOpenEnd = [](ControlPoint* point) {
        return !point->IsHook() && !IsOnClosedSpline(point) && (!point->prev || !point->next) &&
               (point->prev || point->next);
    };
    if (!nodeA || !nodeB || nodeA == nodeB || !isOpenEnd(a) || !isOpenEnd(b) ||
        a->StackHead() == b->StackHead() || StacksShareASegment(a, b))
        return;
    AddUndo(model, UndoType::Marker);
    JoinSplines(model, a, b);
}

} // namespace

void RunSculptStep(FigureCache& model, const SculptStep& step) {
    ControlPoint* a = FindCPByID(model.splines, step.a);
    // An identifier that is given but not found drops the whole step, even for an edit that uses
    // only `a`.
    ControlPoint* b = step.b ? FindCPByID(model.splines, step.b) : a;
    if (!a || !b)
        return;
    switch (step.edit) {
    case SculptEdit::Add:
    case SculptEdit::Insert: {
        const Vec3 at = step.edit == SculptEdit::Add ? a->position + Vec3(1, 2, 0)
                                                     : InsertPosition(*a, step.after);
        if (a->segment) {
            AddUndo(model, UndoType::Marker);
            AddPointToSpline(model, *a->segment, a, at, nullptr, step.after);
        }
        break;
    }
    case SculptEdit::Delete: {
        ListNode* list = nullptr;
        AddCPToList(list, a, false);
        AddCPToList(list, b, false);
        AddUndo(model, UndoType::Marker);
        DeleteCPList(model, list);
        FreeCPList(list);
        break;
    }
    case SculptEdit::Break:
        if (CanBreakAt(a, step.after))
            BreakAtPoint(model, a, step.after);
        break;
    case SculptEdit::Attach: {
        ControlPoint* current = a;
        AttachPoint(model, current, b, step.share, [] {});
        break;
    }
    case SculptEdit::Close:
        Close(model, a);
        break;
    case SculptEdit::Join:
        Join(model, a, b);
        break;
    case SculptEdit::Detach:
        if (a->stackPrev || a->stackNext) {
            AddUndo(model, UndoType::Marker);
            DetachPoint(model, a, true);
            ValidateHooks(model, true);
        }
        break;
    // Undo gets the list before any position changes, since it has to record the old places. The
    // target is worked out once, before the loop: with the head at z 0 every member goes to z 3,
    // whereas reading the head inside the loop would send the second member to 6. Members that lay
    // apart end up together at the head's new place.
    case SculptEdit::Move: {
        // The stack moves as one, every member recorded, as a drag of a selected stack does.
        ListNode* list = nullptr;
        for (ControlPoint* member = a->StackHead(); member; member = member->stackNext)
            AddCPToList(list, member, false);
        AddUndo(model, UndoType::Marker);
        AddUndoElement(model, UndoType::Move, list);
        const Vec3 place = a->StackHead()->position + Vec3(0, 0, 3);
        for (ControlPoint* member = a->StackHead(); member; member = member->stackNext)
            member->position = place;
        FreeCPList(list);
        break;
    }
    case SculptEdit::Peak: {
        ListNode* list = nullptr;
        AddCPToList(list, a, false);
        AddUndo(model, UndoType::Marker);
        // Recorded before PeakCPList runs, so that undo holds the flags as they were.
        AddUndoElement(model, UndoType::Flags, list);
        PeakCPList(list);
        FreeCPList(list);
        break;
    }
    }
}

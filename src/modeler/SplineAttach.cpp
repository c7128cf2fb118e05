// Attaching a dragged control point to what lies under it: another point's stack, the other end
// of its own spline, the end of another spline, or the middle of a segment as a hook.
#include "modeler/SplineEdits.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SplineEditing.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/SculptUndoCapture.h"
#include "modeler/SplineNodes.h"

#include <utility>
#include <vector>

namespace {

constexpr float kEndShare = 0.1f;

bool IsStacked(const ControlPoint* point) {
    return point->stackPrev || point->stackNext;
}

// An end of a spline of two points or more: a lone point (a file may hold one) has no
// successor to hand on in a join.
bool IsEndPoint(const ControlPoint* point) {
    return (!point->prev || !point->next) && (point->prev || point->next);
}

// Moves the stack that starts at `base` member by member to the end of the stack whose last
// member is `last`. Each member leaves its old stack (12) before it joins the other (11), so
// that an undo, taking the members out newest first and putting each back, separates the two
// stacks as they were.
void MoveStackAfter(FigureCache& model, ControlPoint* base, ControlPoint* last) {
    ControlPoint* at = last;
    for (ControlPoint* member = base; member;) {
        ControlPoint* following = member->stackNext;
        if (following) {
            AddUndoElement(model, UndoType::Unattach, member);
            following->stackPrev = nullptr;
            member->stackNext = nullptr;
        }
        at->stackNext = member;
        member->stackPrev = at;
        AddUndoElement(model, UndoType::Attach, member);
        at = member;
        member = following;
    }
    UpdateSplineStartLinks(last);
}

// Takes the hooks that `host` hosts out of its stack, each recorded as leaving it (12), first
// to last.
std::vector<ControlPoint*> TakeOutHooksOf(FigureCache& model, ControlPoint* host) {
    std::vector<ControlPoint*> hooks;
    while (ControlPoint* hook = host->stackNext) {
        if (!hook->IsHook())
            break;
        AddUndoElement(model, UndoType::Unattach, hook);
        host->stackNext = hook->stackNext;
        if (hook->stackNext)
            hook->stackNext->stackPrev = host;
        hook->stackPrev = hook->stackNext = nullptr;
        hooks.push_back(hook);
    }
    UpdateSplineStartLinks(host);
    return hooks;
}

// Destroys a point already taken out of its spline's links and its stack. The last CPID issued
// goes back to the greatest one left, as after a delete and as an undo and redo leave it.
void DestroyUnlinked(FigureCache& model, ControlPoint* point) {
    point->prev = point->next = nullptr;
    DeleteControlPoint(point);
    model.greatestCPID = GetGreatestCPID(model.splines);
}

// The end point of the picked stack that `current` can close its spline with or join: the
// first member from the base that is neither a hook nor inside its spline. The attach has
// refused a stack that holds `current` or one of its neighbours.
ControlPoint* FindEndInStack(ControlPoint* base) {
    for (ControlPoint* member = base; member; member = member->stackNext) {
        if (!member->IsHook() && IsEndPoint(member))
            return member;
    }
    return nullptr;
}

AttachRefusal HookOntoSegment(FigureCache& model, ControlPoint*& current, ControlPoint* picked,
                              float t, const std::function<void()>& beforeChange) {
    if (!HasNoHookedNeighbours(current, picked))
        return AttachRefusal::kBesideAHook;
    if (IsStacked(current))
        return AttachRefusal::kStackedPoint;
    ControlPoint* host = t >= 0.5f ? picked->prev : picked;
    if (!host || !host->next || host == current || host->next == current)
        return AttachRefusal::kOwnSegment;
    if (host->IsHook())
        return AttachRefusal::kSegmentStartsAtAHook;
    beforeChange();
    // Becoming a hook takes the point out of its groups; undo puts it back into them.
    UndoGroupPlaces groups;
    CaptureGroups(model, *current, groups);
    HookControlPoint* hook = ConvertToHook(current, t);
    if (!hook)
        return AttachRefusal::kNoMemory;
    current = hook;
    MarkSplinesChanged(model);
    InsertHookIntoStack(host, hook);
    UpdateSplineStartLinks(hook);
    host->InvalidateStackAndNeighbours();
    AddUndo(model, UndoType::Marker);
    AddUndoElement(model, UndoType::Attach, hook);
    AddUndoElement(model, UndoType::Hook, hook);
    KeepGroupsOfHook(model, groups);
    return AttachRefusal::kNone;
}

// Before the spline of `node` is reversed: the hooks of each segment of it that ends at a hook
// are unhooked, each recorded as leaving its stack and its hook. Reversed, the segment would
// start at that hook, which hosts nothing, and its hooks would be handed to it.
void UnhookBeforeReversal(FigureCache& model, ListNode* node) {
    std::vector<ControlPoint*> stranded;
    ForEachSplinePoint(node->item, [&](ControlPoint* point) {
        if (point->IsHook() || !point->next || !point->next->IsHook())
            return;
        for (ControlPoint* hook = point->stackNext; hook && hook->IsHook(); hook = hook->stackNext)
            stranded.push_back(hook);
    });
    for (ControlPoint* hook : stranded)
        Unhook(model, hook, true);
}

void ReverseRecorded(FigureCache& model, ListNode* node) {
    UnhookBeforeReversal(model, node);
    AddUndoElement(model, UndoType::Reverse, node);
    ReverseSpline(node);
}

} // namespace

bool StacksShareASegment(ControlPoint* a, ControlPoint* b) {
    const ControlPoint* otherHead = b->StackHead();
    for (ControlPoint* member = a->StackHead(); member; member = member->stackNext) {
        for (ControlPoint* neighbour : {member->prev, member->next}) {
            if (neighbour && neighbour->StackHead() == otherHead)
                return true;
        }
    }
    return false;
}

void InsertHookIntoStack(ControlPoint* host, ControlPoint* hook) {
    HookControlPoint* added = AsHook(hook);
    if (added)
        added->hookParameter = SnapHookParameter(added->hookParameter);
    ControlPoint* at = host;
    while (at->stackPrev && at->stackPrev->IsHook())
        at = at->stackPrev;
    while (HookControlPoint* other = AsHook(at->stackNext)) {
        other->hookParameter = SnapHookParameter(other->hookParameter);
        if (added && other->hookParameter > added->hookParameter)
            break;
        at = other;
    }
    hook->stackNext = at->stackNext;
    if (at->stackNext)
        at->stackNext->stackPrev = hook;
    at->stackNext = hook;
    hook->stackPrev = at;
}

bool HasNoHookedNeighbours(const ControlPoint* point, const ControlPoint* other) {
    for (const ControlPoint* each : {point, other}) {
        if (!each)
            continue;
        if ((each->prev && each->prev->IsHook()) || (each->next && each->next->IsHook()))
            return false;
    }
    return true;
}

void CloseSplineAtEnds(FigureCache& model, ControlPoint* last, ControlPoint* first) {
    AddUndo(model, UndoType::Marker);
    // The point leaves its stack before its delete is recorded: an undo makes the point again
    // first and then puts it back between its stack neighbours.
    if (IsStacked(last)) {
        ControlPoint* rest = last->stackPrev ? last->StackHead() : last->stackNext;
        DetachPoint(model, last, true);
        if (rest->StackHead() != first->StackHead())
            MoveStackAfter(model, rest->StackHead(), LastOfStack(first));
    }
    AddUndoElement(model, UndoType::DeletePoint, last);
    ControlPoint* before = last->prev;
    first->prev = before;
    before->next = first;
    before->flags |= CP_LOOP_END;
    AddUndoElement(model, UndoType::Join, before);
    DestroyUnlinked(model, last);
    MarkSplinesChanged(model);
}

ControlPoint* JoinSplines(FigureCache& model, ControlPoint* a, ControlPoint* b) {
    if (IsStacked(a) && !IsStacked(b))
        std::swap(a, b);
    ListNode* nodeA = SplineNodeOf(model.splines, a);
    ListNode* nodeB = SplineNodeOf(model.splines, b);
    if (!b->prev)
        ReverseRecorded(model, nodeB);
    if (!a->next)
        ReverseRecorded(model, nodeA);
    // The hooks on a's segment, which b takes over; a reversal may just have handed them to a.
    const std::vector<ControlPoint*> hooks = TakeOutHooksOf(model, a);
    if (IsStacked(a) && IsStacked(b)) {
        // Every way out of the stack is recorded as an unattach: an attach record would take
        // the point out again after an undo had made it back in its place.
        ControlPoint* rest = a->stackPrev ? a->StackHead() : a->stackNext;
        DetachPoint(model, a, true);
        if (rest->StackHead() != b->StackHead())
            MoveStackAfter(model, rest->StackHead(), LastOfStack(b));
    }
    // a's delete is recorded while a still leads to its successor: recorded after the join, a
    // redo would relink the successor first and the delete, taken again, would forget it.
    ControlPoint* after = a->next;
    AddUndoElement(model, UndoType::DeletePoint, a);
    b->next = after;
    after->prev = b;
    AddUndoElement(model, UndoType::Join, b);
    for (ControlPoint* hook : hooks) {
        InsertHookIntoStack(b, hook);
        AddUndoElement(model, UndoType::Attach, hook);
    }
    // The first bias is b's now; undo must give b its own back.
    ListNode biased;
    biased.item = b;
    AddUndoElement(model, UndoType::Bias, &biased);
    b->bias1 = a->bias1;
    UpdateSplineStartLinks(b);
    nodeA->item = nullptr;
    AddUndoElement(model, UndoType::DeleteSpline, nodeA);
    RemoveListNode(model.splines, nodeA);
    DestroyUnlinked(model, a);
    MarkSplinesChanged(model);
    return b;
}

const char* AttachRefusalText(AttachRefusal refusal) {
    switch (refusal) {
    case AttachRefusal::kNone:
        return "";
    case AttachRefusal::kOwnStack:
        return "Not attached: the point lies in that stack already, or a segment runs between "
               "the two.";
    case AttachRefusal::kBesideAHook:
        return "Not attached: a hook cannot lie next to another hook.";
    case AttachRefusal::kStackedPoint:
        return "Not attached: a point in a stack cannot become a hook. Detach it first.";
    case AttachRefusal::kOwnSegment:
        return "Not attached: a point cannot become a hook on a segment of its own.";
    case AttachRefusal::kSegmentStartsAtAHook:
        return "Not attached: a segment that starts at a hook cannot hold another hook.";
    case AttachRefusal::kNoMemory:
        return "Not attached: out of memory.";
    }
    return "";
}

int AttachPoint(FigureCache& model, ControlPoint*& current, ControlPoint* picked, float t,
                const std::function<void()>& beforeChange, AttachRefusal* refused) {
    AttachRefusal unused = AttachRefusal::kNone;
    AttachRefusal& why = refused ? *refused : unused;
    why = AttachRefusal::kNone;
    if (!current || !picked)
        return 0;
    if (t > kEndShare && t < 1 - kEndShare) {
        why = HookOntoSegment(model, current, picked, t, beforeChange);
        return why == AttachRefusal::kNone ? 1 : 0;
    }
    ControlPoint* base = picked->StackHead();
    if (picked == current || StacksShareASegment(current, picked) || base == current ||
        current->StackHead() == base) {
        why = AttachRefusal::kOwnStack;
        return 0;
    }
    beforeChange();
    if (IsEndPoint(current) && !current->IsHook()) {
        if (ControlPoint* found = FindEndInStack(base)) {
            ListNode* own = SplineNodeOf(model.splines, current);
            ControlPoint* remaining = nullptr;
            if (own && own == SplineNodeOf(model.splines, found)) {
                const bool foundFirst = own->item == found;
                CloseSplineAtEnds(model, foundFirst ? current : found,
                                  foundFirst ? found : current);
                remaining = own->item;
                UpdateSplineStartLinks(remaining);
            } else {
                AddUndo(model, UndoType::Marker);
                remaining = JoinSplines(model, current, found);
            }
            remaining->InvalidateStackAndNeighbours();
            current = nullptr;
            return 1;
        }
    }
    ControlPoint* last = LastOfStack(base);
    AddUndo(model, UndoType::Marker);
    MoveStackAfter(model, current->StackHead(), last);
    MarkSplinesChanged(model);
    return 1;
}

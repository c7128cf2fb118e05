// Inserting, unlinking and reversing spline points, hook conversion and identifier upkeep.
#include "model/SplineEditing.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ModelLists.h"
#include "model/Path.h"
#include "model/SegmentCache.h"

#include <algorithm>
#include <utility>
#include <vector>

ListNode* FindSplineOfControlPoint(ListNode* splines, ControlPoint* point) {
    for (ListNode* node = splines; node; node = node->next) {
        bool found = false;
        ForEachSplinePoint(node->item, [&](ControlPoint* member) { found |= member == point; });
        if (found)
            return node;
    }
    return nullptr;
}

ControlPoint* FigureCache::NewControlPoint(const Vec3& position, bool keepId) {
    ControlPoint* point = new ControlPoint(*this);
    if (!point)
        return nullptr;
    point->position = position;
    if (!keepId)
        point->cpid = ++greatestCPID;
    return point;
}

ControlPoint* FigureCache::InsertCPAfter(ControlPoint* after, const Vec3& position, bool keepId) {
    ControlPoint* point = NewControlPoint(position, keepId);
    if (!point)
        return nullptr;
    if (after) {
        if (after->flags & CP_LOOP_END) {
            after->flags &= ~CP_LOOP_END;
            point->flags |= CP_LOOP_END;
            after->next->prev = point;
        }
        if (after->flags & CP_SMOOTH)
            point->flags |= CP_SMOOTH;
        point->next = after->next;
        after->next = point;
        point->bias1 = after->bias1;
        point->bias2 = after->bias2;
    } else {
        point->flags |= CP_SMOOTH;
        point->bias1 = kNeutralBias;
        point->bias2 = kNeutralBias;
    }
    if (point->next)
        point->next->prev = point;
    point->prev = after;
    point->positionOwner = point;
    return point;
}

ControlPoint* FigureCache::InsertCPAtSplineStart(ListNode* node, ControlPoint* first,
                                                 const Vec3& position, bool keepId) {
    ControlPoint* point = NewControlPoint(position, keepId);
    if (!point)
        return nullptr;
    node->item = point;
    if (first->flags & CP_SMOOTH)
        point->flags |= CP_SMOOTH;
    point->next = first;
    if (first->prev)
        first->prev->next = point;
    point->prev = first->prev;
    first->prev = point;
    point->bias1 = first->bias1;
    point->bias2 = first->bias2;
    point->positionOwner = point;
    return point;
}

void UnlinkCPFromSpline(ListNode* node, ControlPoint* point) {
    // Only the spline's first point is held from outside the spline: by its node.
    if (node->item == point)
        node->item = point->next == point ? nullptr : point->next;
    DeleteControlPoint(point);
}

namespace {

// Turns the bias angles with the spline's direction.
void ReverseBias(ControlPoint& point) {
    std::swap(point.bias1, point.bias2);
    for (Vec3* bias : {&point.bias1, &point.bias2}) {
        bias->x = -bias->x;
        bias->y = -bias->y;
    }
}

struct HookRun {
    ControlPoint* host;
    std::vector<HookControlPoint*> hooks; // in their old stack order
};

// The hooks that follow `host` in its stack chain.
HookRun CollectHooks(ControlPoint* host) {
    HookRun run{host, {}};
    for (ControlPoint* member = host->stackNext; member && member->IsHook();
         member = member->stackNext)
        run.hooks.push_back(AsHook(member));
    return run;
}

// Takes the run out of its old host's stack chain.
void TakeHooksOut(HookRun& run) {
    ControlPoint* rest = run.hooks.back()->stackNext;
    run.host->stackNext = rest;
    if (rest)
        rest->stackPrev = run.host;
}

// Links the run, taken out of its old host's chain, directly after `newHost`, in reverse order
// and with mirrored parameters: the segment it lay on now starts at `newHost`.
void PutHooksAfter(HookRun& run, ControlPoint* newHost) {
    ControlPoint* oldHost = run.host;
    ControlPoint* link = newHost;
    ControlPoint* after = newHost->stackNext;
    for (auto hook = run.hooks.rbegin(); hook != run.hooks.rend(); ++hook) {
        (*hook)->hookParameter = 1 - SnapHookParameter((*hook)->hookParameter);
        link->stackNext = *hook;
        (*hook)->stackPrev = link;
        link = *hook;
    }
    link->stackNext = after;
    if (after)
        after->stackPrev = link;

    UpdateSplineStartLinks(oldHost);
    UpdateSplineStartLinks(newHost);
    newHost->InvalidateStackAndNeighbours();
}

} // namespace

void ReverseSpline(ListNode* node) {
    ControlPoint* oldFirst = node->item;
    if (!oldFirst)
        return;
    ControlPoint* oldLast = oldFirst->prev;
    bool closed = oldLast != nullptr;
    if (closed) {
        oldLast->flags &= ~CP_LOOP_END;
        oldLast->next = nullptr;
        oldFirst->prev = nullptr;
    }

    for (ControlPoint* point = oldFirst; point;) {
        ControlPoint* following = point->next;
        point->Invalidate(0);
        std::swap(point->prev, point->next);
        ReverseBias(*point);
        Vec3 newIn = *point->GetOutTangent();
        Vec3 newOut = *point->GetInTangent();
        point->SetInTangent(newIn);
        point->SetOutTangent(newOut);
        node->item = point;
        point = following;
    }

    if (closed) {
        node->item->prev = oldFirst;
        oldFirst->flags |= CP_LOOP_END;
        oldFirst->next = node->item;
    }

    // The hooks that followed a point lay on the segment to its old next point, which is now
    // its previous point. Collected first, so that no run is moved twice around a ring, and
    // all taken out before any is put back: round a ring a run lands on a host whose own run
    // has not moved yet.
    // A run whose new host is one of its own hooks (a damaged file can stack a hook under its
    // own spline neighbour) stays: linking a hook after itself would close its stack in a ring.
    std::vector<HookRun> runs;
    ForEachSplinePoint(node->item, [&](ControlPoint* point) {
        if (point->IsHook() || !point->stackNext || !point->stackNext->IsHook() || !point->prev)
            return;
        HookRun run = CollectHooks(point);
        if (std::find(run.hooks.begin(), run.hooks.end(), point->prev) == run.hooks.end())
            runs.push_back(std::move(run));
    });
    for (HookRun& run : runs)
        TakeHooksOut(run);
    for (HookRun& run : runs)
        PutHooksAfter(run, run.host->prev);
}

std::uint32_t GetGreatestCPID(ListNode* splines) {
    std::uint32_t greatest = 0;
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        if (point->cpid > greatest)
            greatest = point->cpid;
    });
    return greatest;
}

void AssignMissingCPIDs(ListNode* splines, std::uint32_t& counter) {
    const std::uint32_t onEntry = counter;
    std::uint32_t last = onEntry;
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        if (point->cpid == 0 || point->cpid > onEntry)
            point->cpid = ++last;
    });
    counter = last;
}

HookControlPoint* ConvertToHook(ControlPoint* point, float parameter) {
    HookControlPoint* hook = new HookControlPoint(*point, parameter);
    if (!hook)
        return nullptr;
    SegmentCache* segment = point->segment;
    // The hook takes the point's place in its segment's list, whose order files keep.
    ListNode* place = segment ? segment->controlPoints : nullptr;
    while (place && place->item != point)
        place = place->next;
    if (place)
        place->item = hook;
    else if (segment && !PrependCPNode(segment->controlPoints, hook)) {
        ControlPoint* copy = hook;
        copy->prev = copy->next = copy->stackPrev = copy->stackNext = nullptr;
        copy->segment = nullptr;
        DeleteControlPoint(copy);
        return nullptr;
    }
    FigureCache* model = segment ? segment->GetModel() : nullptr;
    // The first point of a closed spline has a previous point too.
    if (model) {
        ListNode* node = FindSplineOfControlPoint(model->splines, point);
        if (node && node->item == point)
            node->item = hook;
    }
    // A path may name the point, at the start of its spline or picked anywhere on it.
    if (model)
        ReplacePathSpline(*model, point, hook);
    if (point->prev)
        point->prev->next = hook;
    if (point->next)
        point->next->prev = hook;
    if (point->stackPrev)
        point->stackPrev->stackNext = hook;
    if (point->stackNext)
        point->stackNext->stackPrev = hook;
    if (model) {
        // The patches may name the old point as a corner.
        model->modelFlags |= kModelPatchesStale;
        RemoveCPFromModelLists(*model, point);
        model->RetargetModifierEntries(point->serial, hook);
    } else if (segment) {
        RemoveCPFromList(segment->controlPoints, point);
    }
    point->prev = point->next = point->stackPrev = point->stackNext = nullptr;
    point->segment = nullptr;
    DeleteControlPoint(point);
    // Members of the stack that took their position from the old point take it from the hook's
    // stack as it is now.
    if (hook->stackPrev || hook->stackNext)
        UpdateSplineStartLinks(hook);
    return hook;
}

// Construction, destruction and cache invalidation of control points; stack upkeep.
#include "model/ControlPoint.h"

#include "model/ControlPointSelection.h"

#include "model/ControlPointBlock.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ModelLists.h"
#include "model/Path.h"
#include "model/SegmentCache.h"

#include <cstdint>
#include <vector>

namespace {

// The members of a point list, for asking whether a point is one of them: a table of pointers
// with open addressing, filled at the first question. Walking the list for every question made
// a group of a whole stacked sheet take seconds; a hash set's node per member or a binary
// search still cost more than the invalidation that asks.
class ListedPoints {
public:
    explicit ListedPoints(ListNode* list) : list_(list) {}

    bool Contains(const ControlPoint* point) {
        if (slots_.empty())
            Fill();
        for (std::size_t i = SlotOf(point);; i = (i + 1) & mask_) {
            if (slots_[i] == point)
                return true;
            if (!slots_[i])
                return false;
        }
    }

private:
    void Fill() {
        std::size_t count = 0;
        for (ListNode* node = list_; node; node = node->next)
            ++count;
        // At most half full, so that a probe meets an empty slot soon.
        std::size_t size = 16;
        shift_ = 60;
        while (size < 2 * count) {
            size *= 2;
            --shift_;
        }
        slots_.assign(size, nullptr);
        mask_ = size - 1;
        for (ListNode* node = list_; node; node = node->next) {
            const ControlPoint* point = node->item;
            if (!point)
                continue;
            std::size_t i = SlotOf(point);
            while (slots_[i] && slots_[i] != point)
                i = (i + 1) & mask_;
            slots_[i] = point;
        }
    }
    // The high bits of the address times the golden ratio: records a fixed size apart spread.
    std::size_t SlotOf(const ControlPoint* point) const {
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(point);
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }

    ListNode* list_;
    std::vector<const ControlPoint*> slots_;
    std::size_t mask_ = 0;
    int shift_ = 60;
};

// The successor of a stack's head, about to head the stack, takes the head's place. A hook has
// its host segment's place, not the stack's: the first member from `successor` on that is no
// hook takes it. Nothing when `head` heads no stack or is a hook itself.
void TakeStackPlace(const ControlPoint& head, ControlPoint& successor) {
    if (head.stackPrev || head.IsHook())
        return;
    for (ControlPoint* member = &successor; member; member = member->stackNext) {
        if (!member->IsHook()) {
            member->position = head.position;
            return;
        }
    }
}

// Joins the spline neighbours around `point`; the loop-closing mark moves to the previous point.
void DetachFromSpline(ControlPoint& point) {
    ControlPoint* before = point.prev == &point ? nullptr : point.prev;
    ControlPoint* after = point.next == &point ? nullptr : point.next;
    if (after) {
        if (before && (point.flags & CP_LOOP_END))
            before->flags |= CP_LOOP_END;
        after->prev = before;
    }
    if (before)
        before->next = after;
    point.prev = point.next = nullptr;
}

void InvalidateIfAny(ControlPoint* point, int request) {
    if (point)
        point->Invalidate(request);
}

bool HostsHooks(const ControlPoint* point) {
    return point && (point->flags & CP_HOSTS_HOOKS);
}

// The four hook chains that can hang around a spline neighbour N of a listed stack: after N,
// after N's stack successor, after the spline predecessor of that successor, and the chain
// that begins at N's stack predecessor.
void InvalidateHookChainsAround(ControlPoint* neighbour, int request) {
    if (!neighbour)
        return;
    if (HostsHooks(neighbour))
        InvalidateHookChain(neighbour->stackNext, request);
    ControlPoint* successor = neighbour->stackNext;
    if (successor) {
        if (HostsHooks(successor))
            InvalidateHookChain(successor->stackNext, request);
        if (HostsHooks(successor->prev))
            InvalidateHookChain(successor->prev->stackNext, request);
    }
    if (neighbour->stackPrev && neighbour->stackPrev->IsHook())
        InvalidateHookChain(neighbour->stackPrev, request);
}

} // namespace

// Joins the stack members around `point` and rebuilds the owners of the stack it leaves. A
// head's successor heads the stack where it stood.
void DetachFromStack(ControlPoint& point) {
    ControlPoint* above = point.stackPrev;
    ControlPoint* below = point.stackNext;
    if (above)
        above->stackNext = below;
    if (below) {
        below->stackPrev = above;
        TakeStackPlace(point, *below);
    }
    point.stackPrev = point.stackNext = nullptr;
    if (above)
        UpdateSplineStartLinks(above);
    else if (below)
        UpdateSplineStartLinks(below);
}

ControlPoint::ControlPoint(FigureCache& model) : serial(model.controlPointCounter++) {}

ControlPoint::~ControlPoint() {
    // A model closed while its group was current deletes the current point without a
    // deselection; the program must not keep reading it.
    if (GetCurrentControlPoint() == this)
        SetCurrentControlPointReference(nullptr);
    DetachFromSpline(*this);
    DetachFromStack(*this);
    ReleasePointCacheRecord(cacheRecord);
    if (segment) {
        if (FigureCache* model = segment->GetModel()) {
            // The patches may name this point as a corner: they must be found again before
            // anything reads them.
            model->modelFlags |= kModelPatchesStale;
            RemoveCPFromModelLists(*model, this);
            model->DropModifierEntries(serial);
            ForgetPathSpline(*model, this);
        } else {
            RemoveCPFromList(segment->controlPoints, this);
        }
    }
}

void* ControlPoint::operator new(std::size_t size) noexcept {
    return ControlPointBlock::Allocate(size);
}

void ControlPoint::operator delete(void* address) noexcept {
    ControlPointBlock::Free(address);
}

HookControlPoint::HookControlPoint() {
    flags = CP_HOOK;
    positionOwner = this;
}

HookControlPoint::HookControlPoint(const ControlPoint& source, float parameter)
    : hookParameter(parameter) {
    prev = source.prev;
    next = source.next;
    cpid = source.cpid;
    position = source.position;
    bias1 = source.bias1;
    bias2 = source.bias2;
    stackNext = source.stackNext;
    stackPrev = source.stackPrev;
    segment = source.segment;
    serial = source.serial;
    worldStamp = source.worldStamp;
    flags = (source.flags & ~(CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID | CP_SCREEN_CACHE_BITS)) |
            CP_HOOK;
    positionOwner = this;
}

void DeleteControlPoint(ControlPoint* point) {
    if (HookControlPoint* hook = AsHook(point))
        delete hook;
    else
        delete point;
}

ControlPoint* ControlPoint::HookHost() {
    ControlPoint* host = this;
    while (host->IsHook() && host->stackPrev)
        host = host->stackPrev;
    return host;
}

bool ControlPoint::IsInList(const ListNode* list) const {
    for (; list; list = list->next) {
        if (list->item == this)
            return true;
    }
    return false;
}

void ControlPoint::Invalidate(int request) {
    flags &= ~(CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS);
    --worldStamp;
    if (request & kInvalidateSetRedraw)
        flags |= CP_REDRAW;
    else if (request & kInvalidateClearRedraw)
        flags &= ~CP_REDRAW;
    if (segment) {
        if (request & kInvalidateStopModifiers)
            segment->options &= ~kSegmentEvaluatesModifiers;
        else if (request & kInvalidateEvaluateModifiers)
            segment->options |= kSegmentEvaluatesModifiers;
    }
}

void ControlPoint::InvalidateStackAndNeighbours() {
    for (ControlPoint* member = StackHead(); member; member = member->stackNext) {
        member->Invalidate(0);
        if (ControlPoint* after = member->next) {
            after->Invalidate(0);
            if (after->next && !after->next->next)
                after->next->Invalidate(0);
        }
        if (ControlPoint* before = member->prev) {
            before->Invalidate(0);
            InvalidateIfAny(before->prev, 0);
        }
    }
}

void DeleteSplineCPs(ControlPoint* first) {
    ForEachSplinePoint(first, [](ControlPoint* point) { DeleteControlPoint(point); });
}

void PeakCPList(ListNode* list) {
    for (; list; list = list->next)
        list->item->flags &= ~CP_SMOOTH;
}

void SmoothCPList(ListNode* list) {
    for (; list; list = list->next) {
        ControlPoint* point = list->item;
        point->flags |= CP_SMOOTH;
        point->bias1 = point->bias2;
    }
}

void InvalidateHookChain(ControlPoint* firstHook, int request) {
    for (ControlPoint* hook = firstHook; hook && hook->IsHook(); hook = hook->stackNext) {
        hook->Invalidate(request);
        if (hook->next && !(hook->next->flags & CP_HIDDEN))
            hook->next->Invalidate(request);
        else if (hook->prev && !(hook->prev->flags & CP_HIDDEN))
            hook->prev->Invalidate(request);
    }
}

void InvalidateCPListWithNeighbours(ListNode* list, int request) {
    ListedPoints listed(list);
    for (ListNode* node = list; node; node = node->next) {
        // A stack with several listed members is handled through its uppermost one.
        bool handledAbove = false;
        for (ControlPoint* above = node->item->stackPrev; above && !handledAbove;
             above = above->stackPrev)
            handledAbove = listed.Contains(above);
        if (handledAbove)
            continue;
        for (ControlPoint* member = node->item->StackHead(); member; member = member->stackNext) {
            member->Invalidate(request);
            ControlPoint* after = member->next;
            if (after) {
                after->Invalidate(request);
                if (after->next && !after->next->next)
                    after->next->Invalidate(0);
            }
            ControlPoint* before = member->prev;
            if (before) {
                before->Invalidate(request);
                InvalidateIfAny(before->prev, request);
            }
            InvalidateHookChainsAround(after, request);
            InvalidateHookChainsAround(before, request);
            if (before && HostsHooks(before->prev))
                InvalidateHookChain(before->prev->stackNext, request);
        }
    }
}

void UpdateSplineStartLinks(ControlPoint* point) {
    ControlPoint* head = point->StackHead();
    for (ControlPoint* member = head; member; member = member->stackNext) {
        member->flags &= ~CP_HOSTS_HOOKS;
        if (member->IsHook()) {
            member->positionOwner = member;
        } else if (member->stackNext && member->stackNext->IsHook()) {
            member->positionOwner = member;
            member->flags |= CP_HOSTS_HOOKS;
        } else {
            member->positionOwner = head;
        }
    }
}

float SnapHookParameter(float parameter) {
    if (parameter > 0.625f)
        return 0.75f;
    if (parameter > 0.375f)
        return 0.5f;
    return 0.25f;
}

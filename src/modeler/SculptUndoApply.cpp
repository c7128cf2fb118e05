// Applying sculpt undo records, and the Undo and Redo walks over a step.
#include "model/CPIndex.h"
#include "modeler/SculptUndo.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "modeler/SculptUndoCapture.h"
#include "platform/HostServices.h"

#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace {

// Bits a flag-word record leaves as they are now: the selection and hiding, which undo does not
// cover; the marks that caches, border lists and scene passes keep; and the kind of record
// (hook) and the loop closing, which other records own.
constexpr std::uint32_t kFlagsKeptByUndo =
    CP_IN_LIST | CP_HIDDEN | CP_MOVING | CP_BORDER_BEFORE | CP_BORDER_AFTER | CP_REDRAW |
    CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID | CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS |
    CP_MODIFIED | CP_POSITION_VALID | CP_HOSTS_HOOKS | CP_HOOK | CP_LOOP_END;

// One walk over records: the model's points by identifier, kept in step as records delete and
// make points, so that each lookup is direct rather than a walk over every spline.
class UndoWalk {
public:
    explicit UndoWalk(FigureCache& model) : model_(model) { index_.Build(model); }
    // The last-identifier counter follows the points that came and went.
    ~UndoWalk() {
        if (pointsChanged_)
            model_.greatestCPID = GetGreatestCPID(model_.splines);
    }
    UndoWalk(const UndoWalk&) = delete;
    UndoWalk& operator=(const UndoWalk&) = delete;

    int Apply(UndoElement& record);

private:
    ControlPoint* Find(std::uint32_t cpid) const { return cpid ? index_.Find(cpid) : nullptr; }
    void ApplyMove(UndoSculptMove& record);
    void ApplyBias(UndoSculptBias& record);
    void ApplyFlags(UndoSculptType& record);
    void DeletePoint(UndoSculptAddDelete& record);
    void MakePoint(UndoSculptAddDelete& record);
    void TakeOutOfStack(UndoSculptAttachUnattach& record);
    void PutBackIntoStack(UndoSculptAttachUnattach& record);
    void BreakLink(UndoSculptJoinBreak& record);
    void MakeLink(UndoSculptJoinBreak& record);
    void RemoveSpline(UndoSculptAddDeleteSlice& record);
    void InsertSpline(UndoSculptAddDeleteSlice& record);
    void ChangeHead(UndoSculptChangeHead& record);
    void Unhook(UndoSculptHookUnhook& record);
    void HookAgain(UndoSculptHookUnhook& record);
    void Dangle(UndoSculptDangleUndangle& record, bool dangling);

    FigureCache& model_;
    CPIndex index_;
    bool pointsChanged_ = false;
};

// The point goes back to its old place in the list, or to the end of a list now shorter.
bool InsertAtPlace(ListNode*& list, ControlPoint* point, std::int32_t place) {
    auto* node = new ListNode;
    if (!node)
        return false;
    ListNode** link = &list;
    for (; place > 0 && *link; --place)
        link = &(*link)->next;
    node->item = point;
    node->next = *link;
    *link = node;
    return true;
}

// The segment adopts the point at its old place in the segment's list.
bool JoinSegmentList(SegmentCache& segment, ControlPoint* point, std::int32_t place) {
    if (!InsertAtPlace(segment.controlPoints, point, place))
        return false;
    point->segment = &segment;
    return true;
}

// The point goes back into the groups that held it, each at its old place; a group that cannot
// take it for want of memory goes without. Back in a selected group, it is selected as the
// group's members are.
void RejoinGroups(const UndoGroupPlaces& groups, ControlPoint* point) {
    for (std::int32_t i = 0; i < groups.count; ++i) {
        GroupObject& group = *groups.entries[i].group;
        if (InsertAtPlace(group.controlPoints, point, groups.entries[i].place) &&
            group.HasFlags(ObjectFlags::Selected))
            point->flags |= CP_IN_LIST;
    }
}

void Refresh(ControlPoint* point) {
    UpdateSplineStartLinks(point);
    point->InvalidateStackAndNeighbours();
}

void UndoWalk::ApplyMove(UndoSculptMove& record) {
    // A stack has one place. The first entry of a stack in the record gives it, whichever
    // member it names: a drag picked at a member other than the base moved the whole stack
    // but recorded that member only. Later entries of the same stack take that place.
    std::unordered_map<ControlPoint*, Vec3> placed;
    for (std::int32_t i = 0; i < record.count; ++i) {
        ControlPoint* point = Find(record.entries[i].cpid);
        if (!point)
            continue;
        std::swap(point->position, record.entries[i].position);
        ControlPoint* base = point->StackHead();
        if (!base->stackNext) {
            point->InvalidateStackAndNeighbours();
            continue;
        }
        const auto [found, first] = placed.try_emplace(base, point->position);
        const Vec3 place = found->second;
        for (ControlPoint* member = first ? base : point; member; member = member->stackNext) {
            member->position = place;
            member->InvalidateStackAndNeighbours();
        }
    }
}

void UndoWalk::ApplyBias(UndoSculptBias& record) {
    for (std::int32_t i = 0; i < record.count; ++i) {
        if (ControlPoint* point = Find(record.entries[i].cpid)) {
            std::swap(point->bias1, record.entries[i].bias1);
            std::swap(point->bias2, record.entries[i].bias2);
            point->InvalidateStackAndNeighbours();
        }
    }
}

void UndoWalk::ApplyFlags(UndoSculptType& record) {
    for (std::int32_t i = 0; i < record.count; ++i) {
        if (ControlPoint* point = Find(record.entries[i].cpid)) {
            const std::uint32_t now = point->flags;
            point->flags = (record.entries[i].flags & ~kFlagsKeptByUndo) | (now & kFlagsKeptByUndo);
            record.entries[i].flags = now;
            point->InvalidateStackAndNeighbours();
        }
    }
}

void UndoWalk::DeletePoint(UndoSculptAddDelete& record) {
    ControlPoint* point = Find(record.cpid);
    if (!point)
        return;
    point->InvalidateStackAndNeighbours();
    // Short of memory for the groups, the record still makes the point again, in no group.
    CapturePoint(model_, *point, record);
    std::int32_t index = 0;
    if (ListNode* node = SplineNodeOfHead(model_.splines, point, index))
        node->item = point->next == point ? nullptr : point->next;
    ControlPoint* before = point->prev == point ? nullptr : point->prev;
    ControlPoint* after = point->next == point ? nullptr : point->next;
    if (before)
        before->next = after;
    if (after)
        after->prev = before;
    if ((point->flags & CP_LOOP_END) && before)
        before->flags |= CP_LOOP_END;
    DetachFromStack(*point);
    point->prev = point->next = nullptr;
    index_.Erase(point);
    // The record's own destructor takes it out of the model's segment and group lists.
    DeleteControlPoint(point);
    pointsChanged_ = true;
}

void UndoWalk::MakePoint(UndoSculptAddDelete& record) {
    SegmentCache* segment = record.segment;
    FigureCache* owner = segment && segment->GetModel() ? segment->GetModel() : &model_;
    ControlPoint* point = nullptr;
    if (record.flags & CP_HOOK) {
        auto* hook = new HookControlPoint;
        if (hook) {
            hook->serial = owner->controlPointCounter++;
            hook->hookParameter = record.hookParameter;
        }
        point = hook;
    } else {
        point = new ControlPoint(*owner);
    }
    if (!point)
        return;
    point->cpid = record.cpid;
    point->position = record.position;
    if (segment && !JoinSegmentList(*segment, point, record.segmentPlace)) {
        DeleteControlPoint(point);
        return;
    }
    point->flags = record.flags;
    RejoinGroups(record.groups, point);
    point->bias1 = record.bias1;
    point->bias2 = record.bias2;
    point->positionOwner = point;

    if (ControlPoint* after = Find(record.next)) {
        point->next = after;
        after->prev = point;
    }
    if (record.previous <= 0) {
        if (ListNode* node = SplineNodeAt(model_.splines, -record.previous)) {
            if (ControlPoint* first = node->item) {
                first->prev = point;
                ControlPoint* closer = nullptr;
                ForEachSplinePoint(first, [&](ControlPoint* member) {
                    if (!closer && (member->flags & CP_LOOP_END))
                        closer = member;
                });
                if (closer) {
                    point->prev = closer;
                    closer->next = point;
                }
            }
            node->item = point;
        }
    } else if (ControlPoint* before = Find(static_cast<std::uint32_t>(record.previous))) {
        point->prev = before;
        before->next = point;
    }
    if (ControlPoint* below = Find(record.stackNext)) {
        point->stackNext = below;
        below->stackPrev = point;
    }
    if (ControlPoint* above = Find(record.stackPrev)) {
        point->stackPrev = above;
        above->stackNext = point;
    }
    // A point that closed its spline closes it again; its previous point, which closed it while
    // the point was gone, no longer does.
    std::int32_t index = 0;
    if (point->next && (point->flags & CP_LOOP_END) &&
        SplineNodeOfHead(model_.splines, point->next, index)) {
        point->flags |= CP_LOOP_END;
        if (point->prev && point->prev != point)
            point->prev->flags &= ~CP_LOOP_END;
    }
    record.type = UndoType::AddPoint;
    index_.Insert(point);
    Refresh(point);
    pointsChanged_ = true;
}

void UndoWalk::TakeOutOfStack(UndoSculptAttachUnattach& record) {
    ControlPoint* point = Find(record.cpid);
    if (!point)
        return;
    ControlPoint* above = point->stackPrev;
    ControlPoint* below = point->stackNext;
    record.type = UndoType::Unattach;
    record.stackPrev = CPIDOf(above);
    record.stackNext = CPIDOf(below);
    // Only the redo of a detach takes out a head (an attach never makes one): the rest of the
    // stack stays where it stood, as the detach left it.
    DetachFromStack(*point);
    point->position = record.position;
    Refresh(point);
    if (ControlPoint* remaining = below ? below : above)
        Refresh(remaining);
}

void UndoWalk::PutBackIntoStack(UndoSculptAttachUnattach& record) {
    ControlPoint* point = Find(record.cpid);
    if (!point)
        return;
    point->stackPrev = Find(record.stackPrev);
    if (point->stackPrev)
        point->stackPrev->stackNext = point;
    point->stackNext = Find(record.stackNext);
    if (point->stackNext)
        point->stackNext->stackPrev = point;
    record.type = UndoType::Attach;
    record.position = point->position;
    Refresh(point);
}

void UndoWalk::BreakLink(UndoSculptJoinBreak& record) {
    ControlPoint* point = Find(record.cpid);
    if (!point)
        return;
    record.type = UndoType::Break;
    record.next = NextLinkValue(*point);
    if (record.next < 0) {
        point->flags &= ~CP_LOOP_END;
        if (point->next)
            point->next->prev = nullptr;
    }
    Refresh(point);
    point->next = nullptr;
}

void UndoWalk::MakeLink(UndoSculptJoinBreak& record) {
    ControlPoint* point = Find(record.cpid);
    ControlPoint* after = Find(static_cast<std::uint32_t>(std::llabs(record.next)));
    if (!point || !after)
        return;
    point->next = after;
    if (after->prev && after->prev != point)
        after->prev->next = nullptr;
    after->prev = point;
    if (record.next < 0)
        point->flags |= CP_LOOP_END;
    UpdateSplineStartLinks(point);
    record.type = UndoType::Join;
    record.next = NextLinkValue(*point);
    point->InvalidateStackAndNeighbours();
}

void UndoWalk::RemoveSpline(UndoSculptAddDeleteSlice& record) {
    ListNode* node = SplineNodeAt(model_.splines, record.index);
    if (!node)
        return;
    record.type = UndoType::DeleteSpline;
    record.headCPID = CPIDOf(node->item);
    RemoveListNode(model_.splines, node);
}

void UndoWalk::InsertSpline(UndoSculptAddDeleteSlice& record) {
    auto* node = new ListNode;
    if (!node)
        return;
    ListNode** link = &model_.splines;
    for (std::int32_t i = 0; i < record.index && *link; ++i)
        link = &(*link)->next;
    node->next = *link;
    *link = node;
    if (ControlPoint* first = Find(record.headCPID)) {
        node->item = first;
        first->prev = nullptr;
        first->InvalidateStackAndNeighbours();
    }
    record.type = UndoType::AddSpline;
    record.index = SplineNodeIndex(model_.splines, node);
}

void UndoWalk::ChangeHead(UndoSculptChangeHead& record) {
    ControlPoint* point = Find(record.cpid);
    ListNode* node = point ? FindSplineOfControlPoint(model_.splines, point) : nullptr;
    if (!node || !node->item || !point->prev)
        return;
    ControlPoint* formerFirst = node->item;
    if (formerFirst->prev)
        formerFirst->prev->flags &= ~CP_LOOP_END;
    node->item = point;
    point->prev->flags |= CP_LOOP_END;
    record.cpid = formerFirst->cpid;
    point->InvalidateStackAndNeighbours();
    formerFirst->InvalidateStackAndNeighbours();
}

void UndoWalk::Unhook(UndoSculptHookUnhook& record) {
    ControlPoint* point = Find(record.cpid);
    if (!point)
        return;
    record.type = UndoType::Unhook;
    record.hookParameter = SnapStoredHookParameter(*point);
    point->flags &= ~CP_HOOK;
    RejoinGroups(record.groups, point);
    Refresh(point);
}

void UndoWalk::HookAgain(UndoSculptHookUnhook& record) {
    ControlPoint* point = Find(record.cpid);
    if (!point)
        return;
    // Becoming a hook takes the point out of its groups; undo puts it back into them.
    UndoGroupPlaces groups;
    CaptureGroups(model_, *point, groups);
    index_.Erase(point);
    HookControlPoint* hook = ConvertToHook(point, record.hookParameter);
    if (!hook) {
        index_.Insert(point);
        return;
    }
    index_.Insert(hook);
    record.groups.Swap(groups);
    record.type = UndoType::Hook;
    record.cpid = hook->cpid;
    Refresh(hook);
}

void UndoWalk::Dangle(UndoSculptDangleUndangle& record, bool dangling) {
    ControlPoint* point = Find(record.cpid);
    if (!point)
        return;
    if (dangling)
        point->flags |= CP_DANGLING;
    else
        point->flags &= ~CP_DANGLING;
    record.type = dangling ? UndoType::Dangle : UndoType::Undangle;
    point->InvalidateStackAndNeighbours();
}

int UndoWalk::Apply(UndoElement& record) {
    // Every record but those of positions, biases and flags changes what the patches are made of.
    switch (record.type) {
    case UndoType::Marker:
        return 0;
    case UndoType::Move:
        ApplyMove(static_cast<UndoSculptMove&>(record));
        return 1;
    case UndoType::Bias:
        ApplyBias(static_cast<UndoSculptBias&>(record));
        return 1;
    case UndoType::Flags:
        ApplyFlags(static_cast<UndoSculptType&>(record));
        return 1;
    default:
        break;
    }
    model_.modelFlags |= kModelPatchesStale;
    switch (record.type) {
    case UndoType::AddPoint:
        DeletePoint(static_cast<UndoSculptAddDelete&>(record));
        break;
    case UndoType::DeletePoint:
        MakePoint(static_cast<UndoSculptAddDelete&>(record));
        break;
    case UndoType::Reverse:
        if (ListNode* node =
                SplineNodeAt(model_.splines, static_cast<UndoSculptReverse&>(record).index))
            ReverseSpline(node);
        break;
    case UndoType::Attach:
        TakeOutOfStack(static_cast<UndoSculptAttachUnattach&>(record));
        break;
    case UndoType::Unattach:
        PutBackIntoStack(static_cast<UndoSculptAttachUnattach&>(record));
        break;
    case UndoType::Join:
        BreakLink(static_cast<UndoSculptJoinBreak&>(record));
        break;
    case UndoType::Break:
        MakeLink(static_cast<UndoSculptJoinBreak&>(record));
        break;
    case UndoType::AddSpline:
        RemoveSpline(static_cast<UndoSculptAddDeleteSlice&>(record));
        break;
    case UndoType::DeleteSpline:
        InsertSpline(static_cast<UndoSculptAddDeleteSlice&>(record));
        break;
    case UndoType::ChangeHead:
        ChangeHead(static_cast<UndoSculptChangeHead&>(record));
        break;
    case UndoType::Hook:
        Unhook(static_cast<UndoSculptHookUnhook&>(record));
        break;
    case UndoType::Unhook:
        HookAgain(static_cast<UndoSculptHookUnhook&>(record));
        break;
    case UndoType::Dangle:
        Dangle(static_cast<UndoSculptDangleUndangle&>(record), false);
        break;
    case UndoType::Undangle:
        Dangle(static_cast<UndoSculptDangleUndangle&>(record), true);
        break;
    default:
        break;
    }
    return 1;
}

void RedrawModelViews(FigureCache& model) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(model));
}

} // namespace

int ApplyUndoElement(FigureCache& model) {
    SculptUndoList* list = GetSculptUndoList(model);
    if (!list || !list->cursor)
        return 0;
    UndoWalk walk(model);
    return walk.Apply(*list->cursor);
}

void Undo(FigureCache& model) {
    SculptUndoList* list = GetSculptUndoList(model);
    if (!list || !list->cursor)
        return;
    if (list->cursor->type == UndoType::Marker) {
        if (!list->cursor->older)
            return;
        list->cursor = list->cursor->older;
    }
    {
        UndoWalk walk(model);
        while (walk.Apply(*list->cursor) && list->cursor->older)
            list->cursor = list->cursor->older;
    }
    RedrawModelViews(model);
}

void Redo(FigureCache& model) {
    SculptUndoList* list = GetSculptUndoList(model);
    if (!list || !list->cursor || list->cursor->type != UndoType::Marker || !list->cursor->newer)
        return;
    list->cursor = list->cursor->newer;
    {
        UndoWalk walk(model);
        while (walk.Apply(*list->cursor) && list->cursor->newer)
            list->cursor = list->cursor->newer;
    }
    RedrawModelViews(model);
}

bool TakeBackTo(FigureCache& model, UndoElement* kept) {
    SculptUndoList* list = GetSculptUndoList(model);
    if (!list)
        return kept == nullptr;
    UndoElement* found = list->cursor;
    while (found && found != kept)
        found = found->older;
    if (found != kept)
        return false;
    // Nothing recorded since: the records after `kept` are steps to redo, kept as they are.
    if (list->cursor == kept)
        return true;
    {
        UndoWalk walk(model);
        for (; list->cursor != kept; list->cursor = list->cursor->older)
            walk.Apply(*list->cursor);
    }
    if (kept)
        FreeUndoList(kept->newer);
    else
        FreeUndoList(list->head);
    RedrawModelViews(model);
    return true;
}

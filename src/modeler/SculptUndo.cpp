// Recording into the sculpt undo list, and its upkeep: trimming to the last steps and freeing.
#include "modeler/SculptUndo.h"

#include "foundation/MemoryPool.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "modeler/SculptUndoCapture.h"

#include <utility>

namespace {

// Steps a list holds: the tenth marker frees the oldest step.
constexpr std::uint16_t kUndoStepLimit = 10;

// The cast also fails on a null pointer, so a model without a sculpt list gets a new one here,
// replacing whatever undo list it held.
SculptUndoList& UndoListOf(FigureCache& model) {
    if (auto* list = dynamic_cast<SculptUndoList*>(model.undoList.get()))
        return *list;
    auto* list = new SculptUndoList;
    model.undoList.reset(list);
    return *list;
}

std::int32_t CountNodes(const ListNode* list) {
    std::int32_t count = 0;
    for (; list; list = list->next)
        ++count;
    return count;
}

// Walks the list twice, once to size the array and once to fill it, so the list must not change in
// between and each node must hold a point. A null record passes through as null, and one whose
// array cannot be had is deleted, so callers test a single result.
template <class Record> Record* FillEntries(Record* record, ListNode* points, auto fill) {
    if (!record)
        return nullptr;
    if (!record->Allocate(CountNodes(points))) {
        delete record;
        return nullptr;
    }
    std::int32_t i = 0;
    for (ListNode* node = points; node; node = node->next, ++i)
        fill(record->entries[i], *node->item);
    return record;
}

UndoElement* MakeListRecord(FigureCache& model, UndoType type, ListNode* points) {
    switch (type) {
    case UndoType::Move:
        // Set before the record is tried, so the mark stays even when memory runs out.
        model.modelFlags |= kModelBoneTreeStale;
        return FillEntries(new UndoSculptMove, points, [](UndoMoveEntry& entry, ControlPoint& p) {
            entry = {p.cpid, p.position};
        });
    case UndoType::Bias:
        model.modelFlags |= kModelBoneTreeStale;
        return FillEntries(new UndoSculptBias, points, [](UndoBiasEntry& entry, ControlPoint& p) {
            entry = {p.cpid, p.bias1, p.bias2};
        });
    case UndoType::Flags:
        return FillEntries(new UndoSculptType, points, [](UndoFlagsEntry& entry, ControlPoint& p) {
            entry = {p.cpid, p.flags};
        });
    case UndoType::Reverse:
        if (auto* record = new UndoSculptReverse) {
            // Here `points` is a node of the model's own spline list, and its place in that list
            // is what gets stored.
            record->index = SplineNodeIndex(model.splines, points);
            return record;
        }
        return nullptr;
    case UndoType::AddSpline:
    case UndoType::DeleteSpline:
        if (auto* record = new UndoSculptAddDeleteSlice(type)) {
            record->index = SplineNodeIndex(model.splines, points);
            // An added spline keeps headCPID at 0; only one about to be removed needs its first
            // point named.
            if (type == UndoType::DeleteSpline && points && points->item)
                record->headCPID = points->item->cpid;
            return record;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// `point` must not be null; AddUndoElement checks that. Null comes back when memory runs out, and
// LinkRecord treats it as a failed recording.
UndoElement* MakePointRecord(FigureCache& model, UndoType type, ControlPoint* point) {
    switch (type) {
    case UndoType::AddPoint:
    case UndoType::DeletePoint:
        if (auto* record = new UndoSculptAddDelete(type)) {
            if (type == UndoType::AddPoint) {
                // An added point is still in the model, so its identifier is enough to find it; a
                // deleted one has to be captured whole.
                record->cpid = point->cpid;
            } else if (!CapturePoint(model, *point, *record)) {
                // A capture that failed part way must not enter the list, as applying it would
                // rebuild an incomplete point.
                delete record;
                return nullptr;
            }
            return record;
        }
        return nullptr;
    case UndoType::Attach:
    case UndoType::Unattach:
        if (auto* record = new UndoSculptAttachUnattach(type)) {
            record->cpid = point->cpid;
            // Attaching keeps the point's position, while unattaching keeps its two stack
            // neighbours, by identifier, so that it can be put back between them.
            if (type == UndoType::Attach) {
                record->position = point->position;
            } else {
                record->stackPrev = CPIDOf(point->stackPrev);
                record->stackNext = CPIDOf(point->stackNext);
            }
            return record;
        }
        return nullptr;
    case UndoType::Join:
    case UndoType::Break:
        if (auto* record = new UndoSculptJoinBreak(type)) {
            record->cpid = point->cpid;
            record->next = NextLinkValue(*point);
            return record;
        }
        return nullptr;
    case UndoType::ChangeHead:
        if (auto* record = new UndoSculptChangeHead) {
            record->cpid = point->cpid;
            return record;
        }
        return nullptr;
    case UndoType::Hook:
    case UndoType::Unhook:
        if (auto* record = new UndoSculptHookUnhook(type)) {
            record->cpid = point->cpid;
            if (type == UndoType::Unhook)
                record->hookParameter = SnapStoredHookParameter(*point);
            return record;
        }
        return nullptr;
    case UndoType::Dangle:
    case UndoType::Undangle:
        if (auto* record = new UndoSculptDangleUndangle(type)) {
            record->cpid = point->cpid;
            return record;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// Tells which argument a type needs: a list, a single point or nothing. None stands for a value
// outside the enumeration.
enum class RecordKind { PointList, Point, Marker, None };

RecordKind KindOf(UndoType type) {
    switch (type) {
    case UndoType::Move:
    case UndoType::Bias:
    case UndoType::Flags:
    case UndoType::Reverse:
    case UndoType::AddSpline:
    case UndoType::DeleteSpline:
        return RecordKind::PointList;
    case UndoType::AddPoint:
    case UndoType::DeletePoint:
    case UndoType::Attach:
    case UndoType::Unattach:
    case UndoType::Join:
    case UndoType::Break:
    case UndoType::ChangeHead:
    case UndoType::Hook:
    case UndoType::Unhook:
    case UndoType::Dangle:
    case UndoType::Undangle:
        return RecordKind::Point;
    case UndoType::Marker:
        return RecordKind::Marker;
    }
    // The switch has no default, so a value that matches no enumerator ends up here.
    return RecordKind::None;
}

// Marks the model modified and frees the redo part: the list to record into, or null for a
// type that names no record, which frees the whole list instead.
SculptUndoList* BeginRecording(FigureCache& model, UndoType type) {
    model.SetModified();
    if (KindOf(type) == RecordKind::None) {
        model.FreeUndoList();
        return nullptr;
    }
    SculptUndoList& list = UndoListOf(model);
    // Passing the link itself lets FreeUndoList null it, so the cursor becomes the newest record.
    // With a null cursor, the whole list goes, starting at the head.
    FreeUndoList(list.cursor ? list.cursor->newer : list.head);
    return &list;
}

// Links `record` (null when memory ran out) after the cursor.
int LinkRecord(SculptUndoList& list, UndoElement* record) {
    // The reference is bound before the cursor moves, so it names the link the new record goes
    // into: the old cursor's newer link, or the head of an empty list.
    UndoElement*& after = list.cursor ? list.cursor->newer : list.head;
    if (!record) {
        // The records stay allocated but out of reach of undo; the next BeginRecording sees the
        // null cursor and frees them from the head.
        list.cursor = nullptr;
        return 0;
    }
    record->older = list.cursor;
    after = record;
    list.cursor = record;
    // Trimming comes after linking, so the new marker is counted. The cursor is then that newest
    // marker, which lies outside the oldest step being freed.
    if (record->type == UndoType::Marker)
        TrimUndoList(list.head, kUndoStepLimit);
    return 1;
}

} // namespace

// The entries are raw pool memory and no entry destructor runs, so an entry type must not own
// anything.
template <class Entry> UndoPointEntries<Entry>::~UndoPointEntries() {
    GeneralFree(entries);
}

// Meant for a fresh record, as an earlier array is not freed here. A count of 0 succeeds with a
// null array, and `count` is set only once the array is there.
template <class Entry> bool UndoPointEntries<Entry>::Allocate(std::int32_t entryCount) {
    if (entryCount > 0) {
        entries = static_cast<Entry*>(GeneralAlloc(sizeof(Entry) * std::size_t(entryCount)));
        if (!entries)
            return false;
    }
    count = entryCount;
    return true;
}

// The template's members are defined in this source file, so a further entry type needs its own
// line here to link.
template class UndoPointEntries<UndoMoveEntry>;
template class UndoPointEntries<UndoBiasEntry>;
template class UndoPointEntries<UndoFlagsEntry>;

UndoGroupPlaces::~UndoGroupPlaces() {
    GeneralFree(entries);
}

bool UndoGroupPlaces::Allocate(std::int32_t entryCount) {
    GeneralFree(entries);
    // Cleared right after freeing, so that a count of 0 or a failed allocation leaves no stale
    // pointer for the destructor to free again.
    entries = nullptr;
    count = 0;
    if (entryCount > 0) {
        entries = static_cast<UndoGroupPlace*>(
            GeneralAlloc(sizeof(UndoGroupPlace) * std::size_t(entryCount)));
        if (!entries)
            return false;
    }
    count = entryCount;
    return true;
}

// Closes the gaps in place and keeps the order: from A, B, C, forgetting B leaves A, C and a count
// of 2. The array keeps its size. The group is only compared by address, not read.
void UndoGroupPlaces::Forget(const GroupObject& group) {
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (entries[i].group != &group)
            entries[kept++] = entries[i];
    }
    count = kept;
}

void UndoGroupPlaces::Swap(UndoGroupPlaces& other) noexcept {
    std::swap(entries, other.entries);
    std::swap(count, other.count);
}

// Being noexcept, it may return null, and the new expression then yields null without running the
// constructor. The null tests after each `new` of a record rely on this.
void* UndoElement::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void UndoElement::operator delete(void* address) noexcept {
    GeneralFree(address);
}

SculptUndoList::~SculptUndoList() {
    FreeUndoList(head);
}

// Walks from the head past the cursor, so records waiting for redo are covered too. The type
// decides the cast: both types of a pair share one class, so it holds whichever way the record
// currently stands.
void SculptUndoList::ForgetGroup(const GroupObject& group) {
    for (UndoElement* record = head; record; record = record->newer) {
        if (record->type == UndoType::AddPoint || record->type == UndoType::DeletePoint)
            static_cast<UndoSculptAddDelete&>(*record).groups.Forget(group);
        else if (record->type == UndoType::Hook || record->type == UndoType::Unhook)
            static_cast<UndoSculptHookUnhook&>(*record).groups.Forget(group);
    }
}

// Has to be called straight after the Hook is recorded, while it is still the cursor. The swap
// needs no allocation and leaves the record's former array with the caller.
void KeepGroupsOfHook(FigureCache& model, UndoGroupPlaces& groups) {
    SculptUndoList* list = GetSculptUndoList(model);
    if (list && list->cursor && list->cursor->type == UndoType::Hook)
        static_cast<UndoSculptHookUnhook&>(*list->cursor).groups.Swap(groups);
}

SculptUndoList* GetSculptUndoList(FigureCache& model) {
    return dynamic_cast<SculptUndoList*>(model.undoList.get());
}

// A single-point type given a list uses the first node's point only; an empty list becomes a null
// point and returns 0.
int AddUndoElement(FigureCache& model, UndoType type, ListNode* points) {
    if (KindOf(type) == RecordKind::Point)
        return AddUndoElement(model, type, points ? points->item : nullptr);
    SculptUndoList* list = BeginRecording(model, type);
    // No list means the type named no record; the history is already freed, and this counts as
    // recorded.
    if (!list)
        return 1;
    if (type == UndoType::Marker)
        return LinkRecord(*list, new UndoElement(UndoType::Marker));
    return LinkRecord(*list, MakeListRecord(model, type, points));
}

// Each overload forwards the types of the other, on opposite tests, so the two cannot call each
// other endlessly.
int AddUndoElement(FigureCache& model, UndoType type, ControlPoint* point) {
    if (KindOf(type) != RecordKind::Point)
        return AddUndoElement(model, type, static_cast<ListNode*>(nullptr));
    // Tested before BeginRecording, so a missing point neither marks the model modified nor frees
    // the redo records.
    if (!point)
        return 0;
    // Not null here: BeginRecording returns null only for a type of kind None, and this one is of
    // kind Point.
    SculptUndoList* list = BeginRecording(model, type);
    return LinkRecord(*list, MakePointRecord(model, type, point));
}

int AddUndo(FigureCache& model, UndoType type) {
    return AddUndoElement(model, type, static_cast<ListNode*>(nullptr));
}

// The oldest marker has no older record, so a cursor resting on it means that nothing is left to
// undo. A null cursor, as after a failed recording, also gives false.
bool CanUndo(FigureCache& model) {
    SculptUndoList* list = GetSculptUndoList(model);
    return list && list->cursor && list->cursor->older;
}

bool CanRedo(FigureCache& model) {
    SculptUndoList* list = GetSculptUndoList(model);
    return list && list->cursor && list->cursor->newer;
}

void TrimUndoList(UndoElement*& head, std::uint16_t limit) {
    std::uint16_t markers = 0;
    for (UndoElement* record = head; record; record = record->newer)
        markers += record->type == UndoType::Marker;
    // An exact match is enough because LinkRecord trims at each marker: with a limit of 10, the
    // tenth brings the count back to nine.
    if (markers != limit || !head)
        return;
    UndoElement* nextMarker = head->newer;
    while (nextMarker && nextMarker->type != UndoType::Marker)
        nextMarker = nextMarker->newer;
    // With a single marker there is no later step to become the head, so nothing is freed.
    if (!nextMarker)
        return;
    // Cuts the oldest step off first; otherwise FreeUndoList would run on through the steps that
    // are kept.
    nextMarker->older->newer = nullptr;
    FreeUndoList(head);
    // The older link still points at a freed record, and CanUndo would take it for a step to undo.
    // FreeUndoList has nulled the head, which is set anew below.
    nextMarker->older = nullptr;
    head = nextMarker;
}

// Leaves the list's cursor alone, so the caller must see that it does not stay on a freed record.
void FreeUndoList(UndoElement*& link) {
    UndoElement* record = link;
    link = nullptr;
    while (record) {
        // Read before the delete, since the link goes with the record.
        UndoElement* newer = record->newer;
        delete record;
        record = newer;
    }
}

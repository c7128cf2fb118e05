// The sculpt undo list of a model: each edit of its spline network is one step, a marker and
// then one record per elementary change. Applying a record reverses its change and turns the
// record into the one that makes the change again, so one list serves Undo and Redo. Records
// name points by identifier and splines by their place in the model's spline list, never by
// address, since undoing deletes and re-creates point records.
#pragma once

#include "foundation/Vector.h"
#include "model/ModelUndoList.h"

#include <cstddef>
#include <cstdint>

class ControlPoint;
class FigureCache;
class GroupObject;
class SegmentCache;
struct ListNode;

// What a record does when applied, and what it becomes (the pairs 3/5, 11/12, 13/18, 14/15,
// 21/22 and 23/24 turn into each other; the others stay).
enum class UndoType : std::int16_t {
    Move = 1,          // positions of a list of points about to move
    AddPoint = 3,      // a point just added
    DeletePoint = 5,   // a point about to be deleted, with everything to make it again
    Bias = 8,          // bias triples of a list of points about to change
    Reverse = 10,      // a spline just reversed
    Attach = 11,       // a point just put into a stack
    Unattach = 12,     // a point about to leave its stack
    Join = 13,         // a point whose next link was just made
    AddSpline = 14,    // a spline node just added
    DeleteSpline = 15, // a spline node about to be removed
    Flags = 16,        // flag words of a list of points about to change
    Break = 18,        // a point whose next link is about to be broken
    ChangeHead = 19,   // a closed spline whose first point changes
    Marker = 20,       // the start of a step
    Hook = 21,         // a point just hooked
    Unhook = 22,       // a point about to be unhooked
    Dangle = 23,       // a point just made dangling
    Undangle = 24,     // a point whose dangling mark was just cleared
};

// The flag of a dangling point.
constexpr std::uint32_t CP_DANGLING = 0x800;

// Records and their arrays come from the general pool; a record that cannot be had is null.
class UndoElement {
public:
    explicit UndoElement(UndoType recordType) : type(recordType) {}
    virtual ~UndoElement() = default;
    UndoElement(const UndoElement&) = delete;
    UndoElement& operator=(const UndoElement&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    UndoElement* newer = nullptr;
    UndoElement* older = nullptr;
    UndoType type;
};

struct UndoMoveEntry {
    std::uint32_t cpid;
    Vec3 position;
};
struct UndoBiasEntry {
    std::uint32_t cpid;
    Vec3 bias1;
    Vec3 bias2;
};
struct UndoFlagsEntry {
    std::uint32_t cpid;
    std::uint32_t flags;
};

// A record of one entry per point of a list. The count is 32-bit: a narrower one would wrap
// past 32,767 points and an undo would restore the wrong ones.
template <class Entry> class UndoPointEntries : public UndoElement {
public:
    using UndoElement::UndoElement;
    ~UndoPointEntries() override;
    // False when the array cannot be had; the record is then left empty.
    bool Allocate(std::int32_t entryCount);

    std::int32_t count = 0;
    Entry* entries = nullptr;
};

class UndoSculptMove : public UndoPointEntries<UndoMoveEntry> {
public:
    UndoSculptMove() : UndoPointEntries(UndoType::Move) {}
};
class UndoSculptBias : public UndoPointEntries<UndoBiasEntry> {
public:
    UndoSculptBias() : UndoPointEntries(UndoType::Bias) {}
};
class UndoSculptType : public UndoPointEntries<UndoFlagsEntry> {
public:
    UndoSculptType() : UndoPointEntries(UndoType::Flags) {}
};

// A group that held a deleted point, and the point's place in the group's list, which model
// files write in list order.
struct UndoGroupPlace {
    GroupObject* group;
    std::int32_t place;
};

// The groups that held a point, in the order of the model's children. A group deleted meanwhile
// leaves the array (SculptUndoList::ForgetGroup).
class UndoGroupPlaces {
public:
    UndoGroupPlaces() = default;
    ~UndoGroupPlaces();
    UndoGroupPlaces(const UndoGroupPlaces&) = delete;
    UndoGroupPlaces& operator=(const UndoGroupPlaces&) = delete;
    // False when the array cannot be had; it is then empty.
    bool Allocate(std::int32_t count);
    void Forget(const GroupObject& group);
    void Swap(UndoGroupPlaces& other) noexcept;

    UndoGroupPlace* entries = nullptr;
    std::int32_t count = 0;
};

// A point added (3: only its identifier) or deleted (5: all of it). `previous` is the previous
// point's identifier, or, for the first point of a spline, 0 minus the index of its spline
// node; 64-bit so that every 32-bit identifier fits beside the negated indexes.
class UndoSculptAddDelete : public UndoElement {
public:
    explicit UndoSculptAddDelete(UndoType recordType) : UndoElement(recordType) {}
    std::uint32_t cpid = 0;
    std::int64_t previous = 0;
    std::uint32_t next = 0;
    std::uint32_t stackNext = 0;
    std::uint32_t stackPrev = 0;
    Vec3 position{0, 0, 0};
    // The one address a record holds; deleting or moving a segment of the model frees the list.
    SegmentCache* segment = nullptr;
    Vec3 bias1{0, 0, 0};
    Vec3 bias2{0, 0, 0};
    std::uint32_t flags = 0;
    // A deleted hook point comes back as a hook, at its place on its segment.
    float hookParameter = 0;
    // The point's place in its segment's point list, which model files write in list order; 0
    // for the first segment of the model, whose list no file holds.
    std::int32_t segmentPlace = 0;
    UndoGroupPlaces groups;
};

class UndoSculptAddDeleteSlice : public UndoElement {
public:
    explicit UndoSculptAddDeleteSlice(UndoType recordType) : UndoElement(recordType) {}
    std::uint32_t headCPID = 0;
    std::int32_t index = 0;
};

class UndoSculptReverse : public UndoElement {
public:
    UndoSculptReverse() : UndoElement(UndoType::Reverse) {}
    std::int32_t index = 0;
};

class UndoSculptAttachUnattach : public UndoElement {
public:
    explicit UndoSculptAttachUnattach(UndoType recordType) : UndoElement(recordType) {}
    std::uint32_t cpid = 0;
    std::uint32_t stackPrev = 0;
    std::uint32_t stackNext = 0;
    Vec3 position{0, 0, 0};
};

// `next` is the next point's identifier, negated when the link closes the spline.
class UndoSculptJoinBreak : public UndoElement {
public:
    explicit UndoSculptJoinBreak(UndoType recordType) : UndoElement(recordType) {}
    std::uint32_t cpid = 0;
    std::int64_t next = 0;
};

class UndoSculptChangeHead : public UndoElement {
public:
    UndoSculptChangeHead() : UndoElement(UndoType::ChangeHead) {}
    std::uint32_t cpid = 0;
};

class UndoSculptHookUnhook : public UndoElement {
public:
    explicit UndoSculptHookUnhook(UndoType recordType) : UndoElement(recordType) {}
    std::uint32_t cpid = 0;
    float hookParameter = 0;
    // The groups the point left when it became a hook, which it rejoins as a plain point.
    UndoGroupPlaces groups;
};

class UndoSculptDangleUndangle : public UndoElement {
public:
    explicit UndoSculptDangleUndangle(UndoType recordType) : UndoElement(recordType) {}
    std::uint32_t cpid = 0;
};

// What the model owns: the oldest record (a marker whenever the list is not empty) and the
// cursor, the record whose change is the latest one in effect.
class SculptUndoList : public ModelUndoList {
public:
    ~SculptUndoList() override;
    void ForgetGroup(const GroupObject& group) override;
    UndoElement* head = nullptr;
    UndoElement* cursor = nullptr;
};

// The model's list; null while it has none.
SculptUndoList* GetSculptUndoList(FigureCache& model);

// Records a change of the model's spline network. `points` is a control-point list for Move,
// Bias and Flags, and a node of the model's spline list for Reverse, AddSpline and
// DeleteSpline; `point` is the point of the other types. The model is marked modified, the
// records after the cursor are freed and the new record becomes the cursor. A marker frees the
// oldest step once ten markers are held. 1 when recorded (and for a type not listed above,
// which frees the whole list); 0 when memory ran out: the cursor is then null, Undo reaches
// nothing and the next recording frees the whole list.
int AddUndoElement(FigureCache& model, UndoType type, ListNode* points);
int AddUndoElement(FigureCache& model, UndoType type, ControlPoint* point);
// A record that needs no object: the step marker.
int AddUndo(FigureCache& model, UndoType type);

// Gives the Hook record just recorded the groups its point left on becoming a hook, taken before
// the change; nothing when the cursor is no Hook record.
void KeepGroupsOfHook(FigureCache& model, UndoGroupPlaces& groups);

// Applies the record at the cursor; 0 when it is a marker, else 1.
int ApplyUndoElement(FigureCache& model);
// Takes back the step the cursor is in, newest record first, then redraws the model's views;
// nothing on an empty list or at the oldest marker.
void Undo(FigureCache& model);
// Makes the next step again, oldest record first, then redraws the model's views; only when the
// cursor is a marker with a newer record.
void Redo(FigureCache& model);
// Takes back every record newer than `kept`, a record of the list (null: the list's start),
// newest first, and frees them: the model as it stood while `kept` was the cursor, with no step
// to redo. For an edit abandoned half way. False, with nothing changed, when `kept` is not the
// cursor or older than it.
bool TakeBackTo(FigureCache& model, UndoElement* kept);
// What the Undo and Redo commands are enabled by: a cursor with an older (a newer) record.
bool CanUndo(FigureCache& model);
bool CanRedo(FigureCache& model);

// Frees the oldest step when the list holds exactly `limit` markers: the head and every record
// up to the next marker, which becomes the head.
void TrimUndoList(UndoElement*& head, std::uint16_t limit);
// Frees every record from `link` on along the newer links; the link becomes null.
void FreeUndoList(UndoElement*& link);

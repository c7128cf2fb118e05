// The control point: one point of a spline, shared through its stack with the points of other
// splines on the same spot, with the caches of everything derived from its position.
#pragma once

#include "foundation/Vector.h"
#include "model/PointCacheRecords.h"

#include <cstddef>
#include <cstdint>

class CPModifier;
class Figure;
class FigureCache;
class RenderInfo;
class SegmentCache;
struct ListNode;

// Bits of ControlPoint::flags. Bits not named here are carried through model files unchanged.
constexpr std::uint32_t CP_SMOOTH = 0x1;
constexpr std::uint32_t CP_LOOP_END = 0x4;
// The point's bone moves between frames (set by the scene's marking passes for the renderer).
constexpr std::uint32_t CP_MOVING = 0x8;
constexpr std::uint32_t CP_HOOK = 0x10;
constexpr std::uint32_t CP_HIDDEN = 0x20;
constexpr std::uint32_t CP_IN_LIST = 0x40;
constexpr std::uint32_t CP_BORDER_BEFORE = 0x80;
constexpr std::uint32_t CP_REDRAW = 0x2000;
constexpr std::uint32_t CP_IN_TANGENT_VALID = 0x4000;
constexpr std::uint32_t CP_OUT_TANGENT_VALID = 0x8000;
constexpr std::uint32_t CP_BASE_TANGENTS_VALID = 0x10000;
constexpr std::uint32_t CP_BORDER_AFTER = 0x20000;
constexpr std::uint32_t CP_IN_HANDLE_SCREEN_VALID = 0x80000;
constexpr std::uint32_t CP_OUT_HANDLE_SCREEN_VALID = 0x100000;
constexpr std::uint32_t CP_SCREEN_VALID = 0x200000;
constexpr std::uint32_t CP_MODIFIED = 0x400000;
constexpr std::uint32_t CP_POSITION_VALID = 0x4000000;
constexpr std::uint32_t CP_HOSTS_HOOKS = 0x80000000;

constexpr std::uint32_t CP_SCREEN_CACHE_BITS =
    CP_IN_HANDLE_SCREEN_VALID | CP_OUT_HANDLE_SCREEN_VALID | CP_SCREEN_VALID;
// What a point's cache record holds; none of it holds before the point has one.
constexpr std::uint32_t kRecordCacheBits =
    CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID | CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS;

// A world stamp that no segment counter holds when the point is made, so that a new or loaded
// point trusts none of its caches.
constexpr std::uint32_t kStaleWorldStamp = 0xFFFFFFFF;

// Takes a record for every point of the model's splines that has none, all at once: false, with
// none taken and the model as it was, when memory runs out.
bool TakeModelCacheRecords(FigureCache& model);

// Requests of ControlPoint::Invalidate.
constexpr int kInvalidateSetRedraw = 1;
constexpr int kInvalidateClearRedraw = 2;
constexpr int kInvalidateStopModifiers = 4;
constexpr int kInvalidateEvaluateModifiers = 8;

// The neutral tangent-bias triple: no turn, magnitude 1.
constexpr Vec3 kNeutralBias(0, 0, 1);

// A plain record from the geometry pool. A hook control point is a HookControlPoint; the two
// kinds are told apart by CP_HOOK, and both are destroyed through DeleteControlPoint.
//
// Points and their caches belong to one model, which one thread evaluates at a time: the
// user-interface thread, or the drawing or render worker while the user-interface thread waits
// for it. No operation of this record takes a lock.
class ControlPoint {
public:
    // A new point of `model`: its serial is the model's control-point counter, which moves on.
    explicit ControlPoint(FigureCache& model);
    ControlPoint(const ControlPoint&) = delete;
    ControlPoint& operator=(const ControlPoint&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    bool IsHook() const { return (flags & CP_HOOK) != 0; }
    // The member of this point's stack that has no stackPrev. In line: searches ask for it at
    // every step.
    ControlPoint* StackHead() {
        ControlPoint* head = this;
        while (head->stackPrev)
            head = head->stackPrev;
        return head;
    }
    // The first point of this stack chain, walking stackPrev over hooks, that is not a hook:
    // the host of a hook, or the point itself.
    ControlPoint* HookHost();
    // True when any node of the list holds this point.
    bool IsInList(const ListNode* list) const;

    // Drops cached state: the base tangents, the screen caches and, through the world stamp,
    // the position and tangent caches. Request bits: kInvalidateSetRedraw, else
    // kInvalidateClearRedraw; kInvalidateStopModifiers, else kInvalidateEvaluateModifiers
    // (the owning segment's modifier-evaluation bit).
    void Invalidate(int request);
    // Invalidates every member of this point's stack with its spline neighbours.
    void InvalidateStackAndNeighbours();

    // ---- cached geometry, computed on demand. Positions are in the owning segment's frame;
    // screen positions are window x, window y and view-space depth. The pointers point into
    // records and stay valid until the same cache is recomputed. A model is evaluated by one
    // thread at a time, so these are called from the user-interface thread, or from a drawing
    // or render worker while the user-interface thread waits for it; never from two at once.
    //
    // A stacked point answers its head's position, a hook its place on the host curve, and a
    // point with a modifier entry its deformed position while its segment evaluates modifiers.
    const Vec3* GetWorldPosition();
    const Vec3* GetInTangent();
    const Vec3* GetOutTangent();
    // What GetInTangent (CP_IN_TANGENT_VALID in `sides`) and GetOutTangent
    // (CP_OUT_TANGENT_VALID) leave in this point, for a point that is no hook and whose spline
    // neighbours' positions, and those the tangent rule reads, are valid and plain (no hook
    // host, no modifier state): it writes this point's stamp, flags and tangents and nothing
    // else, so that points of different splines can be filled on several threads at once.
    void FillTangents(std::uint32_t sides);
    const Vec3* GetScreenPosition(const RenderInfo& context);
    const Vec3* GetInHandleScreenPosition(const RenderInfo& context);
    const Vec3* GetOutHandleScreenPosition(const RenderInfo& context);
    // The record that holds the tangents and screen caches above, taken now when the point
    // has none; the flags and stamps tell what in it holds. With no memory for a record it
    // throws std::bad_alloc, as any allocation does: no two points ever share a record. A
    // render takes every record it needs before it starts (TakeModelCacheRecords), and fails
    // instead.
    PointCacheRecord& Caches();
    // Gives the point `record`, taken for it while it had none, with nothing in it valid yet.
    // The point's record changes by an atomic step: one taken for it meanwhile on another
    // thread, which a debug build reports, keeps its place and `record` goes back.
    void AdoptCacheRecord(std::uint32_t record);
    // The position owner's slot in the bound placed model's previous-position array; null when
    // there is none.
    Vec3* GetPreviousViewPosition();
    // The tangents as they stand, valid or not; zero before the point has any.
    const Vec3* GetInTangentRaw() const { return &CachesAsTheyStand().inTangent; }
    const Vec3* GetOutTangentRaw() const { return &CachesAsTheyStand().outTangent; }
    void SetInTangent(const Vec3& tangent) { Caches().inTangent = tangent; }
    void SetOutTangent(const Vec3& tangent) { Caches().outTangent = tangent; }

    // ---- the tangent rule
    // Writes both tangents from the posed positions of the point and its neighbours, bent and
    // scaled by the bias triples; a hook blends the tangents of the splines crossing the ends
    // of its host segment. Sets and clears no flags.
    void ComputeTangents();
    // The same rule for a point that is no hook, taking each position it reads from its owner's
    // record as it stands, as FillTangents needs: the same values when those positions are
    // valid and plain.
    void ComputeTangentsFromValidPositions();
    // The unbiased tangents; 1 when the axes are meaningful (a smooth point with enough
    // neighbours). A hook answers 0 and writes nothing.
    int ComputeBaseTangents(Vec3& first, Vec3& second, Vec3* firstAxis, Vec3* secondAxis);
    // The position mapped by matrix 3 of its segment's bound instance.
    Vec3 PosedPosition();

    // ---- modifiers
    // The point's modifier in `figure` (null: the placed model its segment is bound to),
    // making the table room, the entry and a muscle modifier (kModifierMuscle) or muscle frame
    // modifier (kModifierMuscleFrame) as needed: the entry's modifier of that kind, appended to
    // its list when it has none. Null when memory runs out, there is no placed model or the
    // kind is neither.
    CPModifier* GetModifier(int kind, Figure* figure);
    // Runs this position owner's entry in the bound table; the position to use.
    const Vec3* ApplyModifiers();
    // Forgets the modified state; the point's own position.
    const Vec3* DropModifierState();
    // The bias triples the tangent rule reads: the evaluated ones while the segment evaluates
    // modifiers and the point has an entry, else the point's own.
    const Vec3* GetBias1();
    const Vec3* GetBias2();
    // Both triples as the user sees them now: while the segment evaluates modifiers, the
    // point's own plus what its modifiers give at their frames, else its own. Unlike the two
    // above, never a value left from an earlier evaluation.
    void GetModifiedBias(Vec3& first, Vec3& second);

    ControlPoint* prev = nullptr;
    ControlPoint* next = nullptr;
    std::uint32_t cpid = 0;
    std::uint32_t flags = 0;
    Vec3 position{0, 0, 0};
    // Tangent-bias triples: first angle, second angle (degrees), magnitude.
    Vec3 bias1{0, 0, 0};
    Vec3 bias2{0, 0, 0};
    // The point's record of caches (PointCacheRecords.h): its tangents and screen caches.
    std::uint32_t cacheRecord = kNoCacheRecord;
    ControlPoint* stackNext = nullptr;
    ControlPoint* stackPrev = nullptr;
    ControlPoint* positionOwner = nullptr;
    SegmentCache* segment = nullptr;
    std::uint32_t serial = 0;
    // Copies of the segment's generation counters taken when the caches were last validated.
    // Wider than the counters of the stored format so that a stale cache never looks fresh
    // after a wrap; never written to files.
    std::uint32_t worldStamp = kStaleWorldStamp;

protected:
    ControlPoint() = default;
    // The point's record, or an all-zero one while it has none.
    const PointCacheRecord& CachesAsTheyStand() const;
    // Unlinks the point from everything that refers to it: its spline neighbours, its stack,
    // the point, border and group lists of its model, the modifier tables of the model's
    // placed instances and the model's paths; the model's patches, which may name it as a
    // corner, become stale.
    ~ControlPoint();

    friend void DeleteControlPoint(ControlPoint* point);
};

// A control point that sits on the segment from its host (the stack member it follows) to the
// host's next point.
class HookControlPoint : public ControlPoint {
public:
    // A hook read from a file: no serial; the reader sets the parameter.
    HookControlPoint();
    // The hook that replaces `source` at `parameter` of its host segment; it joins the
    // source's segment list. The caller relinks the neighbours (ConvertToHook).
    HookControlPoint(const ControlPoint& source, float parameter);

    // 0 at the host, 1 at the host's next point; kept at 0.25, 0.5 or 0.75.
    float hookParameter = 0;
    // Inner control points, in the hook's segment frame, of the host-curve piece that ends at
    // this hook, and (on the last hook of a segment) of the piece from it to the host's next.
    Vec3 pieceStartHandle{0, 0, 0};
    Vec3 pieceEndHandle{0, 0, 0};
    Vec3 tailStartHandle{0, 0, 0};
    Vec3 tailEndHandle{0, 0, 0};
    Vec3 handleScratch{0, 0, 0};

private:
    ~HookControlPoint() = default;
    friend void DeleteControlPoint(ControlPoint* point);
};

inline HookControlPoint* AsHook(ControlPoint* point) {
    return point && point->IsHook() ? static_cast<HookControlPoint*>(point) : nullptr;
}

// Destroys a point of either kind and returns it to the pool; null does nothing.
void DeleteControlPoint(ControlPoint* point);

// Deletes the spline that starts at `first`, up to and including its loop-closing point. The
// spline's node is the caller's.
void DeleteSplineCPs(ControlPoint* first);

// The Peak and Smooth commands on the listed points.
void PeakCPList(ListNode* list);
void SmoothCPList(ListNode* list);

// Invalidates each consecutive hook of a stack chain from `firstHook`, with one visible
// spline neighbour of each.
void InvalidateHookChain(ControlPoint* firstHook, int request);
// Invalidates the stacks of the listed points with their neighbours and the hook chains
// around them; a stack is handled once however many of its members are listed.
void InvalidateCPListWithNeighbours(ListNode* list, int request);

// Joins the stack members around `point` and rebuilds the owners of the stack it leaves. When
// `point` heads the stack, the first member after it that is no hook takes its place: a stacked
// member's own position is kept only where a draw copies it, so without this the rest would
// move by whether a draw ran.
void DetachFromStack(ControlPoint& point);
// Rebuilds positionOwner and CP_HOSTS_HOOKS over the whole stack of `point`; run after every
// change of stack links.
void UpdateSplineStartLinks(ControlPoint* point);

// Snaps a hook parameter to the quarter it is nearest: 0.25, 0.5 or 0.75.
float SnapHookParameter(float parameter);

// Places the hooks that `host` hosts on the posed segment from it to its next point and splits
// that curve into pieces at them.
void ComputeHookTangents(ControlPoint* host);

// Turns the tangent by the two angles (degrees) about `axis` and its cross axis, then scales
// it by `magnitude`; a zero tangent stays.
void ApplyTangentBias(Vec3& tangent, float firstAngle, float secondAngle, float magnitude,
                      const Vec3& axis);
// Turns v toward w by `degrees` with piecewise-linear blends per quadrant, normalised; at 30
// degrees this is about 26.57 degrees.
void QuadrantRotate(const Vec3& v, const Vec3& w, Vec3& output, float degrees);

// Calls `visit` for every point of the spline that starts at `first`, along next up to and
// including its loop-closing point. `visit` may destroy the point it is given. A ring without
// a loop-closing point (a damaged file) ends where it started.
template <class Visit> void ForEachSplinePoint(ControlPoint* first, Visit visit) {
    for (ControlPoint* point = first; point;) {
        ControlPoint* following = point->next;
        bool last = (point->flags & CP_LOOP_END) != 0 || following == first;
        visit(point);
        if (last)
            break;
        point = following;
    }
}

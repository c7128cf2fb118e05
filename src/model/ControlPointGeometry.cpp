// The cached geometry of control points: positions through stacks, hooks and modifiers,
// tangents, screen positions and handle screen positions, each validated by flag bits and by
// stamps compared with the segment's generation counters.
#include "model/CPModifier.h"
#include "model/ControlPointList.h"
#include "model/CurveEvaluation.h"
#include "model/FigureCache.h"
#include "model/PointCacheFill.h"
#include "model/PointFrames.h"
#include "render/RenderInfo.h"

#include <atomic>
#include <cassert>
#include <new>
#include <vector>

const Matrix34& RestFrame() {
    static const Matrix34 identity = IdentityMatrix();
    return identity;
}

namespace {

constexpr std::uint32_t kWorldCacheBits =
    CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID | CP_POSITION_VALID;
constexpr float kOneThird = 0.33333334f;

// The counter compared is always that of `point`'s own segment; the stamp and bits are those
// of `holder` (the point itself or its position owner).
void CheckWorldStamp(const ControlPoint& point, ControlPoint& holder) {
    std::uint32_t counter = WorldGenerationOf(point);
    if (holder.worldStamp != counter) {
        holder.worldStamp = counter;
        holder.flags &= ~kWorldCacheBits;
    }
}

// The record of `holder` (the point itself or its position owner), its screen caches marked
// stale when they were taken at another generation of `point`'s segment.
PointCacheRecord& CheckScreenStamp(const ControlPoint& point, ControlPoint& holder) {
    PointCacheRecord& record = holder.Caches();
    std::uint32_t counter = ScreenGenerationOf(point);
    if (record.screenStamp != counter) {
        record.screenStamp = counter;
        holder.flags &= ~CP_SCREEN_CACHE_BITS;
    }
    return record;
}

ControlPoint& OwnerOf(ControlPoint& point) {
    return point.positionOwner ? *point.positionOwner : point;
}

bool HasModifierEntry(const ControlPoint& point) {
    return point.segment && point.segment->modifierTable &&
           point.segment->modifierTable->EntryAt(point.serial);
}

// The position of `source` (a stack head or a position owner) as `reader`'s segment sees it:
// deformed by its modifiers while that segment evaluates them, else its own.
const Vec3* ResolvedPosition(const ControlPoint& reader, ControlPoint& source) {
    if (reader.segment && reader.segment->EvaluatesModifiers())
        return HasModifierEntry(source) ? source.ApplyModifiers() : &source.position;
    if ((source.flags & CP_MODIFIED) || HasModifierEntry(source))
        return source.DropModifierState();
    return &source.position;
}

// The point's own stacked position projected in place, left in view space when a perspective
// view cannot project it.
void ProjectFromSegment(const ControlPoint& point, const RenderInfo& context, Vec3& output) {
    output = ViewFromSegment(point).TransformPoint(output);
    context.ProjectViewPoint(output);
}

// The first point after `point` along stackNext that is not a hook, or null.
ControlPoint* FirstNonHookAfter(ControlPoint* point) {
    ControlPoint* member = point->stackNext;
    while (member && member->IsHook())
        member = member->stackNext;
    return member;
}

// The base tangents of a point of another spline through a host segment's end, brought up to
// date before a hook's tangent is taken from it.
void PrepareCrossingTangents(ControlPoint* crossing) {
    crossing->Caches();
    if (crossing->next)
        crossing->next->GetWorldPosition();
    if (crossing->prev)
        crossing->prev->GetWorldPosition();
    if (!(crossing->flags & CP_BASE_TANGENTS_VALID)) {
        crossing->flags |= CP_BASE_TANGENTS_VALID;
        crossing->ComputeTangents();
    }
}

// The tangent getter's work for `point`; `tangent` and `validBit` pick the in or the out side.
const Vec3* GetTangent(ControlPoint& point, Vec3& tangent, std::uint32_t validBit) {
    CheckWorldStamp(point, point);
    if (point.flags & validBit)
        return &tangent;
    point.flags |= validBit;
    if (point.next)
        point.next->GetWorldPosition();
    if (point.prev)
        point.prev->GetWorldPosition();
    if (point.IsHook()) {
        ControlPoint* host = point.HookHost();
        ControlPoint* crossingAtHost =
            host->stackPrev ? host->stackPrev : FirstNonHookAfter(&point);
        if (!crossingAtHost) {
            tangent = Vec3(0, 0, 0);
            return &tangent;
        }
        PrepareCrossingTangents(crossingAtHost);
        ControlPoint* hostNext = host->next;
        ControlPoint* crossingAtNext =
            !hostNext ? nullptr
                      : (hostNext->stackPrev ? hostNext->stackPrev : FirstNonHookAfter(hostNext));
        if (!crossingAtNext) {
            tangent = Vec3(0, 0, 0);
            return &tangent;
        }
        PrepareCrossingTangents(crossingAtNext);
    }
    if (!(point.flags & CP_BASE_TANGENTS_VALID)) {
        point.flags |= CP_BASE_TANGENTS_VALID;
        point.ComputeTangents();
    }
    return &tangent;
}

// A handle's screen position: the owner's position plus a third of the tangent, less on the
// in side and more on the out side.
const Vec3* GetHandleScreen(ControlPoint& point, const RenderInfo& context, std::uint32_t validBit,
                            bool inSide) {
    PointCacheRecord& record = CheckScreenStamp(point, point);
    Vec3& handle = inSide ? record.inHandleScreen : record.outHandleScreen;
    if (point.flags & validBit)
        return &handle;
    point.flags |= validBit;
    Vec3 offset = inSide ? *point.GetInTangent() * -kOneThird : *point.GetOutTangent() * kOneThird;
    handle = offset + *OwnerOf(point).GetWorldPosition();
    ProjectFromSegment(point, context, handle);
    return &handle;
}

} // namespace

const Vec3* ControlPoint::GetWorldPosition() {
    ControlPoint& owner = OwnerOf(*this);
    CheckWorldStamp(*this, owner);
    const bool hostsHooks = (flags & CP_HOSTS_HOOKS) != 0;
    if (!(owner.flags & CP_POSITION_VALID)) {
        owner.flags |= CP_POSITION_VALID;
        if (hostsHooks) {
            if (stackPrev)
                position = *StackHead()->GetWorldPosition();
            ComputeHookTangents(this);
            std::uint32_t counter = WorldGenerationOf(*this);
            for (ControlPoint* hook = stackNext; hook && hook->IsHook(); hook = hook->stackNext) {
                hook->worldStamp = counter;
                hook->flags &= ~(CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID);
            }
        } else if (IsHook()) {
            // Placing the hooks of the host places this one.
            HookHost()->GetWorldPosition();
        }
    }
    ControlPoint& source = hostsHooks ? *StackHead() : owner;
    return ResolvedPosition(*this, source);
}

const Vec3* ControlPoint::GetInTangent() {
    return GetTangent(*this, Caches().inTangent, CP_IN_TANGENT_VALID);
}

const Vec3* ControlPoint::GetOutTangent() {
    return GetTangent(*this, Caches().outTangent, CP_OUT_TANGENT_VALID);
}

void ControlPoint::FillTangents(std::uint32_t sides) {
    Caches();
    CheckWorldStamp(*this, *this);
    const std::uint32_t missing = sides & ~flags;
    if (!missing)
        return;
    flags |= missing;
    if (!(flags & CP_BASE_TANGENTS_VALID)) {
        flags |= CP_BASE_TANGENTS_VALID;
        ComputeTangentsFromValidPositions();
    }
}

const Vec3* ControlPoint::GetScreenPosition(const RenderInfo& context) {
    ControlPoint& owner = OwnerOf(*this);
    PointCacheRecord& record = CheckScreenStamp(*this, owner);
    if (owner.flags & CP_SCREEN_VALID)
        return &record.screenPosition;
    owner.flags |= CP_SCREEN_VALID;
    if (context.HasFlag(kRenderStorePreviousPositions)) {
        if (Vec3* slot = GetPreviousViewPosition()) {
            *slot = record.screenPosition;
            context.UnprojectViewPoint(*slot);
        }
    }
    if ((flags & CP_HOSTS_HOOKS) && stackPrev) {
        const Vec3 headPosition = *StackHead()->GetScreenPosition(context);
        record.screenPosition = headPosition;
    } else {
        record.screenPosition = *owner.GetWorldPosition();
        ProjectFromSegment(*this, context, record.screenPosition);
    }
    return &record.screenPosition;
}

const Vec3* ControlPoint::GetInHandleScreenPosition(const RenderInfo& context) {
    return GetHandleScreen(*this, context, CP_IN_HANDLE_SCREEN_VALID, true);
}

const Vec3* ControlPoint::GetOutHandleScreenPosition(const RenderInfo& context) {
    return GetHandleScreen(*this, context, CP_OUT_HANDLE_SCREEN_VALID, false);
}

PointCacheRecord& ControlPoint::Caches() {
    if (cacheRecord == kNoCacheRecord) {
        // The parallel fill takes its points' records before it shares them out: a worker that
        // took one here would take it for a point another worker may be filling.
        assert(!InParallelPointFill() && "a fill worker takes no cache record");
        const std::uint32_t taken = TakePointCacheRecord();
        if (taken == kNoCacheRecord)
            throw std::bad_alloc();
        AdoptCacheRecord(taken);
    }
    return PointCacheRecordAt(cacheRecord);
}

void ControlPoint::AdoptCacheRecord(std::uint32_t record) {
    std::uint32_t none = kNoCacheRecord;
    if (!std::atomic_ref<std::uint32_t>(cacheRecord).compare_exchange_strong(none, record)) {
        // Two threads took a record for this point at once: its model is evaluated by one
        // thread at a time, and this one broke that rule.
        assert(!"two threads took a cache record for one point");
        ReleasePointCacheRecord(record);
        return;
    }
    flags &= ~kRecordCacheBits;
}

bool TakeModelCacheRecords(FigureCache& model) {
    std::vector<ControlPoint*> bare;
    ForEachModelPoint(model.splines, [&](ControlPoint* point) {
        if (point->cacheRecord == kNoCacheRecord)
            bare.push_back(point);
    });
    std::vector<std::uint32_t> records(bare.size());
    if (bare.empty())
        return true;
    if (!TakePointCacheRecords(records.data(), records.size()))
        return false;
    for (std::size_t i = 0; i < bare.size(); ++i)
        bare[i]->AdoptCacheRecord(records[i]);
    return true;
}

const PointCacheRecord& ControlPoint::CachesAsTheyStand() const {
    static const PointCacheRecord none{};
    return cacheRecord == kNoCacheRecord ? none : PointCacheRecordAt(cacheRecord);
}

Vec3* ControlPoint::GetPreviousViewPosition() {
    if (!segment || !segment->previousPositions)
        return nullptr;
    std::uint32_t slot = OwnerOf(*this).serial;
    return slot < segment->previousPositionCount ? &segment->previousPositions[slot] : nullptr;
}

Vec3 ControlPoint::PosedPosition() {
    return PosedFromSegment(*this).TransformPoint(*GetWorldPosition());
}

void ComputeHookTangents(ControlPoint* host) {
    ControlPoint* hostNext = host->next;
    if (!hostNext || !host->stackNext || !host->stackNext->IsHook())
        return;
    // The host curve in the common posed frame, parameterised from the next point (0) to the
    // host (1).
    const Matrix34& nextFrame = PosedFromSegment(*hostNext);
    const Matrix34& hostFrame = PosedFromSegment(*host);
    Vec3 atNext = nextFrame.TransformPoint(*hostNext->GetWorldPosition());
    Vec3 atHost = hostFrame.TransformPoint(*host->GetWorldPosition());
    Vec3 nextTangent = *hostNext->GetOutTangent();
    nextFrame.RotateVector(nextTangent);
    Vec3 hostTangent = *host->GetInTangent();
    hostFrame.RotateVector(hostTangent);

    float t0 = 1;
    HookControlPoint* last = nullptr;
    Vec3 q0, q1, q2, q3;
    for (ControlPoint* member = host->stackNext; member && member->IsHook();
         member = member->stackNext) {
        HookControlPoint* hook = AsHook(member);
        hook->hookParameter = SnapHookParameter(hook->hookParameter);
        float t1 = 1 - hook->hookParameter;
        BezierSubSegment(atNext, nextTangent, hostTangent, atHost, t0, t1, q0, q1, q2, q3);
        const Matrix34& hookFrame = SegmentFromPosed(*hook);
        hook->pieceStartHandle = hookFrame.TransformPoint(q1);
        hook->pieceEndHandle = hookFrame.TransformPoint(q2);
        hook->position = hookFrame.TransformPoint(q3);
        t0 = t1;
        last = hook;
    }
    BezierSubSegment(atNext, nextTangent, hostTangent, atHost, t0, 0, q0, q1, q2, q3);
    const Matrix34& lastFrame = SegmentFromPosed(*last);
    last->tailStartHandle = lastFrame.TransformPoint(q1);
    last->tailEndHandle = lastFrame.TransformPoint(q2);
}

// The parallel fill of the caches behind the patches' boundary points. Taking a patch's twelve
// points through the getters validates positions (writing the position owner's flags) and
// computes tangents (writing the point's own), so patches that share points cannot be taken on
// several threads as they come. The fill does the same work in passes whose writes never meet,
// each handed out over the workers:
//   1. each spline's stacks are judged plain or not, then each of its points: whether its
//      position reads only plain stacks, and whether its tangents read only plain positions;
//   2. each patch of plain points records which sides of which points it asks, and which
//      position owners that asking validates (marks or-ed together, indexed by serial);
//   3. the records of the points to fill are taken on the calling thread; then each spline's
//      points validate the positions they own and compute the asked tangents, reading their
//      neighbours' positions straight from the owners' records, which no task of this pass
//      writes. A worker owns the points of the splines it is handed and writes no other.
// What the getters would also have done for a point, they then find done.
#include "model/PointCacheFill.h"

#include "foundation/WorkerThreads.h"
#include "model/CPModifier.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/PointFrames.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

thread_local bool fillingPoints = false;

// A worker of pass 3 while it fills the points of the splines it was handed.
class FillWorkerScope {
public:
    FillWorkerScope() { fillingPoints = true; }
    ~FillWorkerScope() { fillingPoints = false; }
    FillWorkerScope(const FillWorkerScope&) = delete;
    FillWorkerScope& operator=(const FillWorkerScope&) = delete;
};

// Bits of a point's mark, indexed by serial.
constexpr std::uint8_t kFillIn = 0x1;
constexpr std::uint8_t kFillOut = 0x2;
// The point owns its position and a patch's taking validates it.
constexpr std::uint8_t kFillPosition = 0x4;
// The point heads a stack of plain points.
constexpr std::uint8_t kFillPlainStack = 0x8;
// The point lies on one of the model's splines.
constexpr std::uint8_t kFillOnSpline = 0x10;
// Two points of the splines carry the serial: neither is filled.
constexpr std::uint8_t kFillSharedSerial = 0x20;
// The getters read the point's position without writing anything but its owner's cache.
constexpr std::uint8_t kFillPlainPosition = 0x40;
// FillTangents may compute the point's tangents: every position the tangent rule can read is
// plain, and the point is filled by the spline walk.
constexpr std::uint8_t kFillTangentsPlain = 0x80;

class PatchPointFill {
public:
    PatchPointFill(FigureCache& model, int workers)
        : model_(model), workers_(workers), serials_(model.controlPointCounter),
          marks_(new std::atomic<std::uint8_t>[serials_]) {
        for (std::uint32_t i = 0; i < serials_; ++i)
            marks_[i].store(0, std::memory_order_relaxed);
        for (ListNode* node = model.splines; node; node = node->next) {
            if (node->item)
                splineStarts_.push_back(node->item);
        }
    }

    void Run(std::vector<std::uint8_t>& filled) {
        filled.assign(static_cast<std::size_t>(std::max(model_.patches.count, 0)), 0);
        const auto splines = static_cast<std::int32_t>(splineStarts_.size());
        ShareOut(splines, [&](std::int32_t i) {
            ForEachSplinePoint(SplineStart(i), [&](ControlPoint* point) { JudgeStack(point); });
        });
        ShareOut(splines, [&](std::int32_t i) { JudgePoints(SplineStart(i)); });
        ShareOut(model_.patches.count, [&](std::int32_t i) {
            filled[static_cast<std::size_t>(i)] = AskPatch(*model_.GetPatch(i));
        });
        // Pass 3 writes each point's own record, which the points of a spline own from here:
        // they are taken first, on this thread, and each worker writes only those of the
        // splines it is handed.
        if (!TakeRecords()) {
            filled.assign(filled.size(), 0);
            return;
        }
        ShareOut(splines, [&](std::int32_t i) {
            const FillWorkerScope worker;
            ForEachSplinePoint(SplineStart(i), [&](ControlPoint* point) { FillPoint(point); });
        });
    }

private:
    // Calls `work` with each of 0 .. count - 1 on the workers, handed out in runs of a few to
    // whichever worker is free: the workers come up at different times.
    template <class Work> void ShareOut(std::int32_t count, Work work) {
        const std::int32_t run = std::max<std::int32_t>(1, count / (workers_ * 8));
        std::atomic<std::int32_t> next{0};
        ForEachTask(workers_, [&](int) {
            for (std::int32_t begin = next.fetch_add(run, std::memory_order_relaxed); begin < count;
                 begin = next.fetch_add(run, std::memory_order_relaxed)) {
                const std::int32_t end = std::min(begin + run, count);
                for (std::int32_t i = begin; i < end; ++i)
                    work(i);
            }
        });
    }

    ControlPoint* SplineStart(std::int32_t i) const {
        return splineStarts_[static_cast<std::size_t>(i)];
    }

    std::uint8_t Mark(const ControlPoint& point) const {
        return point.serial < serials_ ? marks_[point.serial].load(std::memory_order_relaxed) : 0;
    }
    // Most marks are asked for by several patches: only the first writes. True when this call
    // set the last of the bits.
    bool AddMark(const ControlPoint& point, std::uint8_t bits) {
        std::atomic<std::uint8_t>& mark = marks_[point.serial];
        if ((mark.load(std::memory_order_relaxed) & bits) == bits)
            return false;
        return (mark.fetch_or(bits, std::memory_order_relaxed) & bits) != bits;
    }

    static bool HasEntry(const ControlPoint& point) {
        return point.segment && point.segment->modifierTable &&
               point.segment->modifierTable->EntryAt(point.serial);
    }
    static ControlPoint& OwnerOf(ControlPoint& point) {
        return point.positionOwner ? *point.positionOwner : point;
    }

    // Pass 1. A stack is plain when no member is a hook, hosts hooks, has a modifier entry or
    // modified state, and every member takes its position from the head at the head's world
    // generation: validating the head through any member then does the same.
    void JudgeStack(ControlPoint* point) {
        std::uint8_t bits = kFillOnSpline;
        if (!point->stackPrev && point->serial < serials_) {
            const std::uint32_t generation = WorldGenerationOf(*point);
            bool plain = true;
            for (ControlPoint* member = point; member && plain; member = member->stackNext) {
                plain = !(member->flags & (CP_HOOK | CP_HOSTS_HOOKS | CP_MODIFIED)) &&
                        &OwnerOf(*member) == point && WorldGenerationOf(*member) == generation &&
                        !HasEntry(*member);
            }
            if (plain)
                bits |= kFillPlainStack;
        }
        if (point->serial >= serials_)
            return;
        const std::uint8_t before = marks_[point->serial].fetch_or(bits, std::memory_order_relaxed);
        if (before & kFillOnSpline)
            AddMark(*point, kFillSharedSerial);
    }

    bool PositionIsPlain(ControlPoint* point) const {
        if (point->flags & (CP_HOOK | CP_HOSTS_HOOKS))
            return false;
        ControlPoint& owner = OwnerOf(*point);
        const std::uint8_t mark = Mark(owner);
        return (mark & kFillPlainStack) && !(mark & kFillSharedSerial) &&
               WorldGenerationOf(*point) == WorldGenerationOf(owner);
    }

    // Pass 1, second half: whether each point's position is plain, then whether its
    // tangents are, from its neighbours' (on its own spline).
    void JudgePoints(ControlPoint* start) {
        ForEachSplinePoint(start, [&](ControlPoint* point) {
            const std::uint8_t mark = Mark(*point);
            if ((mark & kFillOnSpline) && !(mark & kFillSharedSerial) && PositionIsPlain(point))
                AddMark(*point, kFillPlainPosition);
        });
        ForEachSplinePoint(start, [&](ControlPoint* point) {
            if (NeighboursArePlain(point))
                AddMark(*point, kFillTangentsPlain);
        });
    }

    bool IsPlain(const ControlPoint* point) const {
        return !point || (Mark(*point) & kFillPlainPosition);
    }
    bool NeighboursArePlain(const ControlPoint* point) const {
        const ControlPoint* prev = point->prev;
        const ControlPoint* next = point->next;
        return IsPlain(point) && (!prev || (IsPlain(prev) && IsPlain(prev->prev))) &&
               (!next || (IsPlain(next) && IsPlain(next->next)));
    }

    // The point whose position the end-point rule reads besides the point's neighbour.
    static ControlPoint* EndRuleFarPoint(const ControlPoint& point) {
        if (!(point.flags & CP_SMOOTH) || (point.prev && point.next))
            return nullptr;
        if (!point.prev && point.next && point.next->next)
            return point.next->next;
        if (!point.next && point.prev && point.prev->prev)
            return point.prev->prev;
        return nullptr;
    }

    void MarkOwner(ControlPoint* point) {
        if (point)
            AddMark(OwnerOf(*point), kFillPosition);
    }

    // What asking the point's tangent on `side` and then its position does: the tangent getter
    // validates the neighbours' positions when the side is not valid, and computes the tangents
    // (reading the point's own position and the end-point rule's far one) when the base
    // tangents are not valid either. The patch that asks first records it all.
    void AskTangent(ControlPoint* point, std::uint8_t side) {
        if (!AddMark(*point, side))
            return;
        MarkOwner(point);
        const std::uint32_t validBit = side == kFillIn ? CP_IN_TANGENT_VALID : CP_OUT_TANGENT_VALID;
        std::uint32_t flags = point->flags;
        if (point->worldStamp != WorldGenerationOf(*point))
            flags &= ~(CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID | CP_POSITION_VALID);
        if (flags & validBit)
            return;
        MarkOwner(point->next);
        MarkOwner(point->prev);
        if (!(flags & CP_BASE_TANGENTS_VALID))
            MarkOwner(EndRuleFarPoint(*point));
    }

    // Pass 2: 1 when every point the patch's twelve boundary points read is plain, after
    // recording what taking them asks; 0, recording nothing, otherwise.
    std::uint8_t AskPatch(const Patch& patch) {
        constexpr std::uint32_t kEveryComputedEdge = kPatchComputedEdge * 0xF;
        if (patch.flags & kEveryComputedEdge)
            return 0;
        for (ControlPoint* corner : patch.corners) {
            if (!(Mark(*corner) & kFillPlainPosition))
                return 0;
        }
        struct Asked {
            ControlPoint* point;
            std::uint8_t side;
        };
        // The near and far handle of each edge: the near corner toward the far one along its
        // own spline, and that spline's neighbour back toward it, or the far corner's position
        // when the spline ends.
        Asked asked[8];
        int count = 0;
        const int edges = patch.IsThreeSided() ? 3 : 4;
        for (int edge = 0; edge < edges; ++edge) {
            ControlPoint* near = patch.corners[edge];
            const bool towardNext = (patch.flags & (kPatchEdgeAlongNext << edge)) != 0;
            asked[count++] = {near, towardNext ? kFillIn : kFillOut};
            if (ControlPoint* far = towardNext ? near->next : near->prev)
                asked[count++] = {far, towardNext ? kFillOut : kFillIn};
        }
        for (int i = 0; i < count; ++i) {
            if (!(Mark(*asked[i].point) & kFillTangentsPlain))
                return 0;
        }
        // Each corner is the near end of an edge: asking it records its position too.
        for (int i = 0; i < count; ++i)
            AskTangent(asked[i].point, asked[i].side);
        return 1;
    }

    // Before pass 3: cache records for the points that are to be filled and have none, all
    // taken at once. False, with none taken, when memory runs out: nothing is filled.
    bool TakeRecords() {
        std::vector<ControlPoint*> bare;
        for (ControlPoint* start : splineStarts_) {
            ForEachSplinePoint(start, [&](ControlPoint* point) {
                if (point->cacheRecord == kNoCacheRecord && (Mark(*point) & (kFillIn | kFillOut)))
                    bare.push_back(point);
            });
        }
        std::vector<std::uint32_t> records(bare.size());
        if (!bare.empty() && !TakePointCacheRecords(records.data(), records.size()))
            return false;
        for (std::size_t i = 0; i < bare.size(); ++i)
            bare[i]->AdoptCacheRecord(records[i]);
        return true;
    }

    // Pass 3: what the patches asked of this point.
    void FillPoint(ControlPoint* point) {
        const std::uint8_t mark = Mark(*point);
        if (mark & kFillPosition)
            point->GetWorldPosition();
        std::uint32_t sides = 0;
        if (mark & kFillIn)
            sides |= CP_IN_TANGENT_VALID;
        if (mark & kFillOut)
            sides |= CP_OUT_TANGENT_VALID;
        if (sides)
            point->FillTangents(sides);
    }

    FigureCache& model_;
    const int workers_;
    const std::uint32_t serials_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> marks_;
    std::vector<ControlPoint*> splineStarts_;
};

} // namespace

void FillPatchPointCaches(FigureCache& model, int workers, std::vector<std::uint8_t>& filled) {
    PatchPointFill fill(model, std::max(workers, 1));
    fill.Run(filled);
}

bool InParallelPointFill() {
    return fillingPoints;
}

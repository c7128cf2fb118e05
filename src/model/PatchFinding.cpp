// Patch finding: every closed loop of three or four spline segments of a model's network
// becomes a patch. The search walks from every point up to four segments along the splines,
// crossing over to the other points of each stack it reaches, and records each loop once.
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ModelStatusText.h"
#include "model/NormalAlignment.h"
#include "model/PatchKeyIndex.h"

#include "foundation/ShellMessages.h"
#include "foundation/SystemMemory.h"
#include "foundation/WorkerThreads.h"
#include "images/Reflect.h"
#include "images/Surface.h"
#include "platform/WaitCursor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kStringFindingPatches = 351;
constexpr const char* kOutOfMemory = "Not enough memory availble to complete task.";

// Bits of the search's flags word: edge 0 to 3 left its corner along the point's next link
// (the patch's own direction bits), and the search started at a hook point.
constexpr std::uint32_t kWalkStartedAtHook = 0x1000;
// The least number of points for each thread that walks the splines, and the most threads:
// beyond four the recording on one thread bounds the search, and more walkers only take
// cores from the rest of the machine.
constexpr std::size_t kPointsPerWalkThread = 1024;
constexpr int kMostWalkThreads = 4;
// The most walks that a walking thread starts ahead of the recording: walks done far ahead
// hasten nothing, the recording bounds the search, and their loops would wait in memory
// touched for them alone.
constexpr std::size_t kMostWalksAhead = 16;
// The loops whose lookups the recording makes together.
constexpr std::size_t kLoopsLookedUpTogether = 16;

// The key a loop's corner is compared by: a hook's own identifier, else its stack head's.
std::uint32_t LoopKey(ControlPoint* point) {
    return point->IsHook() ? point->cpid : point->StackHead()->cpid;
}

// The position of the smallest key; the earliest of equal ones.
int SmallestKeyPosition(const std::uint32_t keys[4]) {
    int smallest = 0;
    for (int k = 1; k < 4; ++k) {
        if (keys[k] < keys[smallest])
            smallest = k;
    }
    return smallest;
}

// The keys of a loop's corners turned so that the smallest comes first; a three-sided loop
// (fourth key equal to the first) turns its first three and repeats the new first as the
// fourth, and answers 1.
int MakeLoopKey(const std::uint32_t keys[4], std::uint32_t key[4]) {
    int smallest = SmallestKeyPosition(keys);
    if (keys[3] == keys[0]) {
        for (int k = 0; k < 3; ++k)
            key[k] = keys[(k + smallest) % 3];
        key[3] = key[0];
        return 1;
    }
    for (int k = 0; k < 4; ++k)
        key[k] = keys[(k + smallest) % 4];
    return 0;
}

// Puts the corner with the smallest key first and gives the patch the direction bits of the
// walk, turned with the corners; a four-sided patch turns its hook bits with them too. `keys`
// are the corners' LoopKey and `cornerKeys` their PatchCornerKey, which become the patch's
// recorded keys in the new order: a new patch is not reversed.
void NormalizePatchCorners(Patch& patch, const std::uint32_t keys[4],
                           const std::uint32_t cornerKeys[4], std::uint32_t walkFlags) {
    const int first = SmallestKeyPosition(keys);
    ControlPoint* corners[4] = {patch.corners[0], patch.corners[1], patch.corners[2],
                                patch.corners[3]};
    const std::uint32_t flags = patch.flags;
    if (keys[3] == keys[0]) {
        patch.flags &= ~kPatchEdgeDirectionBits;
        for (int j = 0; j < 3; ++j) {
            int old = (j + first) % 3;
            patch.corners[j] = corners[old];
            patch.keys[j] = cornerKeys[old];
            if (walkFlags & (kPatchEdgeAlongNext << old))
                patch.flags |= kPatchEdgeAlongNext << j;
        }
        patch.corners[3] = patch.corners[0];
        patch.keys[3] = patch.keys[0];
        return;
    }
    constexpr std::uint32_t kGroups[] = {kPatchHookEdge, kPatchComputedEdge, kPatchHookQuadCorner,
                                         kPatchHookCorner};
    std::uint32_t turned = flags & ~kPatchEdgeDirectionBits;
    for (std::uint32_t group : kGroups)
        turned &= ~(group * 0xF);
    for (int j = 0; j < 4; ++j) {
        int old = (j + first) % 4;
        patch.corners[j] = corners[old];
        patch.keys[j] = cornerKeys[old];
        if (walkFlags & (kPatchEdgeAlongNext << old))
            turned |= kPatchEdgeAlongNext << j;
        for (std::uint32_t group : kGroups) {
            if (flags & (group << old))
                turned |= group << j;
        }
    }
    patch.flags = turned;
}

// A link that leads to no point, and to a point that has no place in the walk's table yet.
constexpr std::int32_t kNoWalkPlace = -1;
constexpr std::int32_t kUnplacedPoint = -2;
// The points that one thread reads into the walk's table at a time.
constexpr std::size_t kPointsReadTogether = 1024;

// The threads that search a network of `points`: a small network is searched in less time
// than handing it out takes.
int PatchSearchThreads(int workers, std::size_t points) {
    return 1 + static_cast<int>(std::min<std::size_t>(
                   static_cast<std::size_t>(std::clamp(workers, 1, kMostWalkThreads)) - 1,
                   points / kPointsPerWalkThread));
}

// What the walk reads of one point, its links given as places in the walk's table.
struct alignas(32) WalkPoint {
    std::int32_t prev = kNoWalkPlace;
    std::int32_t next = kNoWalkPlace;
    std::int32_t stackNext = kNoWalkPlace;
    std::int32_t stackHead = kNoWalkPlace;
    // The key the point is compared by as a loop's corner, and its PatchCornerKey.
    std::uint32_t key = 0;
    std::uint32_t cornerKey = 0;
    // The number of the first spline of the list that holds the point; kNoWalkPlace when none
    // does.
    std::int32_t spline = kNoWalkPlace;
    bool isHook = false;
};
static_assert(sizeof(WalkPoint) == 32, "two points to a cache line");

// The network as the search walks it: a place in one table for every point the splines list,
// in list order, and for any other point their links reach. The walk visits each point many
// times over, and finds the few words it reads of it here, side by side, instead of in the
// point's whole record. Built once for a search, before its walks start.
class WalkNetwork {
public:
    // Reads the points on up to PatchSearchThreads(workers, ...) threads.
    WalkNetwork(const std::vector<ListNode*>& splines, int workers) {
        std::size_t listed = 0;
        std::uint32_t greatest = 0;
        for (ListNode* node : splines) {
            ForEachSplinePoint(node->item, [&](ControlPoint* point) {
                ++listed;
                greatest = std::max(greatest, point->cpid);
            });
        }
        // While the identifiers are no larger than a few times the number of points, as in
        // every model this program saves, a point's place is found by its identifier; a point
        // whose identifier is far-flung or already taken, as a damaged file's may be, is found
        // through a hash table.
        if (greatest < listed * kMostSlotsPerPoint + kLeastSlots)
            placeById_.assign(std::size_t{greatest} + 1, kNoWalkPlace);
        points_.reserve(listed);
        records_.reserve(listed);
        walkOrder_.reserve(listed);
        splineStarts_.reserve(splines.size() + 1);
        for (std::size_t s = 0; s < splines.size(); ++s) {
            splineStarts_.push_back(walkOrder_.size());
            ForEachSplinePoint(splines[s]->item, [&](ControlPoint* point) {
                walkOrder_.push_back(PlaceOf(point, static_cast<std::int32_t>(s)));
            });
        }
        splineStarts_.push_back(walkOrder_.size());
        distinctPoints_ = points_.size();
        // The points are read on several threads while each link leads to a listed point, as
        // in every model whose splines are all in its list. Otherwise they are read again one
        // by one, and a point that only links reach is placed when it is met and read in its
        // turn.
        std::atomic<bool> linksListed{true};
        std::atomic<std::size_t> nextRun{0};
        auto findPlace = [this](const ControlPoint* point) { return FindPlace(point); };
        ForEachTask(PatchSearchThreads(workers, distinctPoints_), [&](int) {
            for (std::size_t first = nextRun.fetch_add(kPointsReadTogether);
                 first < distinctPoints_; first = nextRun.fetch_add(kPointsReadTogether)) {
                const std::size_t end = std::min(first + kPointsReadTogether, distinctPoints_);
                for (std::size_t place = first; place < end; ++place) {
                    if (!Describe(place, findPlace))
                        linksListed.store(false, std::memory_order_relaxed);
                }
            }
        });
        if (!linksListed.load(std::memory_order_relaxed)) {
            for (std::size_t place = 0; place < points_.size(); ++place)
                Describe(place, [this](ControlPoint* point) { return PlaceOf(point); });
        }
        for (std::size_t place = 0; place < records_.size(); ++place) {
            if (records_[place].stackHead == static_cast<std::int32_t>(place))
                ++stacks_;
        }
    }

    const WalkPoint* Records() const { return records_.data(); }
    ControlPoint* PointAt(std::int32_t place) const {
        return points_[static_cast<std::size_t>(place)];
    }
    // The places of the points of spline `s`, as ForEachSplinePoint visits them.
    const std::int32_t* SplineBegin(std::size_t s) const {
        return walkOrder_.data() + splineStarts_[s];
    }
    const std::int32_t* SplineEnd(std::size_t s) const {
        return walkOrder_.data() + splineStarts_[s + 1];
    }

    // The stacks of the points placed, a point on no stack counted as one.
    std::size_t Stacks() const { return stacks_; }
    // The points the splines hold.
    std::size_t DistinctPoints() const { return distinctPoints_; }

private:
    static constexpr std::size_t kMostSlotsPerPoint = 4;
    static constexpr std::size_t kLeastSlots = 1024;

    // The place of `point`; kNoWalkPlace for no point, kUnplacedPoint for a point that has none.
    std::int32_t FindPlace(const ControlPoint* point) const {
        if (!point)
            return kNoWalkPlace;
        if (point->cpid < placeById_.size()) {
            const std::int32_t byId = placeById_[point->cpid];
            if (byId != kNoWalkPlace && PointAt(byId) == point)
                return byId;
        }
        const auto found = placeByPoint_.find(point);
        return found != placeByPoint_.end() ? found->second : kUnplacedPoint;
    }

    // The place of `point`, which a point met for the first time takes at the end, as a point
    // of spline `spline`; kNoWalkPlace for no point.
    std::int32_t PlaceOf(ControlPoint* point, std::int32_t spline = kNoWalkPlace) {
        const std::int32_t found = FindPlace(point);
        if (found != kUnplacedPoint)
            return found;
        const auto place = static_cast<std::int32_t>(points_.size());
        if (point->cpid < placeById_.size() && placeById_[point->cpid] == kNoWalkPlace)
            placeById_[point->cpid] = place;
        else
            placeByPoint_.emplace(point, place);
        points_.push_back(point);
        WalkPoint record;
        record.spline = spline;
        records_.push_back(record);
        return place;
    }

    // Fills in the record at `place` from its point and answers true, or answers false when
    // `placeOf` gives a linked point no place.
    template <class PlaceOf> bool Describe(std::size_t place, PlaceOf placeOf) {
        ControlPoint* point = points_[place];
        const std::int32_t prev = placeOf(point->prev);
        const std::int32_t next = placeOf(point->next);
        const std::int32_t stackNext = placeOf(point->stackNext);
        const std::int32_t stackHead = placeOf(point->StackHead());
        if (prev == kUnplacedPoint || next == kUnplacedPoint || stackNext == kUnplacedPoint ||
            stackHead == kUnplacedPoint)
            return false;
        WalkPoint& record = records_[place];
        record.prev = prev;
        record.next = next;
        record.stackNext = stackNext;
        record.stackHead = stackHead;
        record.key = LoopKey(point);
        record.cornerKey = PatchCornerKey(point);
        record.isHook = point->IsHook();
        return true;
    }

    std::vector<ControlPoint*, SystemMemoryAllocator<ControlPoint*>> points_;
    std::vector<WalkPoint, SystemMemoryAllocator<WalkPoint>> records_;
    std::vector<std::int32_t, SystemMemoryAllocator<std::int32_t>> placeById_;
    std::unordered_map<const ControlPoint*, std::int32_t> placeByPoint_;
    // The places of the splines' points, spline after spline from splineStarts_[s].
    std::vector<std::int32_t, SystemMemoryAllocator<std::int32_t>> walkOrder_;
    std::vector<std::size_t> splineStarts_;
    std::size_t stacks_ = 0;
    std::size_t distinctPoints_ = 0;
};

// A loop the walk closed that passed every test needing nothing recorded before it: its
// opposite corners lie apart, its corners on more than one spline, and a four-sided one has no
// corner twice. Whether it becomes a patch depends on the loops recorded before it. Corners are
// places in the walk's table.
struct FoundPatchLoop {
    std::int32_t corners[4];
    std::uint32_t key[4];
    std::uint32_t walkFlags;
    bool fourSided;
};

// Room for found loops: blocks of system memory that stay where they are, filled by the thread
// that walks and read by the one that records. The size of the system memory's smallest slot.
constexpr std::size_t kFoundLoopBlockBytes = 32 * 1024;
struct FoundLoopBlock {
    // The block that the loops go on in; the next spare one while the block is spare.
    FoundLoopBlock* next;
    // Every block of the search, from the last one taken.
    FoundLoopBlock* taken;
    static constexpr std::size_t kLoops =
        (kFoundLoopBlockBytes - 2 * sizeof(FoundLoopBlock*)) / sizeof(FoundPatchLoop);
    FoundPatchLoop loops[kLoops];
};

// The blocks of one search. A block that the recording has read to its end is handed back and
// filled again, so that the search's loops pass through a few blocks whose pages are touched
// already. Safe from any thread.
class FoundLoopBlocks {
public:
    FoundLoopBlocks() = default;
    FoundLoopBlocks(const FoundLoopBlocks&) = delete;
    FoundLoopBlocks& operator=(const FoundLoopBlocks&) = delete;
    ~FoundLoopBlocks() {
        while (FoundLoopBlock* block = taken_) {
            taken_ = block->taken;
            GiveBackSystemMemory(block, sizeof(FoundLoopBlock));
        }
    }

    // An empty block; null when memory ran out.
    FoundLoopBlock* Take() {
        std::lock_guard guard(lock_);
        FoundLoopBlock* block = spare_;
        if (block) {
            spare_ = block->next;
        } else {
            block = static_cast<FoundLoopBlock*>(TakeSystemMemory(sizeof(FoundLoopBlock)));
            if (!block)
                return nullptr;
            block->taken = taken_;
            taken_ = block;
        }
        block->next = nullptr;
        return block;
    }
    void GiveBack(FoundLoopBlock* block) {
        std::lock_guard guard(lock_);
        block->next = spare_;
        spare_ = block;
    }

private:
    std::mutex lock_;
    FoundLoopBlock* spare_ = nullptr;
    FoundLoopBlock* taken_ = nullptr;
};

// The loops one walk found: `count` of them from loops[first] of `block` on, along the blocks'
// next links. Incomplete when memory ran out during the walk.
struct WalkLoops {
    FoundLoopBlock* block = nullptr;
    std::size_t first = 0;
    std::size_t count = 0;
    bool complete = true;
};

// Where one thread's walks put their loops, walk after walk.
class FoundLoopLog {
public:
    explicit FoundLoopLog(FoundLoopBlocks& blocks) : blocks_(blocks) {}

    void BeginWalk() {
        walk_ = {};
        if (!last_ || used_ == FoundLoopBlock::kLoops)
            walk_.complete = NextBlock();
        walk_.block = last_;
        walk_.first = used_;
    }
    void Append(const FoundPatchLoop& loop) {
        if (!walk_.complete)
            return;
        if (used_ == FoundLoopBlock::kLoops && !NextBlock()) {
            walk_.complete = false;
            return;
        }
        last_->loops[used_++] = loop;
        ++walk_.count;
    }
    const WalkLoops& EndWalk() const { return walk_; }

private:
    bool NextBlock() {
        FoundLoopBlock* block = blocks_.Take();
        if (!block)
            return false;
        if (last_)
            last_->next = block;
        last_ = block;
        used_ = 0;
        return true;
    }

    FoundLoopBlocks& blocks_;
    FoundLoopBlock* last_ = nullptr;
    std::size_t used_ = 0;
    WalkLoops walk_;
};

// Calls `visit` with each loop of the walk in order while it answers true. A block read to its
// end goes back to `blocks`: the walks that filled it are recorded, or were walked again.
template <class Visit>
void ReadWalkLoops(const WalkLoops& walk, FoundLoopBlocks& blocks, Visit visit) {
    FoundLoopBlock* block = walk.block;
    std::size_t at = walk.first;
    for (std::size_t n = 0; n < walk.count; ++n) {
        if (at == FoundLoopBlock::kLoops) {
            FoundLoopBlock* following = block->next;
            blocks.GiveBack(block);
            block = following;
            at = 0;
        }
        if (!visit(block->loops[at++]))
            return;
    }
}

// The walk from the points of one spline, up to `kMaximumDepth` edges, listing the loops it
// closes in the order it closes them. It reads the network and writes nothing else, so
// several splines may be walked at once. Each depth is a step of its own, so that what a
// depth cannot do is left out of it.
template <int kMaximumDepth> class PatchLoopWalk {
public:
    PatchLoopWalk(const WalkNetwork& network, FoundLoopLog& found)
        : network_(network), points_(network.Records()), found_(found) {}

    void FromSpline(std::size_t spline) {
        for (const std::int32_t* point = network_.SplineBegin(spline);
             point != network_.SplineEnd(spline); ++point) {
            const std::int32_t empty[4] = {kNoWalkPlace, kNoWalkPlace, kNoWalkPlace, kNoWalkPlace};
            Step<0>(empty, *point, points_[*point].isHook ? kWalkStartedAtHook : 0);
        }
    }

private:
    bool MayEnter(std::int32_t point, std::uint32_t walkFlags) const {
        return (walkFlags & kWalkStartedAtHook) || !points_[point].isHook;
    }

    // True when `b` lies on the stack of `a` and is not `a` itself. A stack's links run both
    // ways along one chain, so its members are the points with its head.
    bool IsStackedWith(std::int32_t a, std::int32_t b) const {
        return a != b && points_[a].stackHead == points_[b].stackHead;
    }

    // Opposite corners on one stack. The same point twice counts too: two splines between the
    // same two points are otherwise walked twice round as a loop that encloses nothing.
    bool IsDegenerateLoop(const std::int32_t corners[4]) const {
        return points_[corners[0]].stackHead == points_[corners[2]].stackHead ||
               points_[corners[1]].stackHead == points_[corners[3]].stackHead;
    }

    // One step: `path` holds the corners chosen so far (the newest last) and `reached` the
    // point the last of kDepth edges arrived at.
    template <int kDepth>
    void Step(const std::int32_t path[4], std::int32_t reached, std::uint32_t walkFlags) {
        if (CloseIfLoop<kDepth>(path, reached, walkFlags))
            return;
        if constexpr (kDepth == 0) {
            const std::int32_t start[4] = {kNoWalkPlace, kNoWalkPlace, kNoWalkPlace, reached};
            const WalkPoint& at = points_[reached];
            if (at.prev != kNoWalkPlace && MayEnter(at.prev, walkFlags))
                Step<1>(start, at.prev, walkFlags);
            if (at.next != kNoWalkPlace && MayEnter(at.next, walkFlags))
                Step<1>(start, at.next, walkFlags | kPatchEdgeAlongNext);
        } else if constexpr (kDepth < kMaximumDepth) {
            const std::uint32_t alongNext = kPatchEdgeAlongNext << kDepth;
            for (std::int32_t member = points_[reached].stackHead; member != kNoWalkPlace;
                 member = points_[member].stackNext) {
                const WalkPoint& at = points_[member];
                if (at.isHook && !(walkFlags & kWalkStartedAtHook))
                    continue;
                const std::int32_t shifted[4] = {path[1], path[2], path[3], member};
                if (at.prev != kNoWalkPlace && at.prev != path[3])
                    Edge<kDepth + 1>(shifted, at.prev, walkFlags);
                if (at.next != kNoWalkPlace && at.next != path[3])
                    Edge<kDepth + 1>(shifted, at.next, walkFlags | alongNext);
            }
        }
    }

    // The edge that arrives at `reached` as the kDepth-th. The last edge only closes loops:
    // the point it reaches is looked at only for that.
    template <int kDepth>
    void Edge(const std::int32_t path[4], std::int32_t reached, std::uint32_t walkFlags) {
        if constexpr (kDepth == kMaximumDepth)
            CloseIfLoop<kDepth>(path, reached, walkFlags);
        else if (MayEnter(reached, walkFlags))
            Step<kDepth>(path, reached, walkFlags);
    }

    // Lists the loop when `reached` closes one, and answers whether it did: back on a point of
    // the first corner's stack after three edges, or of the start's after four.
    template <int kDepth>
    bool CloseIfLoop(const std::int32_t path[4], std::int32_t reached, std::uint32_t walkFlags) {
        if constexpr (kDepth == 3) {
            if (!IsStackedWith(path[1], reached) || !MayEnter(reached, walkFlags))
                return false;
            CloseThreeSided(path, reached, walkFlags);
            return true;
        } else if constexpr (kDepth == 4) {
            if (!IsStackedWith(path[0], reached) || !MayEnter(reached, walkFlags))
                return false;
            CloseFourSided(path, walkFlags);
            return true;
        } else {
            return false;
        }
    }

    void CloseThreeSided(const std::int32_t path[4], std::int32_t closing,
                         std::uint32_t walkFlags) {
        FoundPatchLoop loop{{path[1], path[2], path[3], closing}, {}, walkFlags, false};
        if (IsDegenerateLoop(loop.corners) || IsSingleSpline(loop.corners, 3))
            return;
        MakeLoopKey(KeysOf(loop.corners).data(), loop.key);
        found_.Append(loop);
    }

    void CloseFourSided(const std::int32_t path[4], std::uint32_t walkFlags) {
        FoundPatchLoop loop{{path[0], path[1], path[2], path[3]}, {}, walkFlags, true};
        if (IsDegenerateLoop(loop.corners))
            return;
        // A fourth corner on the start's point makes the loop a triangle.
        if (!MakeLoopKey(KeysOf(loop.corners).data(), loop.key) && !IsSingleSpline(loop.corners, 4))
            found_.Append(loop);
    }

    std::array<std::uint32_t, 4> KeysOf(const std::int32_t corners[4]) const {
        return {points_[corners[0]].key, points_[corners[1]].key, points_[corners[2]].key,
                points_[corners[3]].key};
    }

    // All of the first `count` corners lie on one spline.
    bool IsSingleSpline(const std::int32_t corners[4], int count) const {
        const std::int32_t first = points_[corners[0]].spline;
        for (int k = 1; k < count; ++k) {
            if (points_[corners[k]].spline != first)
                return false;
        }
        return true;
    }

    const WalkNetwork& network_;
    const WalkPoint* points_;
    FoundLoopLog& found_;
};

// One rebuild of a model's patch list. The new list is kept here until both passes are done.
class PatchSearch {
public:
    PatchSearch(FigureCache& model, int workers)
        : splines_(SplinesOf(model)), network_(splines_, workers) {
        // A network of quadrangles has about one patch per stack; three-sided ones are few,
        // and their table grows as they come. Room for more would spread the lookups of the
        // recording, which follow each other from patch to neighbouring patch, over more
        // memory than stays near the processor.
        recorded_.Reserve(0, network_.Stacks());
    }
    ~PatchSearch() { FreePatchBlocks(head_); }
    PatchSearch(const PatchSearch&) = delete;
    PatchSearch& operator=(const PatchSearch&) = delete;

    // Both passes: three-sided loops, then four-sided ones, each walking the splines in list
    // order. The walks of all splines in both passes run on up to `workers` threads; one of
    // them records the loops of each walk, in that order, once the walk is done, so the
    // patches come out as one thread would find them. False when memory ran out.
    bool SearchPatches(int workers) {
        const std::size_t walks = 2 * splines_.size();
        std::vector<WalkLoops> found(walks);
        std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[walks]);
        for (std::size_t i = 0; i < walks; ++i)
            done[i].store(false, std::memory_order_relaxed);
        std::atomic<std::size_t> nextWalk{0};
        std::atomic<bool> stop{false};
        FoundLoopBlocks blocks;
        auto walk = [&](std::size_t i, FoundLoopLog& log) {
            log.BeginWalk();
            if (i < splines_.size())
                PatchLoopWalk<3>(network_, log).FromSpline(i);
            else
                PatchLoopWalk<4>(network_, log).FromSpline(i - splines_.size());
            return log.EndWalk();
        };
        // Walks before this one are recorded.
        std::atomic<std::size_t> recorded{0};
        // The calling thread records: the patches it adds are then at hand for the steps
        // that follow the search on it.
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> recording{false};
        // Takes the next walk nobody has taken; false when none is left. A walking thread
        // (`waits`) takes none while the next is too far ahead of the recording: a walk it
        // held meanwhile might be the one the recording waits for.
        auto walkOne = [&](FoundLoopLog& log, bool waits) {
            while (waits && recording.load(std::memory_order_relaxed) &&
                   nextWalk.load(std::memory_order_relaxed) >=
                       recorded.load(std::memory_order_acquire) + kMostWalksAhead &&
                   !stop.load(std::memory_order_relaxed))
                std::this_thread::yield();
            const std::size_t i = nextWalk.fetch_add(1, std::memory_order_relaxed);
            if (i >= walks)
                return false;
            if (!stop.load(std::memory_order_relaxed))
                found[i] = walk(i, log);
            done[i].store(true, std::memory_order_release);
            return true;
        };
        auto recordAll = [&](FoundLoopLog& log) {
            for (std::size_t i = 0; i < walks && !failed_; ++i) {
                // Walks on while the walk to be recorded next is still under way elsewhere.
                while (!done[i].load(std::memory_order_acquire) && walkOne(log, false)) {
                }
                if (done[i].load(std::memory_order_acquire)) {
                    Record(found[i], blocks);
                } else {
                    // Nothing is left to take and the thread on this walk is not done: the walk
                    // only reads, so it is walked again here rather than waited for on a thread
                    // that a busy machine may have set aside.
                    Record(walk(i, log), blocks);
                }
                recorded.store(i + 1, std::memory_order_release);
            }
            stop.store(true, std::memory_order_relaxed);
        };

        // The calling thread's first task records; every other task walks.
        ForEachTask(PatchSearchThreads(workers, network_.DistinctPoints()), [&](int) {
            FoundLoopLog log(blocks);
            if (std::this_thread::get_id() == caller &&
                !recording.exchange(true, std::memory_order_relaxed)) {
                recordAll(log);
                return;
            }
            while (walkOne(log, true)) {
            }
        });
        // The other threads took every task, and every walk with them.
        if (!recording.load(std::memory_order_relaxed)) {
            FoundLoopLog log(blocks);
            recordAll(log);
        }
        return !failed_;
    }

    // Hands the new list to `list`, whose own records the caller has taken aside.
    void MoveInto(PatchList& list) {
        list.head = head_;
        list.count = count_;
        head_ = nullptr;
        if (count_ != 0)
            TrimLastBlock(list.head, list.count);
    }

private:
    static std::vector<ListNode*> SplinesOf(const FigureCache& model) {
        std::vector<ListNode*> splines;
        for (ListNode* node = model.splines; node; node = node->next)
            splines.push_back(node);
        return splines;
    }

    void Record(const WalkLoops& walk, FoundLoopBlocks& blocks) {
        if (!walk.complete) {
            failed_ = true;
            return;
        }
        // A few loops are looked up before any of them is recorded: the lookups do not wait
        // for each other, so their fetches from memory overlap. A loop that matched nothing is
        // looked up again in its turn, since the loops recorded before it may match it.
        FoundPatchLoop batch[kLoopsLookedUpTogether];
        bool matched[kLoopsLookedUpTogether];
        std::size_t size = 0;
        auto recordBatch = [&] {
            for (std::size_t j = 0; j < size; ++j)
                matched[j] = IsDuplicatePatch(batch[j].key);
            for (std::size_t j = 0; j < size && !failed_; ++j) {
                if (!matched[j])
                    RecordUnlessFound(batch[j]);
            }
            size = 0;
        };
        ReadWalkLoops(walk, blocks, [&](const FoundPatchLoop& loop) {
            batch[size++] = loop;
            if (size == kLoopsLookedUpTogether)
                recordBatch();
            return !failed_;
        });
        if (!failed_)
            recordBatch();
    }

    void RecordUnlessFound(const FoundPatchLoop& loop) {
        if (IsDuplicatePatch(loop.key) || (loop.fourSided && IsSplitByTriangle(loop.key)))
            return;
        AddPatch(loop);
    }

    // A loop of four with a segment across it, such as a pole and three points of the ring
    // round it, is two triangles already found. The duplicate test sees the half on the corner
    // with the smallest key; the half across the other diagonal is looked for here, so the
    // answer does not depend on which corner happens to have the smallest key.
    bool IsSplitByTriangle(const std::uint32_t key[4]) const {
        return recorded_.HasThreeSided(key[1], key[2], key[3]);
    }

    // The same loop is recorded already, walked either way.
    bool IsDuplicatePatch(const std::uint32_t key[4]) const {
        return recorded_.FindFirst(key) >= 0;
    }

    void AddPatch(const FoundPatchLoop& loop) {
        Patch* patch = AppendPatchSlot(head_, last_, count_);
        if (!patch) {
            failed_ = true;
            return;
        }
        const WalkPoint* points = network_.Records();
        ControlPoint* c[4];
        std::uint32_t keys[4];
        std::uint32_t cornerKeys[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = network_.PointAt(loop.corners[k]);
            keys[k] = points[loop.corners[k]].key;
            cornerKeys[k] = points[loop.corners[k]].cornerKey;
        }
        const std::uint32_t walkFlags = loop.walkFlags;
        for (int k = 0; k < 4; ++k)
            patch->corners[k] = c[k];
        // A point hosts a hook after it when the next member of its stack is one.
        auto hostsHookAfter = [&](std::int32_t point) {
            return point != kNoWalkPlace && points[point].stackNext != kNoWalkPlace &&
                   points[points[point].stackNext].isHook;
        };
        for (int e = 0; e < 4; ++e) {
            const std::int32_t corner = loop.corners[e];
            if (hostsHookAfter((walkFlags & (kPatchEdgeAlongNext << e)) ? corner
                                                                        : points[corner].prev))
                patch->flags |= kPatchHookEdge << e;
        }
        const bool fourSided = loop.fourSided;
        if (c[0]->IsHook()) {
            if (fourSided)
                patch->flags |= kPatchHookQuadCorner;
            if (c[3]->IsHook() && c[3] != c[0]->stackPrev)
                patch->flags |= kPatchHookCorner << 3;
            else
                patch->flags |= kPatchHookCorner;
            ControlPoint* owner = c[1]->positionOwner;
            if ((c[0]->next && c[0]->next->positionOwner == owner) ||
                (c[0]->prev && c[0]->prev->positionOwner == owner))
                patch->flags |= kPatchComputedEdge << 3;
            else
                patch->flags |= kPatchComputedEdge;
        }
        NormalizePatchCorners(*patch, keys, cornerKeys, walkFlags);
        recorded_.Add(patch->keys, count_);
        ++count_;
    }

    std::vector<ListNode*> splines_;
    WalkNetwork network_;
    LoopMatchIndex recorded_;
    PatchBlock* head_ = nullptr;
    PatchBlock* last_ = nullptr;
    std::int32_t count_ = 0;
    bool failed_ = false;
};

bool HasWholeSurfaceDisplacement(const FigureCache& model) {
    for (Reflect* map = model.projectionMaps; map; map = map->nextProjectionMap) {
        if (map->mapType == kMapDisplacement)
            return true;
    }
    return false;
}

} // namespace

int FigureCache::FindPatches(int workers) {
    if (!(modelFlags & kModelPatchesStale))
        return 1;
    DetachSurfacesFromPatches();
    WaitCursor waitCursor;
    ModelStatusText status(kStringFindingPatches, *this);
    PatchList previous;
    // The search and its indexes end before the alignment starts: the tables the alignment
    // builds then take the memory they leave, already touched, rather than fresh pages.
    {
        PatchSearch search(*this, workers);
        if (!search.SearchPatches(workers)) {
            // The previous patches stay, still stale, so that a later search can take their
            // orientation over.
            ShowMessage(kOutOfMemory, kMessageInformation);
            return 0;
        }
        // The figures' ray-trace hierarchies name the patches that go; the next final render
        // builds them again.
        for (Figure* figure : FigureInstances())
            figure->ReleaseRayObjects();
        previous.head = patches.head;
        previous.count = patches.count;
        patches.head = nullptr;
        patches.count = 0;
        search.MoveInto(patches);
    }
    AlignNormals(*this, previous);
    modelFlags &= ~kModelPatchesStale;
    AttachSurfacesToPatches(true);
    modelFlags |= kModelPatchesRebuilt;
    AssignGroupAttributes();
    if (HasWholeSurfaceDisplacement(*this))
        ForEachPatch(patches.head, patches.count,
                     [](Patch& patch) { patch.flags |= kPatchDisplaced; });
    return 1;
}

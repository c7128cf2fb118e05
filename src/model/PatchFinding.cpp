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
#include <atomic>
#include <memory>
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

// The key a loop's corner is compared by: a hook's own identifier, else its stack head's.
std::uint32_t LoopKey(ControlPoint* point) {
    return point->IsHook() ? point->cpid : point->StackHead()->cpid;
}

// True when `b` is reached from `a` along its stack links either way; `a` itself is not.
bool IsStackedWith(const ControlPoint* a, const ControlPoint* b) {
    if (!a)
        return false;
    for (const ControlPoint* member = a->stackPrev; member; member = member->stackPrev) {
        if (member == b)
            return true;
    }
    for (const ControlPoint* member = a->stackNext; member; member = member->stackNext) {
        if (member == b)
            return true;
    }
    return false;
}

// Opposite corners on one point. The same point twice counts too: two splines between the
// same two points are otherwise walked twice round as a loop that encloses nothing.
bool IsDegenerateLoop(ControlPoint* w, ControlPoint* x, ControlPoint* y, ControlPoint* z) {
    return w == y || x == z || IsStackedWith(w, y) || IsStackedWith(x, z);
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

// The loop's keys turned so that the smallest comes first; a three-sided loop (fourth key
// equal to the first) turns its first three and repeats the new first as the fourth, and
// answers 1.
int MakeLoopKey(ControlPoint* const corners[4], std::uint32_t key[4]) {
    std::uint32_t keys[4];
    for (int k = 0; k < 4; ++k)
        keys[k] = LoopKey(corners[k]);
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
// walk, turned with the corners; a four-sided patch turns its hook bits with them too.
void NormalizePatchCorners(Patch& patch, std::uint32_t walkFlags) {
    std::uint32_t keys[4];
    for (int k = 0; k < 4; ++k)
        keys[k] = LoopKey(patch.corners[k]);
    const int first = SmallestKeyPosition(keys);
    ControlPoint* corners[4] = {patch.corners[0], patch.corners[1], patch.corners[2],
                                patch.corners[3]};
    const std::uint32_t flags = patch.flags;
    if (keys[3] == keys[0]) {
        patch.flags &= ~kPatchEdgeDirectionBits;
        for (int j = 0; j < 3; ++j) {
            int old = (j + first) % 3;
            patch.corners[j] = corners[old];
            if (walkFlags & (kPatchEdgeAlongNext << old))
                patch.flags |= kPatchEdgeAlongNext << j;
        }
        patch.corners[3] = patch.corners[0];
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
        if (walkFlags & (kPatchEdgeAlongNext << old))
            turned |= kPatchEdgeAlongNext << j;
        for (std::uint32_t group : kGroups) {
            if (flags & (group << old))
                turned |= group << j;
        }
    }
    patch.flags = turned;
}

bool HostsHookAfter(const ControlPoint* point) {
    return point && point->stackNext && point->stackNext->IsHook();
}

bool WalkMayEnter(const ControlPoint* point, std::uint32_t walkFlags) {
    return (walkFlags & kWalkStartedAtHook) || !point->IsHook();
}

// The spline of each point: the first spline of the list that holds it, null for a point that
// none holds. While the points' identifiers are distinct and no larger than a few times their
// number, as in every model this program saves, a point's slot is found by its identifier and
// tells the point it belongs to; a damaged file's repeated or far-flung identifiers send the
// points to a hash table.
class PointSplineIndex {
public:
    explicit PointSplineIndex(const std::vector<ListNode*>& splines) {
        std::size_t points = 0;
        std::uint32_t greatest = 0;
        for (ListNode* node : splines) {
            ForEachSplinePoint(node->item, [&](ControlPoint* point) {
                ++points;
                greatest = std::max(greatest, point->cpid);
            });
        }
        listedPoints_ = points;
        if (greatest < points * kMostSlotsPerPoint + kLeastSlots &&
            FillByIdentifier(splines, greatest))
            return;
        decltype(byIdentifier_)().swap(byIdentifier_);
        byPoint_.reserve(points);
        for (ListNode* node : splines)
            ForEachSplinePoint(node->item,
                               [&](ControlPoint* point) { byPoint_.try_emplace(point, node); });
        distinctPoints_ = byPoint_.size();
    }

    ListNode* SplineOf(const ControlPoint* point) const {
        if (byIdentifier_.empty()) {
            auto found = byPoint_.find(point);
            return found != byPoint_.end() ? found->second : nullptr;
        }
        if (point->cpid >= byIdentifier_.size())
            return nullptr;
        const Slot& slot = byIdentifier_[point->cpid];
        return slot.point == point ? slot.spline : nullptr;
    }

    // The points the splines list, a point on two splines counted twice.
    std::size_t ListedPoints() const { return listedPoints_; }
    // The points the splines hold.
    std::size_t DistinctPoints() const { return distinctPoints_; }

private:
    static constexpr std::size_t kMostSlotsPerPoint = 4;
    static constexpr std::size_t kLeastSlots = 1024;

    // False when two points share an identifier.
    bool FillByIdentifier(const std::vector<ListNode*>& splines, std::uint32_t greatest) {
        byIdentifier_.resize(std::size_t{greatest} + 1);
        bool distinct = true;
        for (ListNode* node : splines) {
            ForEachSplinePoint(node->item, [&](ControlPoint* point) {
                Slot& slot = byIdentifier_[point->cpid];
                if (!slot.point) {
                    slot = {point, node};
                    ++distinctPoints_;
                } else if (slot.point != point) {
                    distinct = false;
                }
            });
            if (!distinct)
                return false;
        }
        return true;
    }

    struct Slot {
        const ControlPoint* point = nullptr;
        ListNode* spline = nullptr;
    };
    std::vector<Slot, SystemMemoryAllocator<Slot>> byIdentifier_;
    std::unordered_map<const ControlPoint*, ListNode*> byPoint_;
    std::size_t listedPoints_ = 0;
    std::size_t distinctPoints_ = 0;
};

// A loop the walk closed that passed every test needing nothing recorded before it: its
// opposite corners lie apart, its corners on more than one spline, and a four-sided one has no
// corner twice. Whether it becomes a patch depends on the loops recorded before it.
struct FoundPatchLoop {
    ControlPoint* corners[4];
    std::uint32_t key[4];
    std::uint32_t walkFlags;
    bool fourSided;
};

// The walk from the points of one spline, up to `maximumDepth` edges, listing the loops it
// closes in the order it closes them. It reads the network and writes nothing else, so
// several splines may be walked at once.
class PatchLoopWalk {
public:
    PatchLoopWalk(const PointSplineIndex& splineOf, int maximumDepth,
                  std::vector<FoundPatchLoop>& found)
        : splineOf_(splineOf), maximumDepth_(maximumDepth), found_(found) {}

    void FromSpline(ControlPoint* first) {
        ForEachSplinePoint(first, [&](ControlPoint* point) {
            ControlPoint* empty[4] = {};
            Step(empty, point, 0, point->IsHook() ? kWalkStartedAtHook : 0);
        });
    }

private:
    // One step: `path` holds the corners chosen so far (the newest last), `reached` the point
    // the last edge arrived at and `depth` the number of edges walked.
    void Step(ControlPoint* const path[4], ControlPoint* reached, int depth,
              std::uint32_t walkFlags) {
        if (CloseIfLoop(path, reached, depth, walkFlags) || depth == maximumDepth_)
            return;
        if (depth == 0) {
            ControlPoint* start[4] = {nullptr, nullptr, nullptr, reached};
            if (reached->prev && WalkMayEnter(reached->prev, walkFlags))
                Step(start, reached->prev, 1, walkFlags);
            if (reached->next && WalkMayEnter(reached->next, walkFlags))
                Step(start, reached->next, 1, walkFlags | kPatchEdgeAlongNext);
            return;
        }
        const std::uint32_t alongNext = kPatchEdgeAlongNext << depth;
        // The last edge only closes loops: its steps are taken here rather than called.
        const bool lastEdge = depth + 1 == maximumDepth_;
        for (ControlPoint* member = reached->StackHead(); member; member = member->stackNext) {
            if (member->IsHook() && !(walkFlags & kWalkStartedAtHook))
                continue;
            ControlPoint* shifted[4] = {path[1], path[2], path[3], member};
            ControlPoint* previous = member->prev;
            if (previous && previous != path[3]) {
                if (lastEdge)
                    CloseIfLoop(shifted, previous, depth + 1, walkFlags);
                else if (WalkMayEnter(previous, walkFlags))
                    Step(shifted, previous, depth + 1, walkFlags);
            }
            ControlPoint* next = member->next;
            if (next && next != path[3]) {
                if (lastEdge)
                    CloseIfLoop(shifted, next, depth + 1, walkFlags | alongNext);
                else if (WalkMayEnter(next, walkFlags))
                    Step(shifted, next, depth + 1, walkFlags | alongNext);
            }
        }
    }

    // Lists the loop when `reached` closes one, and answers whether it did: back on a point of
    // the start's stack after four edges, or of the first corner's after three. The stack tells
    // that by its links alone, so a point reached by the last edge is read only when it closes
    // a loop.
    bool CloseIfLoop(ControlPoint* const path[4], ControlPoint* reached, int depth,
                     std::uint32_t walkFlags) {
        if (!((depth == 3 && IsStackedWith(path[1], reached)) || IsStackedWith(path[0], reached)) ||
            !WalkMayEnter(reached, walkFlags))
            return false;
        if (depth == 3)
            CloseThreeSided(path, reached, walkFlags);
        else
            CloseFourSided(path, walkFlags);
        return true;
    }

    void CloseThreeSided(ControlPoint* const path[4], ControlPoint* closing,
                         std::uint32_t walkFlags) {
        FoundPatchLoop loop{{path[1], path[2], path[3], closing}, {}, walkFlags, false};
        if (IsDegenerateLoop(loop.corners[0], loop.corners[1], loop.corners[2], loop.corners[3]))
            return;
        MakeLoopKey(loop.corners, loop.key);
        if (!IsSingleSpline(loop.corners, 3))
            found_.push_back(loop);
    }

    void CloseFourSided(ControlPoint* const path[4], std::uint32_t walkFlags) {
        FoundPatchLoop loop{{path[0], path[1], path[2], path[3]}, {}, walkFlags, true};
        if (IsDegenerateLoop(loop.corners[0], loop.corners[1], loop.corners[2], loop.corners[3]))
            return;
        // A fourth corner on the start's point makes the loop a triangle.
        if (!MakeLoopKey(loop.corners, loop.key) && !IsSingleSpline(loop.corners, 4))
            found_.push_back(loop);
    }

    // All of the first `count` corners lie on one spline.
    bool IsSingleSpline(ControlPoint* const corners[4], int count) const {
        ListNode* first = splineOf_.SplineOf(corners[0]);
        for (int k = 1; k < count; ++k) {
            if (splineOf_.SplineOf(corners[k]) != first)
                return false;
        }
        return true;
    }

    const PointSplineIndex& splineOf_;
    const int maximumDepth_;
    std::vector<FoundPatchLoop>& found_;
};

// One rebuild of a model's patch list. The new list is kept here until both passes are done.
class PatchSearch {
public:
    explicit PatchSearch(FigureCache& model) : splines_(SplinesOf(model)), splineOf_(splines_) {
        // A network of quadrangles has about one patch per point; three-sided ones are few,
        // and their table grows as they come.
        recorded_.Reserve(0, splineOf_.ListedPoints());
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
        std::vector<std::vector<FoundPatchLoop>> found(walks);
        std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[walks]);
        for (std::size_t i = 0; i < walks; ++i)
            done[i].store(false, std::memory_order_relaxed);
        std::atomic<std::size_t> nextWalk{0};
        std::atomic<bool> stop{false};
        auto walk = [&](std::size_t i, std::vector<FoundPatchLoop>& loops) {
            const int maximumDepth = i < splines_.size() ? 3 : 4;
            PatchLoopWalk(splineOf_, maximumDepth, loops)
                .FromSpline(splines_[i % splines_.size()]->item);
        };
        // Takes the next walk nobody has taken; false when none is left. The walk fills the
        // thread's `scratch`, whose room stays from walk to walk, and its list is kept at its
        // size: a list grown loop by loop passed through fresh memory of every size on the
        // way, for every walk.
        auto walkOne = [&](std::vector<FoundPatchLoop>& scratch) {
            const std::size_t i = nextWalk.fetch_add(1, std::memory_order_relaxed);
            if (i >= walks)
                return false;
            if (!stop.load(std::memory_order_relaxed)) {
                // Filled apart and copied in whole: the lists of neighbouring walks share
                // cache lines, which every addition would pass between the threads.
                scratch.clear();
                walk(i, scratch);
                found[i].assign(scratch.begin(), scratch.end());
            }
            done[i].store(true, std::memory_order_release);
            return true;
        };

        // Recording takes one task; walking takes the others. A small model's whole walk costs
        // less than handing it out.
        const int walkers = static_cast<int>(std::min<std::size_t>(
            static_cast<std::size_t>(std::clamp(workers, 1, kMostWalkThreads)) - 1,
            splineOf_.DistinctPoints() / kPointsPerWalkThread));
        ForEachTask(walkers + 1, [&](int task) {
            std::vector<FoundPatchLoop> scratch;
            if (task != 0) {
                while (walkOne(scratch)) {
                }
                return;
            }
            for (std::size_t i = 0; i < walks && !failed_; ++i) {
                // Walks on while the walk to be recorded next is still under way elsewhere.
                while (!done[i].load(std::memory_order_acquire) && walkOne(scratch)) {
                }
                if (done[i].load(std::memory_order_acquire)) {
                    Record(found[i]);
                    std::vector<FoundPatchLoop>().swap(found[i]);
                } else {
                    // Nothing is left to take and the thread on this walk is not done: the walk
                    // only reads, so it is walked again here rather than waited for on a thread
                    // that a busy machine may have set aside.
                    scratch.clear();
                    walk(i, scratch);
                    Record(scratch);
                }
            }
            stop.store(true, std::memory_order_relaxed);
        });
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

    void Record(const std::vector<FoundPatchLoop>& loops) {
        for (const FoundPatchLoop& loop : loops) {
            if (failed_)
                return;
            if (IsDuplicatePatch(loop.key) || (loop.fourSided && IsSplitByTriangle(loop.key)))
                continue;
            AddPatch(loop.walkFlags, loop.corners, loop.fourSided);
        }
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

    void AddPatch(std::uint32_t walkFlags, ControlPoint* const c[4], bool fourSided) {
        Patch* patch = AppendPatchSlot(head_, last_, count_);
        if (!patch) {
            failed_ = true;
            return;
        }
        for (int k = 0; k < 4; ++k)
            patch->corners[k] = c[k];
        for (int e = 0; e < 4; ++e) {
            bool hooked = (walkFlags & (kPatchEdgeAlongNext << e)) ? HostsHookAfter(c[e])
                                                                   : HostsHookAfter(c[e]->prev);
            if (hooked)
                patch->flags |= kPatchHookEdge << e;
        }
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
        NormalizePatchCorners(*patch, walkFlags);
        RecordFoundOrderKeys(*patch);
        recorded_.Add(patch->keys, count_);
        ++count_;
    }

    std::vector<ListNode*> splines_;
    PointSplineIndex splineOf_;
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
        PatchSearch search(*this);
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

// Patch finding: every closed loop of three or four spline segments of a model's network
// becomes a patch. The search walks from every point up to four segments along the splines,
// crossing over to the other points of each stack it reaches, and records each loop once.
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/FoundLoopStore.h"
#include "model/ModelStatusText.h"
#include "model/NormalAlignment.h"
#include "model/PatchKeyIndex.h"
#include "model/PatchLoopKeys.h"
#include "model/PatchLoopWalk.h"
#include "model/PatchWalkNetwork.h"

#include "foundation/StringMessages.h"
#include "foundation/WorkerThreads.h"
#include "images/Reflect.h"
#include "images/Surface.h"
#include "platform/WaitCursor.h"
#include "platform/ids/ModelStringIds.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr const char* kOutOfMemory = "Not enough memory availble to complete task.";

// The most walks that a walking thread starts ahead of the recording: walks done far ahead
// hasten nothing, the recording bounds the search, and their loops would wait in memory
// touched for them alone.
constexpr std::size_t kMostWalksAhead = 16;
// The loops whose lookups the recording makes together.
constexpr std::size_t kLoopsLookedUpTogether = 16;

// Puts the corner with the smallest key first and gives the patch the direction bits of the
// walk, turned with the corners; a four-sided patch turns its hook bits with them too. `keys`
// are the corners' PatchLoopKey and `cornerKeys` their PatchCornerKey, which become the patch's
// recorded keys in the new order: a new patch is not reversed.
void NormalizePatchCorners(Patch& patch, const std::uint32_t keys[4],
                           const std::uint32_t cornerKeys[4], std::uint32_t walkFlags) {
    const int first = SmallestLoopKeyPosition(keys);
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
        std::vector<FoundWalkLoops> found(walks);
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

    void Record(const FoundWalkLoops& walk, FoundLoopBlocks& blocks) {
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
        const PatchWalkPoint* points = network_.Records();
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
    PatchWalkNetwork network_;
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

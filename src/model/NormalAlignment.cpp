// Normal alignment: the patches of a new list inherit the orientation of the patches they
// replace; each remaining piece of surface takes the orientation of a seed patch that faces away
// from the model's centre, spread over shared edges; then the reversed patches are turned.
#include "model/NormalAlignment.h"

#include "foundation/Interrupts.h"
#include "foundation/SystemMemory.h"
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/ModelStatusText.h"
#include "model/PatchKeyIndex.h"
#include "platform/ids/ModelStringIds.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace {

std::vector<Patch*> PatchesInOrder(PatchBlock* head, std::int32_t count) {
    std::vector<Patch*> patches;
    patches.reserve(static_cast<std::size_t>(count));
    ForEachPatch(head, count, [&](Patch& patch) { patches.push_back(&patch); });
    return patches;
}

// The patches that hold each edge, an edge being two keys next to each other in a patch's
// recorded keys (the fourth next to the first), in either order. The holders of the edges that
// hash alike stand together in one block, found by the hash alone: no table of lists, nothing
// allocated per edge. Edges whose smaller keys are close numbers share a group of four blocks,
// so that neighbouring patches, which the spreading takes one after another, find their edges
// in a few cache lines; the group is a hash of the key, so that no numbering of the points
// crowds the blocks.
class EdgeIndex {
public:
    explicit EdgeIndex(const std::vector<Patch*>& patches) {
        const std::size_t holdings = patches.size() * 4;
        // Between one and two buckets for every edge on a network of quadrangles, where every
        // edge but those on a border is held twice.
        bucketBits_ = std::max(static_cast<int>(std::bit_width(holdings / 2)), kLeastBucketBits);
        firstHolder_.assign((std::size_t{1} << bucketBits_) + 1, 0);
        for (const Patch* patch : patches) {
            for (int e = 0; e < 4; ++e)
                ++firstHolder_[Bucket(EdgeOf(*patch, e)) + 1];
        }
        for (std::size_t b = 1; b < firstHolder_.size(); ++b)
            firstHolder_[b] += firstHolder_[b - 1];
        holders_.resize(holdings);
        std::vector<std::int32_t, SystemMemoryAllocator<std::int32_t>> filled(
            firstHolder_.begin(), firstHolder_.end() - 1);
        for (std::size_t i = 0; i < patches.size(); ++i) {
            for (int e = 0; e < 4; ++e) {
                const std::uint64_t edge = EdgeOf(*patches[i], e);
                holders_[filled[Bucket(edge)]++] = {edge, static_cast<std::int32_t>(i)};
            }
        }
    }

    // Calls `visit` with the index of every patch that holds the edge, possibly more than once,
    // in no particular order.
    template <class Visit> void ForEachHolder(std::uint32_t a, std::uint32_t b, Visit visit) const {
        const std::uint64_t edge = EdgeKey(a, b);
        const std::size_t bucket = Bucket(edge);
        const std::int32_t end = firstHolder_[bucket + 1];
        for (std::int32_t h = firstHolder_[bucket]; h < end; ++h) {
            if (holders_[h].edge == edge)
                visit(holders_[h].patch);
        }
    }

private:
    static std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    }
    static std::uint64_t EdgeOf(const Patch& patch, int e) {
        return EdgeKey(patch.keys[e], patch.keys[(e + 1) % 4]);
    }
    std::size_t Bucket(std::uint64_t edge) const {
        const auto smaller = static_cast<std::uint32_t>(edge >> 32);
        const auto larger = static_cast<std::uint32_t>(edge);
        const std::uint64_t group =
            (std::uint64_t{smaller >> 2} * 0x9E3779B97F4A7C15ull) >> (64 - bucketBits_ + 2);
        return static_cast<std::size_t>((group << 2) | ((smaller ^ larger) & 3));
    }

    struct Holder {
        std::uint64_t edge;
        std::int32_t patch;
    };
    // Groups of four blocks, and at least two groups.
    static constexpr int kLeastBucketBits = 3;
    int bucketBits_ = kLeastBucketBits;
    // Holders of the edges of bucket b are holders_[firstHolder_[b] .. firstHolder_[b + 1]).
    std::vector<std::int32_t, SystemMemoryAllocator<std::int32_t>> firstHolder_;
    std::vector<Holder, SystemMemoryAllocator<Holder>> holders_;
};

// The keys of a new patch's corners now. Nothing changes its corners or the stacks between
// the search recording its keys and the reversals at the end of the alignment, so they are
// the keys it recorded, and the corner points need not be visited again.
const std::uint32_t* CurrentKeys(const Patch& patch) {
    return patch.keys;
}

// Orients the patches of one new list.
class Alignment {
public:
    explicit Alignment(FigureCache& model)
        : patches_(PatchesInOrder(model.patches.head, model.patches.count)), edges_(patches_) {}

    // A new patch that is the same loop as a previous one faces the same way as that one.
    void InheritFrom(PatchList& previous) {
        std::vector<Patch*> oldPatches = PatchesInOrder(previous.head, previous.count);
        const auto threeSided = static_cast<std::size_t>(
            std::count_if(oldPatches.begin(), oldPatches.end(),
                          [](const Patch* patch) { return IsThreeSidedKey(patch->keys); }));
        LoopMatchIndex old;
        old.Reserve(threeSided, oldPatches.size() - threeSided);
        for (std::size_t i = 0; i < oldPatches.size(); ++i)
            old.Add(oldPatches[i]->keys, static_cast<std::int32_t>(i));
        for (Patch* patch : patches_) {
            const std::uint32_t* keys = CurrentKeys(*patch);
            std::int32_t match = old.FindFirst(keys);
            if (match < 0)
                continue;
            const Patch& before = *oldPatches[match];
            patch->flags |= kPatchOriented;
            bool wasReversed = (before.flags & kPatchReversed) != 0;
            if (wasReversed == WalksSameWay(before.keys, keys))
                patch->flags |= kPatchReversed;
        }
    }

    // Seeds each piece of surface that inheriting left unoriented at its first patch in index
    // order and spreads from it.
    void OrientPieces(const Vec3& centre) {
        std::size_t seed = 0;
        for (;;) {
            while (seed < patches_.size() && (patches_[seed]->flags & kPatchOriented))
                ++seed;
            if (seed == patches_.size())
                return;
            // Only the key is looked at: nothing that could change the model runs here.
            if (PollUserAbort()) {
                for (; seed < patches_.size(); ++seed)
                    patches_[seed]->flags |= kPatchOriented;
                return;
            }
            Patch& first = *patches_[seed];
            first.flags |= kPatchQueued;
            const Vec3& p0 = first.corners[0]->position;
            Vec3 normal = (first.corners[1]->position - p0).Cross(first.corners[3]->position - p0);
            if (normal.Dot(p0 - centre) < 0)
                first.flags |= kPatchReversed;
            Spread(static_cast<std::int32_t>(seed));
        }
    }

private:
    using MinHeap =
        std::priority_queue<std::int32_t, std::vector<std::int32_t>, std::greater<std::int32_t>>;

    // Handles queued patches in the order of repeated scans over the list: onward from the
    // patch being handled in this scan, from the start in the next one.
    void Spread(std::int32_t seed) {
        scanPosition_ = -1;
        thisScan_.push(seed);
        for (;;) {
            if (thisScan_.empty()) {
                if (nextScan_.empty())
                    return;
                std::swap(thisScan_, nextScan_);
                scanPosition_ = -1;
            }
            std::int32_t index = thisScan_.top();
            thisScan_.pop();
            scanPosition_ = index;
            PropagateOrientation(index);
            patches_[index]->flags = (patches_[index]->flags | kPatchOriented) & ~kPatchQueued;
        }
    }

    // Queues every untouched patch that shares an edge with the patch, reversed when it walks
    // the shared edge the same way as the patch faces now.
    // The order the holders come in changes nothing: a neighbour's direction depends on its
    // keys alone, and the scans take queued patches by index.
    void PropagateOrientation(std::int32_t index) {
        const Patch& patch = *patches_[index];
        const int sign = (patch.flags & kPatchReversed) ? -1 : 1;
        const std::uint32_t* k = CurrentKeys(patch);
        const bool fourSided = k[3] != k[0];
        auto visit = [&](std::int32_t other) {
            // The first patch is oriented before anything spreads.
            if (other == index || other < 1)
                return;
            Patch& neighbour = *patches_[other];
            if (neighbour.flags & (kPatchOriented | kPatchQueued))
                return;
            int direction = EdgeDirectionInPatch(neighbour, k[0], k[1]);
            if (direction == 0)
                direction = EdgeDirectionInPatch(neighbour, k[1], k[2]);
            if (direction == 0)
                direction = EdgeDirectionInPatch(neighbour, k[2], k[3]);
            if (direction == 0 && fourSided)
                direction = EdgeDirectionInPatch(neighbour, k[3], k[0]);
            if (direction == 0)
                return;
            neighbour.flags |= kPatchQueued;
            if (sign * direction == -1)
                neighbour.flags |= kPatchReversed;
            (other > scanPosition_ ? thisScan_ : nextScan_).push(other);
        };
        edges_.ForEachHolder(k[0], k[1], visit);
        edges_.ForEachHolder(k[1], k[2], visit);
        edges_.ForEachHolder(k[2], k[3], visit);
        if (fourSided)
            edges_.ForEachHolder(k[3], k[0], visit);
    }

    std::vector<Patch*> patches_;
    EdgeIndex edges_;
    MinHeap thisScan_;
    MinHeap nextScan_;
    std::int32_t scanPosition_ = -1;
};

// The spline neighbour of `point` along the link an edge's direction bit names.
ControlPoint* Along(const ControlPoint* point, bool alongNext) {
    return alongNext ? point->next : point->prev;
}

// A link that names no point, as that of a hook at the end of its spline along the host
// segment piece, leaves the corner that stood on the spot: a patch turned twice gets its
// corners back, and never an empty one.
ControlPoint* OrOnTheSpot(ControlPoint* rebuilt, ControlPoint* onTheSpot) {
    return rebuilt ? rebuilt : onTheSpot;
}

void ReverseThreeSided(Patch& patch) {
    ControlPoint* const* c = patch.corners;
    const std::uint32_t flags = patch.flags;
    auto wentNext = [&](int edge) { return (flags & (kPatchEdgeAlongNext << edge)) != 0; };
    ControlPoint* first = OrOnTheSpot(Along(c[2], wentNext(2)), c[0]);
    ControlPoint* second = OrOnTheSpot(Along(c[1], wentNext(1)), c[2]);
    ControlPoint* third = OrOnTheSpot(Along(c[0], wentNext(0)), c[1]);
    std::uint32_t turned = flags & ~(kPatchEdgeAlongNext * 0x7);
    if (!wentNext(2))
        turned |= kPatchEdgeAlongNext;
    if (!wentNext(1))
        turned |= kPatchEdgeAlongNext << 1;
    if (!wentNext(0))
        turned |= kPatchEdgeAlongNext << 2;
    patch.corners[0] = patch.corners[3] = first;
    patch.corners[1] = second;
    patch.corners[2] = third;
    patch.flags = turned;
}

// Exchanges two bits of a flags word.
std::uint32_t SwapBits(std::uint32_t flags, std::uint32_t a, std::uint32_t b) {
    std::uint32_t swapped = flags & ~(a | b);
    if (flags & a)
        swapped |= b;
    if (flags & b)
        swapped |= a;
    return swapped;
}

void ReverseFourSided(Patch& patch) {
    const std::uint32_t flags = patch.flags;
    ControlPoint* rebuilt[4];
    std::uint32_t turned = flags & ~kPatchEdgeDirectionBits;
    for (int i = 0; i < 4; ++i) {
        int before = (i + 3) % 4;
        bool wentNext = (flags & (kPatchEdgeAlongNext << before)) != 0;
        ControlPoint* corner = patch.corners[i];
        rebuilt[i] =
            corner->IsHook() ? corner : OrOnTheSpot(Along(patch.corners[before], wentNext), corner);
        // Edge i now leaves corner i back toward the corner before it.
        if (!wentNext)
            turned |= kPatchEdgeAlongNext << i;
    }
    std::swap(rebuilt[1], rebuilt[3]);
    turned = SwapBits(turned, kPatchEdgeAlongNext << 1, kPatchEdgeAlongNext << 3);
    turned = SwapBits(turned, kPatchHookCorner << 1, kPatchHookCorner << 3);
    turned = SwapBits(turned, kPatchHookQuadCorner << 1, kPatchHookQuadCorner << 3);
    // Edge e runs backwards as edge 3 - e.
    turned = SwapBits(turned, kPatchComputedEdge, kPatchComputedEdge << 3);
    turned = SwapBits(turned, kPatchComputedEdge << 1, kPatchComputedEdge << 2);
    for (int i = 0; i < 4; ++i)
        patch.corners[i] = rebuilt[i];
    patch.flags = turned;
}

} // namespace

void AlignNormals(FigureCache& model, PatchList& previous) {
    ModelStatusText status(kStringAligningNormals, model);
    {
        Alignment alignment(model);
        alignment.InheritFrom(previous);
        Vec3 centre = (model.bounds[0] + model.bounds[6]) * 0.5f;
        alignment.OrientPieces(centre);
    }
    ApplyReversals(model);
    previous.Release();
}

int EdgeDirectionInPatch(const Patch& patch, std::uint32_t a, std::uint32_t b) {
    const std::uint32_t* q = patch.keys;
    const int sides = q[3] == q[0] ? 3 : 4;
    for (int i = 0; i < sides; ++i) {
        if (a != q[i])
            continue;
        if (b == q[(i + 1) % sides])
            return -1;
        if (b == q[(i + sides - 1) % sides])
            return 1;
    }
    return 0;
}

void ApplyReversals(FigureCache& model) {
    ForEachPatch(model.patches.head, model.patches.count, [](Patch& patch) {
        if (patch.flags & kPatchReversed)
            ReversePatch(patch);
    });
}

void ReversePatch(Patch& patch) {
    if (patch.IsThreeSided())
        ReverseThreeSided(patch);
    else
        ReverseFourSided(patch);
}

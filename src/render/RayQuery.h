// The ray query: which surface of the ray-trace scene a ray meets first. Each worker that
// traces rays owns one query state (its candidates, hits, limits, carving blocks), so many
// rays run at once through one hierarchy without a lock.
#pragma once

#include "foundation/Vector.h"
#include "render/RenderObject.h"
#include "render/SubdivisionStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

class Chor;
struct PatchGeometry;

// Distance that means nothing was hit, and the near limit of every query.
constexpr float kNoHitDistance = 1e8f;
constexpr float kRayNearLimit = 0.333f;

// A hit as the shaders receive it.
struct RayHit {
    float t = 0;
    Vec3 point{0, 0, 0};
    // The leaf that was hit.
    RObject* object = nullptr;
    // The render part of the segment that owns the hit patch.
    BaseObject* owner = nullptr;
    PatchGeometry* geometry = nullptr;
    // Barycentric weights inside the hit triangle of the quadrangle.
    float a = 0;
    float b = 0;
    std::uint8_t triangle = 0;
};

// True when the ray's line meets the box; entry and exit are its distances along the
// direction, boxes behind the origin included. A direction of all zeros meets a box that holds
// the origin, from -1e8 to 1e8.
int RayBoxTest(const Vec3& origin, const Vec3& direction, const float minimum[3],
               const float maximum[3], float& entry, float& exit);

class RayQuery {
public:
    RayQuery() = default;
    RayQuery(const RayQuery&) = delete;
    RayQuery& operator=(const RayQuery&) = delete;

    // The nearest hit of the ray beyond its origin within `lengthLimit` (plus the near limit),
    // copied to `hit`: 1, or 0 with `hit` untouched. Nothing of the query survives but the copy,
    // whose leaf stays valid only while the caller holds a RayQueryScope (a purge may free it
    // otherwise).
    int FindNearestHit(const Vec3& origin, const Vec3& direction, RayHit& hit, float lengthLimit);

    // ---- what the nodes call while the query runs
    // RayBoxTest of the ray the query is aimed along against the node's box, with the same
    // answer and distances; the ray's constant parts are worked out once, when aimed.
    int MeetsBox(const BinNode& node, float& entry, float& exit) const {
        return MeetsBox(node, SlabsOf(node), entry, exit);
    }
    // The same test in two steps, so that a node's siblings have their divisions under way
    // before the answer for the node decides what comes next: the distances to the box's
    // faces, then MeetsBox's answer from them.
    struct BoxSlabs {
        using Float4 = float __attribute__((vector_size(16)));
        using Int4 = std::int32_t __attribute__((vector_size(16)));
        // Where the ray enters and leaves each axis's slab.
        Float4 in;
        Float4 out;
        // The box's minimum is no larger than its maximum, axis by axis.
        Int4 upright;
    };
    BoxSlabs SlabsOf(const BinNode& node) const;
    int MeetsBox(const BinNode& node, const BoxSlabs& slabs, float& entry, float& exit) const;
    // Aims the box tests along a ray; FindNearestHit aims them along its own.
    void AimBoxTests(const Vec3& origin, const Vec3& direction);
    // Queues a node met at [entry, exit] unless the limits rule it out; 0 when the query's
    // records are exhausted.
    int PushCandidate(BinNode* node, float entry, float exit);
    // The nearest queued node (equal entries: the later queued first), making its geometry and
    // owner current again; null when none is left.
    BinNode* PopCandidate(float& entry);
    // Keeps a hit at or beyond the near limit; 0 when the records are exhausted.
    int AddHit(const RayHit& hit);
    void SetCurrentGeometry(PatchGeometry* geometry) { currentGeometry = geometry; }
    // Whether a model of the running query's scene may cut: false when the scene's hierarchy
    // was built with none.
    bool MayMeetCutters() const { return !pruneBeyondNearest_; }

    // ---- set by whoever runs the queries
    // The scene whose render part, followed by its next links, is the root chain.
    Chor* scene = nullptr;
    float tolerance = 0.002f;
    float time = 1.0f;
    // Bit 0: the medium flag of refraction.
    std::uint32_t flags = 0;
    std::int16_t samplePixelY = 0;
    std::int16_t samplePixelX = 0;
    // The hit that the micro-quadrangle shader hands to the lighting.
    RayHit primaryHit;

    // ---- state of the running query
    BaseObject* currentOwner = nullptr;
    PatchGeometry* currentGeometry = nullptr;
    float nearLimit = kRayNearLimit;
    float farLimit = kNoHitDistance;
    // Hits at or nearer than this are never kept, however far a cutting model lowered the
    // near limit: shadow rays set it to 0, so that the surface they leave, behind them, cannot
    // pair with a surface ahead and hide it.
    float minimumHitDistance = -kNoHitDistance;
    // Where this worker's subdivisions are carved.
    PieceCarver carver;

private:
    using Float4 = float __attribute__((vector_size(16)));
    using Int4 = std::int32_t __attribute__((vector_size(16)));
    static constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    // Records one query may hold of each kind; beyond them it goes on with what it has.
    static constexpr std::size_t kMaxRecords = std::size_t{1} << 20;
    // A key that orders candidates as integers: the nearer entry first and, between equal
    // entries, the later queued. Entries are never NaN; both zeros are one entry.
    static std::uint64_t CandidateOrderKey(float entry, std::uint32_t order) {
        std::uint32_t bits;
        const float same = entry == 0 ? 0.0f : entry;
        std::memcpy(&bits, &same, sizeof bits);
        // Negative entries turn over whole, others gain the sign bit; without a branch, since
        // the sign changes from one box to the next along a ray that starts inside some.
        const std::uint32_t negative =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(bits) >> 31);
        bits ^= negative | 0x80000000u;
        return (std::uint64_t{bits} << 32) | ~order;
    }
    // The ray of the running query as the box test wants it: the origin, the direction as the
    // divisor (1 in the fourth lane), and whether the origin and direction are finite and every
    // axis of the direction is nonzero (otherwise each test takes RayBoxTest's own way).
    struct Slabs {
        Vec3 origin{0, 0, 0};
        Vec3 direction{0, 0, 0};
        Float4 from{0, 0, 0, 0};
        Float4 divisor{1, 1, 1, 1};
        bool everyAxisMoves = false;
    };

    // The heap orders small keys only (the entry, then the later queued first, as one
    // integer), four children to a cache line; what a candidate carries waits in a slot.
    struct CandidateKey {
        std::uint64_t key;
        std::uint32_t slot;
    };
    struct Candidate {
        float entry;
        BinNode* node;
        PatchGeometry* geometry;
        BaseObject* owner;
    };
    struct HitRecord {
        RayHit hit;
        std::uint32_t order;
        bool considered;
    };
    // Lane by lane without branches; the lanes compared are never NaN.
    static bool EveryLane(Int4 mask) {
        mask &= __builtin_shufflevector(mask, mask, 2, 3, 0, 1);
        mask &= __builtin_shufflevector(mask, mask, 1, 0, 3, 2);
        return mask[0] != 0;
    }
    static float LargestLane(Float4 v) {
        Float4 swapped = __builtin_shufflevector(v, v, 2, 3, 0, 1);
        v = v > swapped ? v : swapped;
        swapped = __builtin_shufflevector(v, v, 1, 0, 3, 2);
        v = v > swapped ? v : swapped;
        return v[0];
    }
    static float SmallestLane(Float4 v) {
        Float4 swapped = __builtin_shufflevector(v, v, 2, 3, 0, 1);
        v = v < swapped ? v : swapped;
        swapped = __builtin_shufflevector(v, v, 1, 0, 3, 2);
        v = v < swapped ? v : swapped;
        return v[0];
    }
    const HitRecord* ResolveBehindHits();
    void Clear();
    // PopCandidate when the heap holds the nearest.
    BinNode* PopFromHeap(float& entry);
    void QueueInHeap(std::uint64_t key, float entry, BinNode* node, PatchGeometry* geometry,
                     BaseObject* owner);

    Slabs slabs_;
    // The nearest candidate queued since the last pop, held out of the heap: most pops take
    // the node that the one before queued, and then it never goes through the heap at all.
    bool holding_ = false;
    std::uint64_t heldKey_ = 0;
    Candidate held_{0, nullptr, nullptr, nullptr};

    std::vector<CandidateKey> heap_;
    std::vector<Candidate> candidates_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<HitRecord> hits_;
    std::uint32_t order_ = 0;
    // Index of the nearest hit so far, or -1.
    int nearest_ = -1;
    // No Boolean Cutter model was entered: hits behind the nearest can never be reported, so
    // boxes beyond it need not be opened.
    bool pruneBeyondNearest_ = true;
};

// Inline, so that the tests of a node's siblings run side by side.
inline RayQuery::BoxSlabs RayQuery::SlabsOf(const BinNode& node) const {
    // The fourth lane is entered at -infinity and left at +infinity: it never decides.
    const Float4 low = {node.minimum[0], node.minimum[1], node.minimum[2], -kUnbounded};
    const Float4 high = {node.maximum[0], node.maximum[1], node.maximum[2], kUnbounded};
    // Each lane divides exactly as RayBoxTest does, so the distances are the same. A ray
    // along which some axis stays put divides by zero here, and its answer ignores these.
    const Float4 toLow = (low - slabs_.from) / slabs_.divisor;
    const Float4 toHigh = (high - slabs_.from) / slabs_.divisor;
    // Rounding keeps order: on an upright axis the face RayBoxTest enters by (the minimum
    // when the ray runs towards larger values) is never the farther one.
    return {toLow < toHigh ? toLow : toHigh, toLow > toHigh ? toLow : toHigh, low <= high};
}

inline int RayQuery::MeetsBox(const BinNode& node, const BoxSlabs& slabs, float& entry,
                              float& exit) const {
    if (!slabs_.everyAxisMoves)
        return RayBoxTest(slabs_.origin, slabs_.direction, node.minimum, node.maximum, entry, exit);
    // On an upright box (no NaN either) every axis is entered no later than it is left, and
    // the latest entry and the earliest exit decide as RayBoxTest's axis by axis comparisons
    // do; a box inside out on an axis, or with a NaN, takes those comparisons themselves.
    if (!EveryLane(slabs.upright))
        return RayBoxTest(slabs_.origin, slabs_.direction, node.minimum, node.maximum, entry, exit);
    const float latestEntry = LargestLane(slabs.in);
    const float earliestExit = SmallestLane(slabs.out);
    if (latestEntry > earliestExit)
        return 0;
    entry = latestEntry;
    exit = earliestExit;
    return 1;
}

// Inline too: most pops take the held candidate.
inline BinNode* RayQuery::PopCandidate(float& entry) {
    if (!holding_ || (!heap_.empty() && !(heldKey_ < heap_.front().key)))
        return PopFromHeap(entry);
    holding_ = false;
    entry = held_.entry;
    currentGeometry = held_.geometry;
    currentOwner = held_.owner;
    return held_.node;
}

// Inline too: most candidates are held, not queued in the heap.
inline int RayQuery::PushCandidate(BinNode* node, float entry, float exit) {
    // A NaN entry (a broken box) is never met.
    if (!(entry <= farLimit) || nearLimit > exit)
        return 1;
    if (heap_.size() + (holding_ ? 1 : 0) >= kMaxRecords)
        return 0;
    const std::uint64_t key = CandidateOrderKey(entry, order_++);
    if (holding_) {
        if (!(key < heldKey_)) {
            QueueInHeap(key, entry, node, currentGeometry, currentOwner);
            return 1;
        }
        QueueInHeap(heldKey_, held_.entry, held_.node, held_.geometry, held_.owner);
    }
    // Field by field: a whole candidate built on the stack and copied stalls on its reload.
    holding_ = true;
    heldKey_ = key;
    held_.entry = entry;
    held_.node = node;
    held_.geometry = currentGeometry;
    held_.owner = currentOwner;
    return 1;
}

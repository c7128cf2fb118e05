// The ray query: boxes opened nearest first from a heap of candidates, hits kept until the
// nearest is known, and the choice among hits behind the origin that cutting models allow.
#include "render/RayQuery.h"

#include "choreography/Chor.h"
#include "render/RenderObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond a hit at t, boxes entered more than this much further cannot hold a nearer hit: a
// leaf lies inside the boxes above it, up to rounding.
float PruneMargin(float t) {
    return 1e-3f + 1e-4f * std::fabs(t);
}

// Children of one heap node; their keys share a cache line.
constexpr std::size_t kHeapArity = 4;

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

} // namespace

int RayBoxTest(const Vec3& origin, const Vec3& direction, const float minimum[3],
               const float maximum[3], float& entry, float& exit) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0 && (o[axis] < minimum[axis] || o[axis] > maximum[axis]))
            return 0;
    }
    // All six slab distances in two divisions, each lane rounded as a division of its own: a
    // zero direction divides by one there, and its axis is skipped below.
    const Float4 from = {o[0], o[1], o[2], 0};
    const Float4 along = {d[0], d[1], d[2], 1};
    const Int4 flat = along == Float4{0, 0, 0, 0};
    const Float4 divisor = flat ? Float4{1, 1, 1, 1} : along;
    const Float4 toMinimum = (Float4{minimum[0], minimum[1], minimum[2], 0} - from) / divisor;
    const Float4 toMaximum = (Float4{maximum[0], maximum[1], maximum[2], 0} - from) / divisor;
    bool set = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0)
            continue;
        const float axisEntry = d[axis] > 0 ? toMinimum[axis] : toMaximum[axis];
        const float axisExit = d[axis] > 0 ? toMaximum[axis] : toMinimum[axis];
        if (!set) {
            entry = axisEntry;
            exit = axisExit;
            set = true;
            continue;
        }
        if (axisExit <= exit) {
            if (entry > axisExit)
                return 0;
            exit = axisExit;
        }
        if (axisEntry >= entry) {
            if (exit < axisEntry)
                return 0;
            entry = axisEntry;
        }
    }
    // A direction of all zeros inside the box: the whole line, so that no caller reads an
    // unset distance.
    if (!set) {
        entry = -kNoHitDistance;
        exit = kNoHitDistance;
    }
    return 1;
}

int RayQuery::FindNearestHit(const Vec3& origin, const Vec3& direction, RayHit& hit,
                             float lengthLimit) {
    EnterRayQuery();
    carver.Revalidate();
    AimBoxTests(origin, direction);
    nearLimit = kRayNearLimit;
    farLimit = kNoHitDistance;
    pruneBeyondNearest_ = scene && !scene->rayHoldsCutter;
    order_ = 0;
    nearest_ = -1;

    float entry, exit;
    for (BinNode* node = scene; node; node = node->nextNode) {
        if (MeetsBox(*node, entry, exit))
            PushCandidate(node, entry, exit);
    }
    const float raisedLimit = lengthLimit + kRayNearLimit;
    while (BinNode* node = PopCandidate(entry)) {
        if (entry >= farLimit || entry > raisedLimit)
            break;
        node->IntersectChildren(origin, direction, *this);
    }

    int found = 0;
    if (nearest_ >= 0) {
        const HitRecord* chosen = &hits_[static_cast<std::size_t>(nearest_)];
        // A cutting model lowers the near limit below the origin; a hit at or behind the
        // origin is then never the answer (a ray leaving a surface would meet that surface
        // again at no distance), so the choice goes to the resolution, which answers only
        // hits beyond it.
        if ((chosen->hit.owner && chosen->hit.owner->IsCutter()) || !(chosen->hit.t > 0))
            chosen = ResolveBehindHits();
        if (chosen) {
            hit = chosen->hit;
            found = 1;
        }
    }
    Clear();
    LeaveRayQuery();
    return found;
}

void RayQuery::AimBoxTests(const Vec3& origin, const Vec3& direction) {
    slabs_.origin = origin;
    slabs_.direction = direction;
    slabs_.from = Float4{origin.x, origin.y, origin.z, 0};
    // An infinite origin or direction can make a distance NaN even on an upright box.
    const bool finite = std::isfinite(origin.x) && std::isfinite(origin.y) &&
                        std::isfinite(origin.z) && std::isfinite(direction.x) &&
                        std::isfinite(direction.y) && std::isfinite(direction.z);
    slabs_.everyAxisMoves = finite && direction.x != 0 && direction.y != 0 && direction.z != 0;
    slabs_.divisor = Float4{direction.x, direction.y, direction.z, 1};
}

void RayQuery::QueueInHeap(std::uint64_t key, float entry, BinNode* node, PatchGeometry* geometry,
                           BaseObject* owner) {
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(candidates_.size());
        candidates_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Candidate& stored = candidates_[slot];
    stored.entry = entry;
    stored.node = node;
    stored.geometry = geometry;
    stored.owner = owner;
    const CandidateKey added{key, slot};
    heap_.push_back(added);
    std::size_t at = heap_.size() - 1;
    while (at > 0) {
        const std::size_t parent = (at - 1) / kHeapArity;
        if (heap_[parent].key < added.key)
            break;
        heap_[at] = heap_[parent];
        at = parent;
    }
    heap_[at] = added;
}

BinNode* RayQuery::PopFromHeap(float& entry) {
    if (heap_.empty())
        return nullptr;
    const std::uint32_t slot = heap_.front().slot;
    const CandidateKey last = heap_.back();
    heap_.pop_back();
    const std::size_t count = heap_.size();
    if (count > 0) {
        std::size_t at = 0;
        for (;;) {
            const std::size_t first = at * kHeapArity + 1;
            if (first >= count)
                break;
            const std::size_t end = std::min(first + kHeapArity, count);
            std::size_t least = first;
            for (std::size_t child = first + 1; child < end; ++child) {
                if (heap_[child].key < heap_[least].key)
                    least = child;
            }
            if (!(heap_[least].key < last.key))
                break;
            heap_[at] = heap_[least];
            at = least;
        }
        heap_[at] = last;
    }
    freeSlots_.push_back(slot);
    const Candidate& taken = candidates_[slot];
    entry = taken.entry;
    currentGeometry = taken.geometry;
    currentOwner = taken.owner;
    return taken.node;
}

int RayQuery::AddHit(const RayHit& hit) {
    // Nearer than the near limit, or a NaN distance from broken geometry: no hit.
    if (!(hit.t >= nearLimit) || hit.t <= minimumHitDistance)
        return 1;
    if (hits_.size() >= kMaxRecords)
        return 0;
    HitRecord record{hit, order_++, false};
    if (!record.hit.owner)
        record.hit.owner = currentOwner;
    record.hit.geometry = currentGeometry;
    hits_.push_back(record);
    // Equal distances: the later hit comes first.
    if (nearest_ < 0 || hit.t <= hits_[static_cast<std::size_t>(nearest_)].hit.t) {
        nearest_ = static_cast<int>(hits_.size() - 1);
        if (pruneBeyondNearest_)
            farLimit = std::min(farLimit, hit.t + PruneMargin(hit.t));
    }
    return 1;
}

const RayQuery::HitRecord* RayQuery::ResolveBehindHits() {
    std::sort(hits_.begin(), hits_.end(), [](const HitRecord& a, const HitRecord& b) {
        return a.hit.t < b.hit.t || (a.hit.t == b.hit.t && a.order > b.order);
    });
    for (;;) {
        auto first = std::find_if(hits_.begin(), hits_.end(), [](const HitRecord& record) {
            return !record.considered && !(record.hit.owner && record.hit.owner->IsCutter());
        });
        if (first == hits_.end())
            return nullptr;
        first->considered = true;
        auto same = std::find_if(first + 1, hits_.end(), [&](const HitRecord& record) {
            return record.hit.owner == first->hit.owner;
        });
        if (same != hits_.end()) {
            same->considered = true;
            if (same->hit.t < -kRayNearLimit)
                continue;
        }
        if (first->hit.t > 0)
            return &*first;
    }
}

void RayQuery::Clear() {
    heap_.clear();
    candidates_.clear();
    freeSlots_.clear();
    hits_.clear();
    holding_ = false;
    nearest_ = -1;
}

// The ray query: boxes opened nearest first from a heap of candidates, hits kept until the
// nearest is known, and the choice among hits behind the origin that cutting models allow.
#include "render/RayQuery.h"

#include "choreography/Chor.h"
#include "render/RenderObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Records one query may hold of each kind; beyond them it goes on with what it has.
constexpr std::size_t kMaxQueryRecords = std::size_t{1} << 20;

// Beyond a hit at t, boxes entered more than this much further cannot hold a nearer hit: a
// leaf lies inside the boxes above it, up to rounding.
float PruneMargin(float t) {
    return 1e-3f + 1e-4f * std::fabs(t);
}

// Entry and exit of one axis's slab.
void SlabDistances(float origin, float direction, float minimum, float maximum, float& entry,
                   float& exit) {
    if (direction > 0) {
        entry = (minimum - origin) / direction;
        exit = (maximum - origin) / direction;
    } else {
        entry = (maximum - origin) / direction;
        exit = (minimum - origin) / direction;
    }
}

} // namespace

int RayBoxTest(const Vec3& origin, const Vec3& direction, const float minimum[3],
               const float maximum[3], float& entry, float& exit) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0 && (o[axis] < minimum[axis] || o[axis] > maximum[axis]))
            return 0;
    }
    bool set = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0)
            continue;
        float axisEntry, axisExit;
        SlabDistances(o[axis], d[axis], minimum[axis], maximum[axis], axisEntry, axisExit);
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
    nearLimit = kRayNearLimit;
    farLimit = kNoHitDistance;
    pruneBeyondNearest_ = scene && !scene->rayHoldsCutter;
    order_ = 0;
    nearest_ = -1;

    float entry, exit;
    for (BinNode* node = scene; node; node = node->nextNode) {
        if (RayBoxTest(origin, direction, node->minimum, node->maximum, entry, exit))
            PushCandidate(node, entry, exit);
    }
    const float raisedLimit = lengthLimit + kRayNearLimit;
    while (BinNode* node = PopCandidate(entry)) {
        if (entry >= farLimit || entry > raisedLimit)
            break;
        if (RObject* first = node->FirstChild())
            first->Intersect(origin, direction, *this);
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

int RayQuery::PushCandidate(BinNode* node, float entry, float exit) {
    // A NaN entry (a broken box) is never met.
    if (!(entry <= farLimit) || nearLimit > exit)
        return 1;
    if (candidates_.size() >= kMaxQueryRecords)
        return 0;
    candidates_.push_back({entry, order_++, node, currentGeometry, currentOwner});
    std::push_heap(candidates_.begin(), candidates_.end(),
                   [](const Candidate& a, const Candidate& b) {
                       return a.entry > b.entry || (a.entry == b.entry && a.order < b.order);
                   });
    return 1;
}

BinNode* RayQuery::PopCandidate(float& entry) {
    if (candidates_.empty())
        return nullptr;
    std::pop_heap(candidates_.begin(), candidates_.end(),
                  [](const Candidate& a, const Candidate& b) {
                      return a.entry > b.entry || (a.entry == b.entry && a.order < b.order);
                  });
    const Candidate taken = candidates_.back();
    candidates_.pop_back();
    entry = taken.entry;
    currentGeometry = taken.geometry;
    currentOwner = taken.owner;
    return taken.node;
}

int RayQuery::AddHit(const RayHit& hit) {
    // Nearer than the near limit, or a NaN distance from broken geometry: no hit.
    if (!(hit.t >= nearLimit) || hit.t <= minimumHitDistance)
        return 1;
    if (hits_.size() >= kMaxQueryRecords)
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
    candidates_.clear();
    hits_.clear();
    nearest_ = -1;
}

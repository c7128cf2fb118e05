// Reading a model's spline network into the table that patch finding walks.
#include "model/PatchWalkNetwork.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Patch.h"
#include "model/PatchLoopKeys.h"

#include "foundation/WorkerThreads.h"

#include <algorithm>
#include <atomic>

namespace {

// The least number of points for each thread that walks the splines, and the most threads:
// beyond four the recording on one thread bounds the search, and more walkers only take
// cores from the rest of the machine.
constexpr std::size_t kPointsPerWalkThread = 1024;
constexpr int kMostWalkThreads = 4;
// The points that one thread reads into the walk's table at a time.
constexpr std::size_t kPointsReadTogether = 1024;

} // namespace

int PatchSearchThreads(int workers, std::size_t points) {
    return 1 + static_cast<int>(std::min<std::size_t>(
                   static_cast<std::size_t>(std::clamp(workers, 1, kMostWalkThreads)) - 1,
                   points / kPointsPerWalkThread));
}

template <class PlaceFinder>
bool PatchWalkNetwork::Describe(std::size_t place, PlaceFinder placeOf) {
    ControlPoint* point = points_[place];
    const std::int32_t prev = placeOf(point->prev);
    const std::int32_t next = placeOf(point->next);
    const std::int32_t stackNext = placeOf(point->stackNext);
    const std::int32_t stackHead = placeOf(point->StackHead());
    if (prev == kUnplacedPoint || next == kUnplacedPoint || stackNext == kUnplacedPoint ||
        stackHead == kUnplacedPoint)
        return false;
    PatchWalkPoint& record = records_[place];
    record.prev = prev;
    record.next = next;
    record.stackNext = stackNext;
    record.stackHead = stackHead;
    record.key = PatchLoopKey(point);
    record.cornerKey = PatchCornerKey(point);
    record.isHook = point->IsHook();
    return true;
}

PatchWalkNetwork::PatchWalkNetwork(const std::vector<ListNode*>& splines, int workers) {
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
        for (std::size_t first = nextRun.fetch_add(kPointsReadTogether); first < distinctPoints_;
             first = nextRun.fetch_add(kPointsReadTogether)) {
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

std::int32_t PatchWalkNetwork::FindPlace(const ControlPoint* point) const {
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

std::int32_t PatchWalkNetwork::PlaceOf(ControlPoint* point, std::int32_t spline) {
    const std::int32_t found = FindPlace(point);
    if (found != kUnplacedPoint)
        return found;
    const auto place = static_cast<std::int32_t>(points_.size());
    if (point->cpid < placeById_.size() && placeById_[point->cpid] == kNoWalkPlace)
        placeById_[point->cpid] = place;
    else
        placeByPoint_.emplace(point, place);
    points_.push_back(point);
    PatchWalkPoint record;
    record.spline = spline;
    records_.push_back(record);
    return place;
}

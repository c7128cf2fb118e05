// The compact table of a model's spline network that patch finding walks.
#pragma once

#include "foundation/SystemMemory.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class ControlPoint;
struct ListNode;

// A link that leads to no point, and to a point that has no place in the walk's table yet.
constexpr std::int32_t kNoWalkPlace = -1;
constexpr std::int32_t kUnplacedPoint = -2;

// The threads that search a network of `points`: a small network is searched in less time
// than handing it out takes.
int PatchSearchThreads(int workers, std::size_t points);

// What the walk reads of one point, its links given as places in the walk's table.
struct alignas(32) PatchWalkPoint {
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
static_assert(sizeof(PatchWalkPoint) == 32, "two points to a cache line");

// The network as the search walks it: a place in one table for every point the splines list,
// in list order, and for any other point their links reach. The walk visits each point many
// times over, and finds the few words it reads of it here, side by side, instead of in the
// point's whole record. Built once for a search, before its walks start.
class PatchWalkNetwork {
public:
    // Reads the points on up to PatchSearchThreads(workers, ...) threads.
    PatchWalkNetwork(const std::vector<ListNode*>& splines, int workers);

    const PatchWalkPoint* Records() const { return records_.data(); }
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
    std::int32_t FindPlace(const ControlPoint* point) const;

    // The place of `point`, which a point met for the first time takes at the end, as a point
    // of spline `spline`; kNoWalkPlace for no point.
    std::int32_t PlaceOf(ControlPoint* point, std::int32_t spline = kNoWalkPlace);

    // Fills in the record at `place` from its point and answers true, or answers false when
    // `placeOf` gives a linked point no place.
    template <class PlaceFinder> bool Describe(std::size_t place, PlaceFinder placeOf);

    std::vector<ControlPoint*, SystemMemoryAllocator<ControlPoint*>> points_;
    std::vector<PatchWalkPoint, SystemMemoryAllocator<PatchWalkPoint>> records_;
    std::vector<std::int32_t, SystemMemoryAllocator<std::int32_t>> placeById_;
    std::unordered_map<const ControlPoint*, std::int32_t> placeByPoint_;
    // The places of the splines' points, spline after spline from splineStarts_[s].
    std::vector<std::int32_t, SystemMemoryAllocator<std::int32_t>> walkOrder_;
    std::vector<std::size_t> splineStarts_;
    std::size_t stacks_ = 0;
    std::size_t distinctPoints_ = 0;
};

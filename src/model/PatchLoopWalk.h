// The walk of patch finding from the points of one spline, which lists the loops it closes.
#pragma once

#include "model/FoundLoopStore.h"
#include "model/Patch.h"
#include "model/PatchLoopKeys.h"
#include "model/PatchWalkNetwork.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Bits of the search's flags word: edge 0 to 3 left its corner along the point's next link
// (the patch's own direction bits), and the search started at a hook point.
constexpr std::uint32_t kWalkStartedAtHook = 0x1000;

// The walk from the points of one spline, up to `kMaximumDepth` edges, listing the loops it
// closes in the order it closes them. It reads the network and writes nothing else, so
// several splines may be walked at once. Each depth is a step of its own, so that what a
// depth cannot do is left out of it.
template <int kMaximumDepth> class PatchLoopWalk {
public:
    PatchLoopWalk(const PatchWalkNetwork& network, FoundLoopLog& found)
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
            const PatchWalkPoint& at = points_[reached];
            if (at.prev != kNoWalkPlace && MayEnter(at.prev, walkFlags))
                Step<1>(start, at.prev, walkFlags);
            if (at.next != kNoWalkPlace && MayEnter(at.next, walkFlags))
                Step<1>(start, at.next, walkFlags | kPatchEdgeAlongNext);
        } else if constexpr (kDepth < kMaximumDepth) {
            const std::uint32_t alongNext = kPatchEdgeAlongNext << kDepth;
            for (std::int32_t member = points_[reached].stackHead; member != kNoWalkPlace;
                 member = points_[member].stackNext) {
                const PatchWalkPoint& at = points_[member];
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
        MakePatchLoopKey(KeysOf(loop.corners).data(), loop.key);
        found_.Append(loop);
    }

    void CloseFourSided(const std::int32_t path[4], std::uint32_t walkFlags) {
        FoundPatchLoop loop{{path[0], path[1], path[2], path[3]}, {}, walkFlags, true};
        if (IsDegenerateLoop(loop.corners))
            return;
        // A fourth corner on the start's point makes the loop a triangle.
        if (!MakePatchLoopKey(KeysOf(loop.corners).data(), loop.key) &&
            !IsSingleSpline(loop.corners, 4))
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

    const PatchWalkNetwork& network_;
    const PatchWalkPoint* points_;
    FoundLoopLog& found_;
};

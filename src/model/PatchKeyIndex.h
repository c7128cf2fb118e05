// Hash lookups of patches by their four corner keys, so that finding, orienting and placing
// image maps on a model's patches take time in proportion to the number of patches rather than
// its square.
#pragma once

#include "foundation/FlatFirstMap.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

using KeyTuple = std::array<std::uint32_t, 4>;

struct KeyTupleHash {
    std::size_t operator()(const KeyTuple& keys) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::uint32_t key : keys) {
            h ^= key;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return static_cast<std::size_t>(h);
    }
};

// Key by key: the library's comparison of whole arrays calls out to compare their bytes, on
// every probe of the tables below.
struct KeyTupleEqual {
    bool operator()(const KeyTuple& a, const KeyTuple& b) const {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
    }
};

inline KeyTuple ToTuple(const std::uint32_t keys[4]) {
    return {keys[0], keys[1], keys[2], keys[3]};
}

// A patch's keys describe a three-sided loop when the fourth repeats the first.
inline bool IsThreeSidedKey(const std::uint32_t keys[4]) {
    return keys[3] == keys[0];
}

// The patches recorded so far, by the loop they stand for. A recorded patch with keys
// (a, b, c, d) is the same loop as a key k when a = k0 and, for a three-sided record (d = a),
// its b and c are k1 and k2 in either order, or, for a four-sided one, c = k2 and its b and d
// are k1 and k3 in either order. Which of the two kinds the record is decides the test, not the
// key asked with.
class LoopMatchIndex {
public:
    // Room for so many of each kind: a table is one block of slots, and one kind is often
    // missing altogether.
    void Reserve(std::size_t threeSidedPatches, std::size_t fourSidedPatches) {
        threeSided_.Reserve(threeSidedPatches);
        fourSided_.Reserve(fourSidedPatches);
    }
    // Records the patch at `index`; the first index recorded for a loop is the one kept.
    void Add(const std::uint32_t recorded[4], std::int32_t index) {
        if (IsThreeSidedKey(recorded))
            threeSided_.AddFirst(ThreeSidedForm(recorded), index);
        else
            fourSided_.AddFirst(FourSidedForm(recorded), index);
    }
    // The lowest recorded index that is the same loop as `key`; -1 when none is.
    std::int32_t FindFirst(const std::uint32_t key[4]) const {
        std::int32_t found = -1;
        if (const std::int32_t* three = threeSided_.Find(ThreeSidedForm(key)))
            found = *three;
        if (const std::int32_t* four = fourSided_.Find(FourSidedForm(key));
            four && (found < 0 || *four < found))
            found = *four;
        return found;
    }
    // True when three corners with these keys, in any order, are a recorded three-sided patch.
    bool HasThreeSided(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
        if (threeSided_.Empty())
            return false;
        KeyTuple sorted = {a, b, c, 0};
        std::sort(sorted.begin(), sorted.begin() + 3);
        return threeSided_.Find(sorted) != nullptr;
    }

private:
    static KeyTuple ThreeSidedForm(const std::uint32_t k[4]) {
        return {k[0], std::min(k[1], k[2]), std::max(k[1], k[2]), 0};
    }
    static KeyTuple FourSidedForm(const std::uint32_t k[4]) {
        return {k[0], k[2], std::min(k[1], k[3]), std::max(k[1], k[3])};
    }

    FlatFirstMap<KeyTuple, std::int32_t, KeyTupleHash, KeyTupleEqual> threeSided_;
    FlatFirstMap<KeyTuple, std::int32_t, KeyTupleHash, KeyTupleEqual> fourSided_;
};

// For a recorded patch that is the same loop as `key`: true when it walks the loop in the same
// direction as the key.
inline bool WalksSameWay(const std::uint32_t recorded[4], const std::uint32_t key[4]) {
    if (IsThreeSidedKey(recorded))
        return recorded[1] == key[1] && recorded[2] == key[2];
    return recorded[1] == key[1] && recorded[3] == key[3];
}

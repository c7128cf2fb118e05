// The keys that patch finding compares the loops of a model's network by.
#pragma once

#include "model/ControlPoint.h"

#include <cstdint>

// The key a loop's corner is compared by: a hook's own identifier, else its stack head's.
inline std::uint32_t PatchLoopKey(ControlPoint* point) {
    return point->IsHook() ? point->cpid : point->StackHead()->cpid;
}

// The position of the smallest key; the earliest of equal ones.
inline int SmallestLoopKeyPosition(const std::uint32_t keys[4]) {
    int smallest = 0;
    for (int k = 1; k < 4; ++k) {
        if (keys[k] < keys[smallest])
            smallest = k;
    }
    return smallest;
}

// The keys of a loop's corners turned so that the smallest comes first; a three-sided loop
// (fourth key equal to the first) turns its first three and repeats the new first as the
// fourth, and answers 1.
inline int MakePatchLoopKey(const std::uint32_t keys[4], std::uint32_t key[4]) {
    int smallest = SmallestLoopKeyPosition(keys);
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

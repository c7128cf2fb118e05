// The table random generator's constant list and its shared position counter.
#include "materials/RandomTable.h"

#include <atomic>

namespace {

std::atomic<std::uint32_t> randomPosition{0};

} // namespace

void SeedTableRandom(std::uint32_t position) {
    // The remainder keeps the counter below the table size, so seeding with 500 is the same as
    // seeding with 0.
    randomPosition.store(position % kRandomTableSize, std::memory_order_relaxed);
}

float NextTableRandom() {
    std::uint32_t current = randomPosition.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        // Recomputed on every try, because a failed exchange reloads current with the position
        // another thread left.
        next = (current + 1) % kRandomTableSize;
    } while (!randomPosition.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return RandomTable[next];
}

std::uint32_t TakeTableRandoms(std::uint32_t count) {
    // Reduced before the addition so that current + step stays below 1000 and cannot wrap round 32
    // bits for a huge count.
    const std::uint32_t step = count % kRandomTableSize;
    std::uint32_t current = randomPosition.load(std::memory_order_relaxed);
    while (!randomPosition.compare_exchange_weak(current, (current + step) % kRandomTableSize,
                                                 std::memory_order_relaxed)) {
    }
    return current;
}

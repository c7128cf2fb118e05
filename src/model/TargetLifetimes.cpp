// The count of destroyed bones and paths behind cached name lookups.
#include "model/TargetLifetimes.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> deletions{0};

} // namespace

std::uint64_t TargetDeletionCount() {
    return deletions.load(std::memory_order_relaxed);
}

void CountTargetDeletion() {
    deletions.fetch_add(1, std::memory_order_relaxed);
}

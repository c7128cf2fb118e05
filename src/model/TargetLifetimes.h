// A count of the bones and paths destroyed so far. Objects that cache a pointer to a bone or a
// path found by name trust it only while the count has not moved since they found it.
#pragma once

#include <cstdint>

std::uint64_t TargetDeletionCount();
void CountTargetDeletion();

// The table random generator: a fixed list of 500 values in 0..1 read in turn. The noise table
// is made from it, and the renderer's frame-buffer resolve draws from the same position counter.
#pragma once

#include <cstdint>

constexpr int kRandomTableSize = 500;

// Constant data, generated once by scripts/generate_random_table.py. Visible at compile time so
// that the noise table made from it is constant data too.
inline constexpr float RandomTable[kRandomTableSize] = {
#include "materials/RandomTableValues.inc"
};

// Sets the position counter: the next value read is entry (position + 1) mod 500. Positions past
// the end wrap.
void SeedTableRandom(std::uint32_t position);
// Moves the counter one entry on and answers the entry there. Safe from any thread: each call
// takes an entry of its own, though the order in which threads get them is not fixed.
float NextTableRandom();
// Moves the counter `count` entries on at once and answers the position before them: the
// entries taken are those that `count` calls of NextTableRandom would have answered, entry
// (position + 1) mod 500 first, for a caller that hands them out itself.
std::uint32_t TakeTableRandoms(std::uint32_t count);

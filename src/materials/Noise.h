// Lattice value noise: a table of 1000 values in -0.5..0.5, an index function that maps integer
// lattice points to table entries, and a smoothed trilinear interpolation between the eight
// corners around a point; with its vector form and the octave sums the procedural nodes and the
// renderer's bump perturbation use.
//
// Everything here only reads constant data, so any number of threads may call it at once.
#pragma once

#include "foundation/Vector.h"
#include "materials/RandomTable.h"

#include <array>

constexpr int kNoiseTableSize = 1000;

// Entry i is RandomTable[(i + 1) mod 500] - 0.5: what drawing 1000 values from the table
// generator seeded at 0 gives, so the second half repeats the first. Made by the compiler, so
// it exists before any code runs and cannot fail.
inline constexpr std::array<float, kNoiseTableSize> NoiseTable = [] {
    std::array<float, kNoiseTableSize> table{};
    for (int i = 0; i < kNoiseTableSize; ++i)
        table[i] = RandomTable[(i + 1) % kRandomTableSize] - 0.5f;
    return table;
}();

// The start-up step of the noise table. The table is constant data, so this only leaves the
// table generator where filling the table by drawing from it would have: at position 0. True.
bool InitNoiseTable();

// The noise at a point, in -0.5..0.5; exactly the table entry of the corner at a lattice point.
// A point with a coordinate that is not finite answers 0.
float Noise3(const Vec3& point);
// Noise3 at the point and at the point moved by +1000 and -1000 on every axis.
Vec3 VectorNoise3(const Vec3& point);
// Octaves of Noise3 at doubling frequencies and halving weights, one per step while the step
// is below 1 / detail. The detail is raised to at least 1, so this is Noise3 of the point.
float NoiseSum(Vec3 point, float detail);
// The same with VectorNoise3.
void NoiseSumVector(Vec3 point, Vec3& out, float detail);

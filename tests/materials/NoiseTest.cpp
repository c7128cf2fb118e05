// The table random generator, the noise table, lattice noise and its octave sums.
#include "materials/Noise.h"

#include "NoiseReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Checks the noise code layer by layer: a fixed random table, a generator that steps through it,
// the noise table filled from that generator, and the lattice noise that blends noise table
// entries. Most expected values come from the layer beneath, while the last test compares with
// numbers read from a reference file. The generator's position is shared by all threads and
// outlives a test, so the tests that move it set it back to 0.
TEST(RandomTable, IsAFixedListOverZeroToOne) {
    const float first[] = {0.660395f, 0.558833f, 0.431002f, 0.452349f, 0.333564f, 0.967291f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(RandomTable[i], first[i]) << i;
    EXPECT_EQ(*std::min_element(RandomTable, RandomTable + kRandomTableSize), 0.00165919f);
    EXPECT_EQ(*std::max_element(RandomTable, RandomTable + kRandomTableSize), 0.999439f);
}

TEST(RandomTable, NextReadsTheEntryAfterThePositionAndWraps) {
    SeedTableRandom(0);
    EXPECT_EQ(NextTableRandom(), RandomTable[1]);
    // The position moves on before the read: from 498 the first draw is entry 499, and the next
    // wraps round to entry 0.
    SeedTableRandom(498);
    EXPECT_EQ(NextTableRandom(), RandomTable[499]);
    EXPECT_EQ(NextTableRandom(), RandomTable[0]);
    SeedTableRandom(0);
}

TEST(RandomTable, ThreadsDrawingAtOnceLoseNoStep) {
    SeedTableRandom(0);
    constexpr int kThreads = 8;
    // 8 x 1001 is not a multiple of the table's 500 entries. With 1000 draws each, the threads
    // would end at 0, where they began, and a generator that never moved would pass too.
    constexpr int kDraws = 1001;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            // The values are thrown away, since the order in which threads draw is not fixed. The
            // total number of steps is, and that is what the test checks.
            for (int i = 0; i < kDraws; ++i)
                NextTableRandom();
        });
    for (std::thread& thread : threads)
        thread.join();
    // 8008 steps from 0 end at 8008 mod 500 = 8: the next value is entry 9.
    EXPECT_EQ(NextTableRandom(), RandomTable[(kThreads * kDraws + 1) % kRandomTableSize]);
    SeedTableRandom(0);
}

TEST(NoiseTable, IsTheGeneratorsFirstThousandDrawsLessAHalf) {
    EXPECT_TRUE(InitNoiseTable());
    // Entry i holds draw i + 1 because the generator steps before it reads. A thousand entries
    // pass through the 500 random values twice, so entries 0 and 500 are both RandomTable[1] -
    // 0.5.
    for (int i = 0; i < kNoiseTableSize; ++i)
        ASSERT_EQ(NoiseTable[i], RandomTable[(i + 1) % kRandomTableSize] - 0.5f) << i;
    // Filling the table drew 1000 values from 0, which leaves the generator at 0.
    EXPECT_EQ(NextTableRandom(), RandomTable[1]);
    SeedTableRandom(0);
}

TEST(Noise3, LatticePointsGiveTheirCornerExactly) {
    EXPECT_EQ(Noise3(Vec3(0, 0, 0)), NoiseTable[0]);
    EXPECT_EQ(Noise3(Vec3(0, 0, 0)), RandomTable[1] - 0.5f);
    // (1, 0, 0): trunc(frac(0.62831855) x 199) = 125; (0, 1, 0): 156; (0, 0, 1): 208.
    EXPECT_EQ(Noise3(Vec3(1, 0, 0)), NoiseTable[125]);
    EXPECT_EQ(Noise3(Vec3(0, 1, 0)), NoiseTable[156]);
    EXPECT_EQ(Noise3(Vec3(0, 0, 1)), NoiseTable[208]);
    // The offsets of the three axes add up: 125 + 156 + 208 = 489, still inside the table of 1000.
    EXPECT_EQ(Noise3(Vec3(1, 1, 1)), NoiseTable[125 + 156 + 208]);
}

TEST(Noise3, HalfwayAlongXIsTheMidpointOfTheTwoCorners) {
    // Halfway between two lattice points a linear and a smoothstep blend both have the weight 0.5,
    // so the result is the plain midpoint of the two corners.
    float expected = NoiseTable[0] + (NoiseTable[125] - NoiseTable[0]) * 0.5f;
    EXPECT_EQ(Noise3(Vec3(0.5f, 0, 0)), expected);
}

TEST(Noise3, StaysInsideItsRangeAndRepeatsItself) {
    for (int i = 0; i < 2000; ++i) {
        // The three steps differ and the coordinates run through negative and positive values; x
        // goes from -300 to about 439.6.
        Vec3 p(i * 0.37f - 300, i * -0.113f + 40, i * 0.917f - 1000);
        float value = Noise3(p);
        // The table entries lie within half a unit of 0, and a blend of corners cannot leave the
        // range of its corners.
        ASSERT_GE(value, -0.5f) << p.x;
        ASSERT_LE(value, 0.5f) << p.x;
        ASSERT_EQ(value, Noise3(p));
    }
}

TEST(Noise3, PointsThatAreNotFiniteGiveZero) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec3 points[] = {{inf, 0, 0}, {0, -inf, 0}, {0, 0, nan}, {nan, nan, nan}};
    for (const Vec3& p : points)
        EXPECT_EQ(Noise3(p), 0.0f);
    // These coordinates are finite but far beyond what an int can hold. The result has to be a
    // finite number, whichever one it is.
    EXPECT_TRUE(std::isfinite(Noise3(Vec3(3e38f, -3e38f, 1e30f))));
}

TEST(NoiseSum, IsNoise3ForAnyDetail) {
    const Vec3 p(3.25f, -7.5f, 11.125f);
    // The detail has no effect on the result, and even 0 and NaN must not spoil it.
    for (float detail : {0.25f, 1.0f, 4.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(NoiseSum(p, detail), Noise3(p)) << detail;
    Vec3 v;
    NoiseSumVector(p, v, 0.25f);
    EXPECT_TRUE(v.Equals(VectorNoise3(p)));
}

TEST(VectorNoise3, TakesTheNoiseAtThePointAndAThousandEitherSide) {
    // The coordinates are multiples of a quarter, which a float holds exactly even after a
    // thousand is added or taken away, so the checks below can ask for equality.
    const Vec3 p(1.5f, 2.25f, -3.75f);
    Vec3 v = VectorNoise3(p);
    EXPECT_EQ(v.x, Noise3(p));
    EXPECT_EQ(v.y, Noise3(Vec3(1001.5f, 1002.25f, 996.25f)));
    EXPECT_EQ(v.z, Noise3(Vec3(-998.5f, -997.75f, -1003.75f)));
}

TEST(Noise3, AgreesWithTheIndependentReference) {
    ReferenceLines reference = ReadNoiseReference();
    // If the file cannot be opened the map is empty, and the lookup adds an empty list. The count
    // makes that a failure, where the loop alone would pass without checking a line.
    ASSERT_EQ(reference["noise"].size(), 150u);
    for (const auto& line : reference["noise"]) {
        Vec3 p(line[0], line[1], line[2]);
        EXPECT_NEAR(Noise3(p), line[3], kReferenceTolerance) << p.x << " " << p.y << " " << p.z;
    }
    // A "vector" line has six numbers: the point, then the three expected components.
    ASSERT_EQ(reference["vector"].size(), 100u);
    for (const auto& line : reference["vector"]) {
        Vec3 v = VectorNoise3(Vec3(line[0], line[1], line[2]));
        EXPECT_NEAR(v.x, line[3], kReferenceTolerance) << line[0];
        EXPECT_NEAR(v.y, line[4], kReferenceTolerance) << line[0];
        EXPECT_NEAR(v.z, line[5], kReferenceTolerance) << line[0];
    }
}

} // namespace

// Lattice value noise and its octave sums.
#include "materials/Noise.h"

#include <cmath>

namespace {

// pi / 5 in single precision; with the three multipliers it spreads the lattice lines of each
// axis over the noise table.
constexpr float kLatticeStep = 0.62831855f;
constexpr float kMultiplierX = 199;
constexpr float kMultiplierY = 249;
constexpr float kMultiplierZ = 332;
// An axis index is at most its multiplier, so the sum of three stays inside the table.
static_assert(kMultiplierX + kMultiplierY + kMultiplierZ < kNoiseTableSize);

// floor() without the library call: every float of 2^23 or more is a whole number already.
float FloorOf(float v) {
    if (!(std::fabs(v) < 8388608.0f))
        return v;
    float whole = static_cast<float>(static_cast<int>(v));
    return whole > v ? whole - 1 : whole;
}

float Smooth(float f) {
    if (f <= 0.5f)
        return 2 * f * f;
    float g = 1 - f;
    return 1 - 2 * g * g;
}

int AxisIndex(float latticeCoordinate, float multiplier) {
    float v = latticeCoordinate * kLatticeStep;
    return static_cast<int>((v - FloorOf(v)) * multiplier);
}

float Lerp(float a, float b, float s) {
    return a + (b - a) * s;
}

// Inlined into both entries so that the three lookups of VectorNoise3 overlap.
[[gnu::always_inline]] inline float LatticeNoise(const Vec3& point) {
    if (!(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)))
        return 0;
    float x = FloorOf(point.x);
    float y = FloorOf(point.y);
    float z = FloorOf(point.z);
    float sx = Smooth(point.x - x);
    float sy = Smooth(point.y - y);
    float sz = Smooth(point.z - z);
    int x0 = AxisIndex(x, kMultiplierX);
    int x1 = AxisIndex(x + 1, kMultiplierX);
    int y0 = AxisIndex(y, kMultiplierY);
    int y1 = AxisIndex(y + 1, kMultiplierY);
    int z0 = AxisIndex(z, kMultiplierZ);
    int z1 = AxisIndex(z + 1, kMultiplierZ);

    const float* table = NoiseTable.data();
    float c00 = Lerp(table[x0 + y0 + z0], table[x1 + y0 + z0], sx);
    float c10 = Lerp(table[x0 + y1 + z0], table[x1 + y1 + z0], sx);
    float c01 = Lerp(table[x0 + y0 + z1], table[x1 + y0 + z1], sx);
    float c11 = Lerp(table[x0 + y1 + z1], table[x1 + y1 + z1], sx);
    float c0 = Lerp(c00, c10, sy);
    float c1 = Lerp(c01, c11, sy);
    return Lerp(c0, c1, sz);
}

} // namespace

bool InitNoiseTable() {
    SeedTableRandom(0);
    return true;
}

float Noise3(const Vec3& point) {
    return LatticeNoise(point);
}

Vec3 VectorNoise3(const Vec3& point) {
    const Vec3 offset(1000, 1000, 1000);
    return {LatticeNoise(point), LatticeNoise(point + offset), LatticeNoise(point - offset)};
}

float NoiseSum(Vec3 point, float detail) {
    if (!(detail > 1))
        detail = 1;
    float sum = 0;
    const float octaves = 1 / detail;
    float weight = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise3(point) * weight;
        weight *= 0.5f;
        point *= 2;
    }
    return sum;
}

void NoiseSumVector(Vec3 point, Vec3& out, float detail) {
    if (!(detail > 1))
        detail = 1;
    out = Vec3(0, 0, 0);
    const float octaves = 1 / detail;
    float weight = 1;
    for (int i = 0; i < octaves; ++i) {
        out += VectorNoise3(point) * weight;
        weight *= 0.5f;
        point *= 2;
    }
}

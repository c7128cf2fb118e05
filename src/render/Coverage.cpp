// Coverage masks, their centroid and parallelogram coordinates.
#include "render/Coverage.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Sub-columns from the k-th on, and up to the k-th, of one mask row.
constexpr std::uint8_t kLeftPart[8] = {255, 127, 63, 31, 15, 7, 3, 1};
constexpr std::uint8_t kRightPart[8] = {128, 192, 224, 240, 248, 252, 254, 255};

// The tests keep the index within 0 to 7. With x 16 and l 18.5 the index is 2, giving 63: the two
// leftmost sub-columns drop out.
std::uint8_t LeftPart(float x, float l) {
    if (x > l)
        return 255;
    if (x + 8 <= l)
        return 0;
    return kLeftPart[static_cast<int>(l - x)];
}

// The sub-column that holds r is kept: x 16 and r 18.5 give 224, the three leftmost.
std::uint8_t RightPart(float x, float r) {
    if (x + 8 <= r)
        return 255;
    if (x > r)
        return 0;
    return kRightPart[static_cast<int>(r - x)];
}

} // namespace

CoverageMask RowCoverage(float x, const SubRowSpan spans[4]) {
    CoverageMask mask = 0;
    for (int i = 0; i < 4; ++i) {
        // A span from 18.5 to 20.2 at x 16 gives 63 & 248 = 56, three sub-columns. The first span
        // fills the lowest byte.
        const std::uint32_t row = LeftPart(x, spans[i].left) & RightPart(x, spans[i].right);
        mask |= row << (8 * i);
    }
    return mask;
}

float CoverageFraction(CoverageMask mask) {
    return static_cast<float>(std::popcount(mask)) / 32.0f;
}

bool CoverageCentroid(Vec3& point, CoverageMask mask) {
    float columnMeans = 0, rowSum = 0;
    int rows = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned row = (mask >> (8 * i)) & 0xFF;
        if (!row)
            continue;
        int columns = 0, bits = 0;
        for (int column = 0; column < 8; ++column) {
            // The highest bit is the leftmost sub-column.
            if (row & (0x80u >> column)) {
                columns += column + 1;
                ++bits;
            }
        }
        // Each row that has bits weighs the same, however many it has.
        columnMeans += static_cast<float>(columns) / static_cast<float>(bits);
        rowSum += static_cast<float>(i + 1);
        ++rows;
    }
    if (!rows)
        return false;
    // A whole pixel would move the point onto its neighbour.
    auto withinPixel = [](float d) { return d == 1.0f ? 0.999f : d; };
    // A full mask moves x by 4.5 / 8 = 0.5625; bits in the last sub-column alone would give
    // exactly 1.
    point.x += withinPixel(columnMeans / static_cast<float>(rows) / 8.0f);
    point.y += withinPixel(rowSum / static_cast<float>(rows) / 4.0f);
    return true;
}

void ParallelogramCoordinates(float x, float y, const EdgePair& edges, float& u, float& v) {
    const float a = edges.a, b = edges.b, c = edges.c, d = edges.d;
    // Solves x = u * a + v * c and y = u * b + v * d; the other branch is the same solution with a
    // at zero.
    if (a != 0) {
        v = (a * y - x * b) / (a * d - b * c);
        u = (y * c - x * d) / (c * b - d * a);
    } else {
        v = x / c;
        u = (y * c - x * d) / (c * b);
    }
    v = std::clamp(v, 0.0f, 1.0f);
    u = std::clamp(u, 0.0f, 1.0f);
}

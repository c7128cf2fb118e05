// Sub-pixel coverage geometry of the scan converters: masks from sub-row spans, their
// fraction and centroid, and the coordinates of a point in a triangle's edge parallelogram.
#pragma once

#include "foundation/Vector.h"
#include "render/FrameBuffer.h"

// A span of one sub-row in eighths of a pixel.
struct SubRowSpan {
    float left, right;
};

// The mask of the pixel whose left edge is at `x` (eighths of a pixel), one span per sub-row.
CoverageMask RowCoverage(float x, const SubRowSpan spans[4]);
// Set bits over 32.
float CoverageFraction(CoverageMask mask);
// Moves `point` by the mask's centroid inside the pixel (never by a whole pixel); false and
// nothing moved for an empty mask.
bool CoverageCentroid(Vec3& point, CoverageMask mask);

// The triangle's two edges from its first vertex, as the shading record stores them: the
// first, second, fourth and fifth floats are (a, b) and (c, d).
struct EdgePair {
    float a, b, unused0, c, d, unused1;
};
// (u, v) of (x, y) in the parallelogram of the edges, each held within 0..1.
void ParallelogramCoordinates(float x, float y, const EdgePair& edges, float& u, float& v);

// The measures of one edge of a patch piece (its four Bezier points in view space) that decide
// how far the tessellator subdivides: how far the edge bends, and laying a nearly straight edge
// exactly straight. Each depends on the four points alone, so two patches sharing an edge
// reach the same decisions for it. Whether an edge fits in a pixel is RenderInfo::EdgeIsSubPixel.
#pragma once

#include "foundation/Vector.h"

// 0 for a straight edge (or a chord shorter than 0.001), up to 1 when an end tangent stands at a
// right angle to the chord; with both tangents, the worse end.
float EdgeBend(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);
// Moves the handles onto the chord, each keeping its distance from its end point; a closed edge
// collapses both handles onto the ends.
void StraightenEdge(const Vec3& p0, Vec3& p1, Vec3& p2, const Vec3& p3);

// The measures of one edge of a patch piece (its four Bezier points in view space) that decide
// how far the tessellator subdivides: how far the edge bends, and laying a nearly straight edge
// exactly straight. Each depends on the four points alone, so two patches sharing an edge
// reach the same decisions for it. Whether an edge fits in a pixel is RenderInfo::EdgeIsSubPixel.
// Beside them, how far a piece twists between its edges, which no edge measure sees.
#pragma once

#include "foundation/Vector.h"

class RenderInfo;
struct PatchPiece;

// 0 for a straight edge (or a chord shorter than 0.001), up to 1 when an end tangent stands at a
// right angle to the chord; with both tangents, the worse end.
float EdgeBend(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);
// Moves the handles onto the chord, each keeping its distance from its end point; a closed edge
// collapses both handles onto the ends.
void StraightenEdge(const Vec3& p0, Vec3& p1, Vec3& p2, const Vec3& p3);

// How far the two flat triangles of a leaf would miss the middle of the piece: half the distance
// between the midpoints of its diagonals along their common normal. A piece whose four edges run
// straight can still be a saddle, which its edges' bends never show; 0 when the corners lie in
// one plane or the diagonals are parallel.
float PieceTwist(const PatchPiece& piece);
// The same in pixels at the piece's nearest corner, the piece in view space and wholly beyond
// the eye plane.
float LeafTwistPixels(const RenderInfo& context, const PatchPiece& piece);
// The twist a leaf may keep at a subdivision tolerance, where no pixel tells what shows: as far
// from the surface as the chord of its longest edge may stray from that edge when it bends by
// the tolerance (a quarter of the chord's length times the tangent of that angle).
float TwistAllowance(const PatchPiece& piece, float tolerance);
// Whether the piece's edges along t (columns 0 and 3) are longer together than those along s:
// halving a twisted piece the longer way takes the most twist out of it.
bool LongerAlongT(const PatchPiece& piece);
// The tangent of the angle between an edge's end tangent and its chord at which the edge
// bends by `bend`.
float BendTangent(float bend);

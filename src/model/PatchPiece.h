// The twelve boundary control points of a bicubic Bezier patch piece, the surface and normal
// they stand for, and the splits that subdivide a piece: halving across either parameter and
// cutting a three-sided piece into three four-sided ones.
#pragma once

#include "foundation/Vector.h"

// Points are named by row and column of the 4 x 4 grid and stored in the order of the
// image-map outlines (row 0, the outer points of rows 1 and 2, row 3), so an outline of twelve
// points and a piece convert bytewise. Corners: 0 = P00, 1 = P03, 2 = P33, 3 = P30; s runs
// along the rows, t along the columns. The inner four points follow from the boundary: the
// handles of each column are blended linearly across s. A three-sided piece has P30 equal to
// P00 and leaves P10, P20 unused.
struct PatchPiece {
    Vec3 P00, P01, P02, P03, P10, P13, P20, P23, P30, P31, P32, P33;
    // The parameter range; the splits leave it to their callers.
    float s0, t0, s1, t1;

    // The twelve points as an outline, and back.
    void SetPoints(const Vec3 outline[12]);
    void GetPoints(Vec3 outline[12]) const;

    // The box of the twelve points (the inner points are not looked at).
    static void GetBounds(const PatchPiece& piece, float minimum[3], float maximum[3]);
    // The unit normal (dS x dT) at (s, t); a zero vector comes back unnormalised.
    static Vec3 GetNormal(const PatchPiece& piece, float s, float t);
    // `low` covers t from 0 to 0.5 and keeps row 0; `high` covers 0.5 to 1 and keeps row 3.
    static void SplitInT(const PatchPiece& piece, PatchPiece& low, PatchPiece& high);
    // `low` covers s from 0 to 0.5 and keeps column 0; `high` covers 0.5 to 1.
    static void SplitInS(const PatchPiece& piece, PatchPiece& low, PatchPiece& high);
    // Three four-sided pieces meeting at a centre, each with its corner 0 at a corner of the
    // triangle (P00, P03, P33 in turn); `centreNormal` is the unit normal of the edge midpoints'
    // plane that the centre was pushed along.
    static void SplitTriangle(const PatchPiece& triangle, PatchPiece& a, PatchPiece& b,
                              PatchPiece& c, Vec3& centreNormal);
};

// The first derivative of the cubic Bezier segment at t.
Vec3 BezierDerivative(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t);

// De Casteljau at one half: the first half is (P0, a, b, m), the second (m, c, d, P3).
struct BezierHalves {
    Vec3 a, b, m, c, d;
};
void SplitBezierHalf(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                     BezierHalves& halves);

// Moves `point` along `direction` by its own offset from the plane through a, b and c measured
// along `direction`, so that offset doubles; nothing when the direction runs in the plane.
void PushCentreFromCornerPlane(const Vec3& a, const Vec3& b, const Vec3& c, Vec3& point,
                               const Vec3& direction);

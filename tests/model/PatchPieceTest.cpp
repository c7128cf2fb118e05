// Bezier patch pieces: derivatives, normals, the halvings and the cut of a triangle into three.
#include "ModelTestSupport.h"

#include "model/CurveEvaluation.h"
#include "model/PatchPiece.h"

namespace {

// A piece whose point (column, row) lies at `origin` + column * along + row * across: a flat
// parallelogram with evenly spaced handles.
PatchPiece FlatPiece(const Vec3& origin, const Vec3& along, const Vec3& across) {
    auto at = [&](int column, int row) {
        return origin + along * float(column) + across * float(row);
    };
    PatchPiece p;
    // The first digit of a point's name is its row and the second its column, while `at` takes the
    // column first: P01 is at(1, 0), one step along. A piece holds only the twelve points round
    // its border, so there is no inner point to set.
    p.P00 = at(0, 0), p.P01 = at(1, 0), p.P02 = at(2, 0), p.P03 = at(3, 0);
    p.P10 = at(0, 1), p.P13 = at(3, 1), p.P20 = at(0, 2), p.P23 = at(3, 2);
    p.P30 = at(0, 3), p.P31 = at(1, 3), p.P32 = at(2, 3), p.P33 = at(3, 3);
    return p;
}

// A curved piece: the flat unit grid with its handles pulled up and sideways.
PatchPiece CurvedPiece() {
    PatchPiece p = FlatPiece(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    // Only handles move. The four corners stay on the flat grid, so a halving that lost the curve
    // of an edge would show between them.
    p.P01.z = 1, p.P02.z = 0.5f, p.P13.z = -0.7f, p.P23.x += 0.4f, p.P31.z = 0.3f, p.P20.z = 2;
    return p;
}

// The surface point by the piece's rule: the column cubic through the rows and the blended
// handles.
Vec3 SurfacePoint(const PatchPiece& p, float s, float t) {
    // `s` runs along the rows and `t` from row 0 to row 3. The side handles are blended as offsets
    // from their corners, so at s = 0 the result is exactly the cubic P00 P10 P20 P30, at s = 1
    // the cubic P03 P13 P23 P33.
    Vec3 r0 = BezierPoint(p.P00, p.P01, p.P02, p.P03, s);
    Vec3 r3 = BezierPoint(p.P30, p.P31, p.P32, p.P33, s);
    Vec3 h0 = (p.P10 - p.P00) + ((p.P13 - p.P03) - (p.P10 - p.P00)) * s;
    Vec3 h3 = (p.P20 - p.P30) + ((p.P23 - p.P33) - (p.P20 - p.P30)) * s;
    return BezierPoint(r0, r0 + h0, r3 + h3, r3, t);
}

// `normal` has to be of unit length for the tolerance to be a distance from the plane through
// `origin`.
void ExpectAllPointsIn(const PatchPiece& p, const Vec3& origin, const Vec3& normal) {
    Vec3 points[12];
    p.GetPoints(points);
    for (const Vec3& point : points)
        EXPECT_NEAR((point - origin).Dot(normal), 0, 1e-5f) << Show(point);
}

} // namespace

TEST(PatchPiece, DerivativeMatchesDifferences) {
    const Vec3 p0(0, 0, 0), p1(1, 2, 0), p2(3, -1, 1), p3(4, 0, 2);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const float h = 1e-3f;
        // At t = 0 and t = 1 one sample lies just outside the curve, where the cubic simply
        // continues. Dividing by 2h multiplies float rounding by 500, hence the wide tolerance.
        Vec3 slope = (BezierPoint(p0, p1, p2, p3, t + h) - BezierPoint(p0, p1, p2, p3, t - h)) *
                     (1 / (2 * h));
        ExpectNear(BezierDerivative(p0, p1, p2, p3, t), slope, 2e-2f);
    }
    // The ends: three times the end handles.
    ExpectNear(BezierDerivative(p0, p1, p2, p3, 0), (p1 - p0) * 3);
    ExpectNear(BezierDerivative(p0, p1, p2, p3, 1), (p3 - p2) * 3);
}

TEST(PatchPiece, FlatPiecesKeepTheirPlane) {
    const Vec3 origin(1, 2, 3), along(1, 0, 0.5f), across(0, 2, 0);
    PatchPiece flat = FlatPiece(origin, along, across);
    // The cross product is (-1, 0, 2), of length sqrt(5), so it is scaled to unit length before it
    // is compared.
    Vec3 normal = along.Cross(across);
    normal *= 1 / normal.Length();
    for (float s : {0.0f, 0.25f, 1.0f})
        for (float t : {0.0f, 0.6f, 1.0f})
            ExpectNear(PatchPiece::GetNormal(flat, s, t), normal);
    PatchPiece low, high;
    PatchPiece::SplitInT(flat, low, high);
    ExpectAllPointsIn(low, origin, normal);
    ExpectAllPointsIn(high, origin, normal);
    PatchPiece::SplitInS(flat, low, high);
    ExpectAllPointsIn(low, origin, normal);
    ExpectAllPointsIn(high, origin, normal);
}

TEST(PatchPiece, HalvesFollowTheSurface) {
    const PatchPiece curved = CurvedPiece();
    PatchPiece low, high;
    PatchPiece::SplitInT(curved, low, high);
    // The boundary edges that are halved lie on the parent's edges; the kept rows are kept.
    for (float u : {0.0f, 0.3f, 1.0f}) {
        // Each half has its own 0 to 1 range: u = 0.3 is the parent's t = 0.15 in the low half and
        // 0.65 in the high one.
        ExpectNear(SurfacePoint(low, 0, u), SurfacePoint(curved, 0, u * 0.5f));
        ExpectNear(SurfacePoint(high, 1, u), SurfacePoint(curved, 1, 0.5f + u * 0.5f));
        ExpectNear(SurfacePoint(low, u, 0), SurfacePoint(curved, u, 0));
        ExpectNear(SurfacePoint(high, u, 1), SurfacePoint(curved, u, 1));
    }
    // The last row of the low half is the first row of the high one. If their handles differed,
    // the surface would open along the cut.
    EXPECT_TRUE(low.P31.Equals(high.P01) && low.P32.Equals(high.P02));
    PatchPiece::SplitInS(curved, low, high);
    for (float u : {0.0f, 0.4f, 1.0f}) {
        ExpectNear(SurfacePoint(low, u, 0), SurfacePoint(curved, u * 0.5f, 0));
        ExpectNear(SurfacePoint(high, u, 1), SurfacePoint(curved, 0.5f + u * 0.5f, 1));
    }
    // Here the seam is a column: column 3 of the low half against column 0 of the high one.
    EXPECT_TRUE(low.P13.Equals(high.P10) && low.P23.Equals(high.P20));
}

TEST(PatchPiece, HalvingAStraightSegmentSpacesItEvenly) {
    BezierHalves h;
    SplitBezierHalf(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), h);
    // Repeated averaging gives 0.5, 1.5, 2.5, then 1 and 2, then 1.5. The halves are 0, a, b, m
    // and m, c, d, 3, sharing m.
    ExpectNear(h.a, {0.5f, 0, 0});
    ExpectNear(h.b, {1, 0, 0});
    ExpectNear(h.m, {1.5f, 0, 0});
    ExpectNear(h.c, {2, 0, 0});
    ExpectNear(h.d, {2.5f, 0, 0});
}

TEST(PatchPiece, VanishingRowDerivativesGiveAZeroNormal) {
    // Every point at one spot: no direction anywhere.
    PatchPiece p = FlatPiece(Vec3(2, 2, 2), Vec3(0, 0, 0), Vec3(0, 0, 0));
    Vec3 normal = PatchPiece::GetNormal(p, 0.5f, 0.5f);
    // A normal scaled by one over a zero length would hold NaN, which equals nothing, so this also
    // catches a missing zero check.
    EXPECT_TRUE(normal.Equals(Vec3(0, 0, 0))) << Show(normal);
}

TEST(PatchPiece, PushingAlongThePlaneLeavesThePoint) {
    Vec3 point(1, 1, 1);
    // The corners span z = 0 and the point lies 1 above it. It is changed in place, so the second
    // push starts from what the first one left.
    PushCentreFromCornerPlane(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), point, Vec3(1, 0, 0));
    EXPECT_TRUE(point.Equals(Vec3(1, 1, 1)));
    // Across the plane the offset doubles.
    PushCentreFromCornerPlane(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), point, Vec3(0, 0, 1));
    ExpectNear(point, {1, 1, 2});
}

TEST(PatchPiece, AStraightTriangleIsCutInItsPlane) {
    // The triangle (0,0,1) (3,0,1) (0,3,1), straight edges, handles at thirds.
    const Vec3 a(0, 0, 1), b(3, 0, 1), c(0, 3, 1);
    auto at = [](const Vec3& p, const Vec3& q, float t) { return p + (q - p) * t; };
    PatchPiece t;
    // A triangle is a piece whose column 0 has shrunk to the corner `a`. Row 3 is stored from `a`
    // to `c`, against the way round the triangle, so P32 is the handle next to `c`.
    t.P00 = a, t.P01 = at(a, b, 1.0f / 3), t.P02 = at(a, b, 2.0f / 3), t.P03 = b;
    t.P13 = at(b, c, 1.0f / 3), t.P23 = at(b, c, 2.0f / 3), t.P33 = c;
    t.P32 = at(c, a, 1.0f / 3), t.P31 = at(c, a, 2.0f / 3), t.P30 = a;
    t.P10 = t.P20 = a;
    PatchPiece pieces[3];
    Vec3 centreNormal;
    PatchPiece::SplitTriangle(t, pieces[0], pieces[1], pieces[2], centreNormal);
    ExpectNear(centreNormal, {0, 0, 1});
    // The centre of the flat triangle is the mean of its corners: (0 + 3 + 0) / 3 = 1 in x and in
    // y.
    ExpectNear(pieces[0].P33, {1, 1, 1});
    const Vec3 corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "piece " << k);
        ExpectNear(pieces[k].P00, corners[k]);
        EXPECT_TRUE(pieces[k].P33.Equals(pieces[0].P33));
        ExpectAllPointsIn(pieces[k], a, Vec3(0, 0, 1));
        // Column 3 of each piece, from the outline in to the centre, is row 3 of the next. The
        // remainder takes the last piece back to the first, so all three seams are checked.
        EXPECT_TRUE(pieces[(k + 1) % 3].P30.Equals(pieces[k].P03));
        EXPECT_TRUE(pieces[(k + 1) % 3].P31.Equals(pieces[k].P13));
        EXPECT_TRUE(pieces[(k + 1) % 3].P32.Equals(pieces[k].P23));
    }
}

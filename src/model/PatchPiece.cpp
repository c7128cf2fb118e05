// Bezier patch piece arithmetic. The operations keep one fixed order of float operations, so
// that two patches evaluating a shared edge from its four points make bit-identical results.
#include "model/PatchPiece.h"

#include "model/CurveEvaluation.h"

#include <cstddef>
#include <cstring>

namespace {

// Evaluates, bounds and cuts cubic patches that are held as twelve boundary points, with no inner
// points stored. Whatever the interior needs is rebuilt from the handles that leave the edges. The
// two halving cuts and the triangle cut all pass their edges through SplitBezierHalf, then write
// each new inner edge with the same values into both pieces that share it, so neighbours meet
// exactly.
Vec3 Normalized(const Vec3& v) {
    float length = v.Length();
    // A zero vector comes back unchanged instead of being divided by zero, so callers can get a
    // normal or direction of length 0.
    return length != 0 ? v * (1 / length) : v;
}

// The inner point of a split edge between two halves: the middle point plus the mean of the
// two handles that leave the edge's ends across it.
Vec3 InnerPoint(const Vec3& middle, const Vec3& firstHandle, const Vec3& secondHandle) {
    // For SplitInS this is the inner point that GetNormal builds at s = 0.5, where the blended
    // handle is the mean of the two.
    return middle + (firstHandle + secondHandle) * 0.5f;
}

} // namespace

// SetPoints and GetPoints copy the twelve members as one array. A member added between P00 and P33
// stops the build here, but swapping members between those two does not, and would silently change
// what each outline position means.
static_assert(sizeof(Vec3[12]) == 12 * sizeof(Vec3) &&
              offsetof(PatchPiece, P33) == 11 * sizeof(Vec3));

void PatchPiece::SetPoints(const Vec3 outline[12]) {
    std::memcpy(static_cast<void*>(&P00), outline, sizeof(Vec3) * 12);
}

void PatchPiece::GetPoints(Vec3 outline[12]) const {
    std::memcpy(static_cast<void*>(outline), &P00, sizeof(Vec3) * 12);
}

// A Bezier curve stays within the hull of its control points, so the box holds the four edge
// curves. Inner points built from the handles are not counted.
void PatchPiece::GetBounds(const PatchPiece& piece, float minimum[3], float maximum[3]) {
    const Vec3* points[12] = {&piece.P00, &piece.P01, &piece.P02, &piece.P03,
                              &piece.P10, &piece.P13, &piece.P20, &piece.P23,
                              &piece.P30, &piece.P31, &piece.P32, &piece.P33};
    minimum[0] = maximum[0] = piece.P00.x;
    minimum[1] = maximum[1] = piece.P00.y;
    minimum[2] = maximum[2] = piece.P00.z;
    for (const Vec3* point : points) {
        const float values[3] = {point->x, point->y, point->z};
        for (int axis = 0; axis < 3; ++axis) {
            if (values[axis] < minimum[axis])
                minimum[axis] = values[axis];
            if (values[axis] > maximum[axis])
                maximum[axis] = values[axis];
        }
    }
}

Vec3 BezierDerivative(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    auto component = [t](float a, float b, float c, float d) {
        // The derivative as a quadratic in t, in nested form: it gives 3(b - a) at t = 0 and 3(d -
        // c) at t = 1.
        return 3 * (t * (t * (3 * b - 3 * c + d - a) + (2 * a - 4 * b + 2 * c)) + (b - a));
    };
    return {component(p0.x, p1.x, p2.x, p3.x), component(p0.y, p1.y, p2.y, p3.y),
            component(p0.z, p1.z, p2.z, p3.z)};
}

// The halves are p0, a, b, m and m, c, d, p3. For one coordinate with values 0, 0, 8, 8 the
// results are a = 0, b = 2, m = 4, c = 6 and d = 8.
void SplitBezierHalf(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                     BezierHalves& h) {
    h.a = (p0 + p1) * 0.5f;
    h.b = (p0 + p1 * 2 + p2) * 0.25f;
    h.m = (p0 + p1 * 3 + p2 * 3 + p3) * 0.125f;
    h.c = (p1 + p2 * 2 + p3) * 0.25f;
    h.d = (p2 + p3) * 0.5f;
}

void PushCentreFromCornerPlane(const Vec3& a, const Vec3& b, const Vec3& c, Vec3& point,
                               const Vec3& direction) {
    Vec3 n = (c - a).Cross(b - a);
    float along = direction.Dot(n);
    // Zero when the direction runs parallel to the plane, or when the direction or the corner
    // triangle is degenerate; the point then stays put.
    if (along == 0)
        return;
    // This doubles the point's distance from the plane: a point 2 above it, pushed straight up,
    // ends 4 above. The length and sign of n cancel out, so it need not be a unit vector.
    point += direction * ((point - a).Dot(n) / along);
}

Vec3 PatchPiece::GetNormal(const PatchPiece& p, float s, float t) {
    Vec3 r0 = BezierPoint(p.P00, p.P01, p.P02, p.P03, s);
    Vec3 r0Derivative = BezierDerivative(p.P00, p.P01, p.P02, p.P03, s);
    Vec3 r3 = BezierPoint(p.P30, p.P31, p.P32, p.P33, s);
    Vec3 r3Derivative = BezierDerivative(p.P30, p.P31, p.P32, p.P33, s);
    Vec3 startHandle = p.P10 - p.P00, endHandle = p.P13 - p.P03;
    Vec3 startBack = p.P20 - p.P30, endBack = p.P23 - p.P33;
    Vec3 inner1 = r0 + (startHandle + (endHandle - startHandle) * s);
    Vec3 inner2 = r3 + (startBack + (endBack - startBack) * s);
    Vec3 dt = BezierDerivative(r0, inner1, inner2, r3, t);
    // The slope along s is a straight blend of the two rows' slopes, exact on the rows themselves.
    // If it is parallel to dt, or either is zero, the returned normal is the zero vector.
    Vec3 ds = r0Derivative + (r3Derivative - r0Derivative) * t;
    return Normalized(ds.Cross(dt));
}

void PatchPiece::SplitInT(const PatchPiece& p, PatchPiece& low, PatchPiece& high) {
    BezierHalves first, last;
    SplitBezierHalf(p.P00, p.P10, p.P20, p.P30, first);
    SplitBezierHalf(p.P03, p.P13, p.P23, p.P33, last);
    Vec3 inner1 = InnerPoint(first.m, p.P31 - p.P30, p.P01 - p.P00);
    Vec3 inner2 = InnerPoint(last.m, p.P32 - p.P33, p.P02 - p.P03);

    low.P00 = p.P00, low.P10 = first.a, low.P20 = first.b, low.P30 = first.m;
    low.P03 = p.P03, low.P13 = last.a, low.P23 = last.b, low.P33 = last.m;
    low.P01 = p.P01, low.P02 = p.P02;
    low.P31 = inner1, low.P32 = inner2;

    // These lines still read row 3 of p after low has been filled, so low must not be the same
    // object as p: its P30 already holds the middle point.
    high.P00 = first.m, high.P10 = first.c, high.P20 = first.d, high.P30 = p.P30;
    high.P03 = last.m, high.P13 = last.c, high.P23 = last.d, high.P33 = p.P33;
    high.P31 = p.P31, high.P32 = p.P32;
    high.P01 = inner1, high.P02 = inner2;
}

void PatchPiece::SplitInS(const PatchPiece& p, PatchPiece& low, PatchPiece& high) {
    BezierHalves first, last;
    SplitBezierHalf(p.P00, p.P01, p.P02, p.P03, first);
    SplitBezierHalf(p.P30, p.P31, p.P32, p.P33, last);
    Vec3 inner1 = InnerPoint(first.m, p.P13 - p.P03, p.P10 - p.P00);
    Vec3 inner2 = InnerPoint(last.m, p.P23 - p.P33, p.P20 - p.P30);

    low.P00 = p.P00, low.P01 = first.a, low.P02 = first.b, low.P03 = first.m;
    low.P30 = p.P30, low.P31 = last.a, low.P32 = last.b, low.P33 = last.m;
    low.P10 = p.P10, low.P20 = p.P20;
    low.P13 = inner1, low.P23 = inner2;

    // As in SplitInT, p is read after low is written, so low must be a separate object.
    high.P00 = first.m, high.P01 = first.c, high.P02 = first.d, high.P03 = p.P03;
    high.P30 = last.m, high.P31 = last.c, high.P32 = last.d, high.P33 = p.P33;
    high.P13 = p.P13, high.P23 = p.P23;
    high.P10 = inner1, high.P20 = inner2;
}

// The fourth side must be collapsed onto P00: P10, P20 and P30 of t are not read, and the third
// edge ends at P00. The outputs must be distinct from t and from each other, as t is read after
// they are first written.
void PatchPiece::SplitTriangle(const PatchPiece& t, PatchPiece& a, PatchPiece& b, PatchPiece& c,
                               Vec3& centreNormal) {
    // Each edge's first half is a piece's row 0; its second half, read backwards, the next
    // piece's column 0.
    const Vec3* edges[3][4] = {{&t.P00, &t.P01, &t.P02, &t.P03},
                               {&t.P03, &t.P13, &t.P23, &t.P33},
                               {&t.P33, &t.P32, &t.P31, &t.P00}};
    PatchPiece* pieces[3] = {&a, &b, &c};
    Vec3 middles[3];
    for (int k = 0; k < 3; ++k) {
        BezierHalves h;
        SplitBezierHalf(*edges[k][0], *edges[k][1], *edges[k][2], *edges[k][3], h);
        PatchPiece& piece = *pieces[k];
        // The last edge wraps round: its second half becomes column 0 of piece a, from P00 back to
        // the third middle.
        PatchPiece& following = *pieces[(k + 1) % 3];
        piece.P00 = *edges[k][0];
        piece.P01 = h.a;
        piece.P02 = h.b;
        piece.P03 = h.m;
        following.P10 = h.d;
        following.P20 = h.c;
        following.P30 = h.m;
        middles[k] = h.m;
    }
    Vec3 centre = (middles[0] + middles[1] + middles[2]) * 0.33333334f;
    Vec3 normal = Normalized((middles[1] - middles[0]).Cross(middles[2] - middles[0]));
    // On a flat triangle the centre already lies in the corner plane and does not move; on a
    // bulging one it moves further out, along the normal of the three middles.
    PushCentreFromCornerPlane(t.P00, t.P03, t.P33, centre, normal);
    centreNormal = normal;

    // The mean of the corner tangents of the two other edges gives each inner column's start.
    const Vec3 across[3] = {((t.P31 - t.P00) + (t.P13 - t.P03)) * 0.5f,
                            ((t.P32 - t.P33) + (t.P02 - t.P03)) * 0.5f,
                            ((t.P01 - t.P00) + (t.P23 - t.P33)) * 0.5f};
    for (int k = 0; k < 3; ++k) {
        PatchPiece& piece = *pieces[k];
        const Vec3 middle = piece.P03;
        Vec3 offset = middle - centre;
        float half = offset.Length() / 2;
        Vec3 direction = Normalized(offset);
        piece.P33 = centre;
        // The double cross product drops the part of the direction along the normal: with normal
        // (0, 0, 1), direction (0.6, 0, 0.8) becomes (0.6, 0, 0). All three inner edges therefore
        // leave the centre in one plane, the one that centreNormal stands on.
        piece.P23 = centre + normal.Cross(direction.Cross(normal)) * half;
        piece.P13 = middle + Normalized(across[k]) * half;
    }
    // Column 3 of piece k and row 3 of the next piece are the same curve from middle k to the
    // centre, so its two inner points are copied, not computed again.
    for (int k = 0; k < 3; ++k) {
        PatchPiece& following = *pieces[(k + 1) % 3];
        following.P31 = pieces[k]->P13;
        following.P32 = pieces[k]->P23;
    }
}

// Cutting a three-sided Bezier outline into three four-sided pieces that meet at a centre
// pushed off the corners' plane as far as the edges bulge.
#include "render/TriangleMapping.h"

#include <cmath>

namespace {

// Grid positions by row and column.
enum : int { P00 = 0, P01, P02, P03, P10, P13, P20, P23, P30, P31, P32, P33 };

Vec3 Normalized(const Vec3& v) {
    float length = v.Length();
    return length != 0 ? v * (1 / length) : v;
}

// De Casteljau at one half: the curve's first half is (p0, a, b, m), its second (m, c, d, p3).
struct Halves {
    Vec3 a, b, m, c, d;
};

Halves SplitBezierHalf(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    return {(p0 + p1) * 0.5f, (p0 + p1 * 2 + p2) * 0.25f, (p0 + p1 * 3 + p2 * 3 + p3) * 0.125f,
            (p1 + p2 * 2 + p3) * 0.25f, (p2 + p3) * 0.5f};
}

// Moves `point` along `direction` by its own offset from the plane through a, b and c measured
// along `direction`; nothing when the direction runs in the plane.
void PushCentreFromCornerPlane(const Vec3& a, const Vec3& b, const Vec3& c, Vec3& point,
                               const Vec3& direction) {
    Vec3 n = (c - a).Cross(b - a);
    float along = direction.Dot(n);
    if (along == 0)
        return;
    point += direction * ((point - a).Dot(n) / along);
}

} // namespace

void SplitTriangleMapping(const BoundaryGrid& t, BoundaryGrid pieces[3]) {
    // Each edge's first half is a piece's first row; its second half, read backwards, the next
    // piece's first column.
    const Vec3* edges[3][4] = {{&t[P00], &t[P01], &t[P02], &t[P03]},
                               {&t[P03], &t[P13], &t[P23], &t[P33]},
                               {&t[P33], &t[P32], &t[P31], &t[P00]}};
    Vec3 middles[3];
    for (int k = 0; k < 3; ++k) {
        Halves h = SplitBezierHalf(*edges[k][0], *edges[k][1], *edges[k][2], *edges[k][3]);
        BoundaryGrid& piece = pieces[k];
        BoundaryGrid& following = pieces[(k + 1) % 3];
        piece[P00] = *edges[k][0];
        piece[P01] = h.a;
        piece[P02] = h.b;
        piece[P03] = h.m;
        following[P10] = h.d;
        following[P20] = h.c;
        following[P30] = h.m;
        middles[k] = h.m;
    }
    Vec3 centre = (middles[0] + middles[1] + middles[2]) * 0.33333334f;
    Vec3 normal = Normalized((middles[1] - middles[0]).Cross(middles[2] - middles[0]));
    PushCentreFromCornerPlane(t[P00], t[P03], t[P33], centre, normal);

    // The mean of the corner tangents of the two other edges gives each inner column's start.
    const Vec3 across[3] = {((t[P31] - t[P00]) + (t[P13] - t[P03])) * 0.5f,
                            ((t[P32] - t[P33]) + (t[P02] - t[P03])) * 0.5f,
                            ((t[P01] - t[P00]) + (t[P23] - t[P33])) * 0.5f};
    for (int k = 0; k < 3; ++k) {
        BoundaryGrid& piece = pieces[k];
        const Vec3& middle = piece[P03];
        Vec3 offset = middle - centre;
        float half = offset.Length() / 2;
        Vec3 direction = Normalized(offset);
        piece[P33] = centre;
        piece[P23] = centre + normal.Cross(direction.Cross(normal)) * half;
        piece[P13] = middle + Normalized(across[k]) * half;
    }
    for (int k = 0; k < 3; ++k) {
        BoundaryGrid& following = pieces[(k + 1) % 3];
        following[P31] = pieces[k][P13];
        following[P32] = pieces[k][P23];
    }
}

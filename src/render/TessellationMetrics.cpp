// Edge bend, straightening and the one-pixel test of the tessellator, and the twist of a piece.
#include "render/TessellationMetrics.h"

#include "model/PatchPiece.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// One component of 0.001 is enough. A handle nearer its end than that on every axis gives no
// direction, and Unit would divide by a length at or near zero.
bool CountsAsTangent(const Vec3& v) {
    return std::fabs(v.x) >= 0.001f || std::fabs(v.y) >= 0.001f || std::fabs(v.z) >= 0.001f;
}

Vec3 DividedBy(const Vec3& v, float d) {
    return {v.x / d, v.y / d, v.z / d};
}

Vec3 Unit(const Vec3& v) {
    return DividedBy(v, v.Length());
}

} // namespace

// The points are taken by value because the perspective branch projects them in place. Pan and
// window centre are left out, since they cancel in the differences below.
int RenderInfo::EdgeIsSubPixel(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) const {
    Vec3* points[4] = {&p0, &p1, &p2, &p3};
    if (focalFactor != 0) {
        for (Vec3* p : points) {
            if (p->z > kEyePlaneZ)
                return 0;
            float k = focalFactor / p->z;
            p->x *= k;
            p->y *= k;
        }
    }
    // Across and down distances from p0 are added: 0.5 and 0.4 pixels fit, 0.6 and 0.6 do not.
    for (int k = 1; k < 4; ++k) {
        float pixels = std::fabs(p0.y - points[k]->y) * VerticalScale() +
                       std::fabs(p0.x - points[k]->x) * HorizontalScale();
        // Written as a negation so that a NaN distance also answers 0.
        if (!(pixels < 1.0f))
            return 0;
    }
    return 1;
}

float EdgeBend(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    Vec3 chord = p3 - p0;
    float length = chord.Length();
    if (length < 0.001f)
        return 0;
    chord = DividedBy(chord, length);
    Vec3 start = p1 - p0, end = p3 - p2;
    bool hasStart = CountsAsTangent(start), hasEnd = CountsAsTangent(end);
    if (!hasStart && !hasEnd)
        return 0;
    // The smaller cosine is the larger bend: cosines 0.8 and 0.6 give 0.4.
    if (hasStart && hasEnd)
        return 1 - std::fmin(std::fabs(Unit(start).Dot(chord)), std::fabs(Unit(end).Dot(chord)));
    return 1 - std::fabs(Unit(hasStart ? start : end).Dot(chord));
}

void StraightenEdge(const Vec3& p0, Vec3& p1, Vec3& p2, const Vec3& p3) {
    Vec3 chord = p3 - p0;
    float d = chord.Length();
    // A zero chord has no direction to divide out.
    if (d == 0) {
        p1 = p0;
        p2 = p3;
        return;
    }
    Vec3 u = DividedBy(chord, d);
    float startLength = (p1 - p0).Length(), endLength = (p2 - p3).Length();
    p1 = p0 + u * startLength;
    p2 = p3 - u * endLength;
}

float PieceTwist(const PatchPiece& p) {
    const Vec3 normal = (p.P33 - p.P00).Cross(p.P30 - p.P03);
    const float length = normal.Length();
    if (length == 0)
        return 0;
    const Vec3 apart = (p.P00 + p.P33) - (p.P03 + p.P30);
    // apart is twice the vector between the diagonals' midpoints, hence 4 for half that distance.
    // A unit square with two opposite corners raised by 1 gives 0.5.
    return std::fabs(apart.Dot(normal)) / length / 4;
}

float LeafTwistPixels(const RenderInfo& context, const PatchPiece& p) {
    float pixelsPerUnit = std::max(context.HorizontalScale(), context.VerticalScale());
    if (context.focalFactor != 0) {
        // Depths beyond the eye plane are negative, so the greatest z is the nearest corner, where
        // a unit covers most pixels.
        const float nearest = std::max({p.P00.z, p.P03.z, p.P33.z, p.P30.z});
        pixelsPerUnit *= std::fabs(context.focalFactor / nearest);
    }
    return PieceTwist(p) * pixelsPerUnit;
}

float TwistAllowance(const PatchPiece& p, float tolerance) {
    const float longest = std::max({(p.P03 - p.P00).Length(), (p.P33 - p.P03).Length(),
                                    (p.P30 - p.P33).Length(), (p.P00 - p.P30).Length()});
    return longest * BendTangent(tolerance) / 4;
}

// Equal sums answer false, which makes SubdividePiece split in s.
bool LongerAlongT(const PatchPiece& p) {
    const float alongS = (p.P03 - p.P00).Length() + (p.P33 - p.P30).Length();
    const float alongT = (p.P30 - p.P00).Length() + (p.P33 - p.P03).Length();
    return alongT > alongS;
}

float BendTangent(float bend) {
    const float cosine = 1 - bend;
    return std::sqrt(std::max(0.0f, 1 - cosine * cosine)) / cosine;
}

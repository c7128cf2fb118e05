// Rotation constructors of the affine matrix and the rotation of a quaternion. Each builds its
// rows directly from the sines and cosines of its angles.
#include "foundation/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// Holds the cosine and sine of one angle, computed once, since the matrix entries below use each
// of them several times.
struct Angle {
    float c, s;
    explicit Angle(float radians) : c(std::cos(radians)), s(std::sin(radians)) {}
};

} // namespace

Mat3::Mat3(const Quaternion& q) {
    float n = q.NormSquared();
    // Dividing by the squared norm makes the quaternion's length drop out, so q need not be a unit
    // one: (0, 0, 2, 2) gives k = 0.25 and a quarter turn about Z, as its unit form would.
    float k = n > 0 ? 2 / n : 0;
    float xs = q.x * k, ys = q.y * k, zs = q.z * k;
    row[0] = Vec3(1 - (q.y * ys + q.z * zs), q.x * ys - q.w * zs, q.x * zs + q.w * ys);
    row[1] = Vec3(q.x * ys + q.w * zs, 1 - (q.x * xs + q.z * zs), q.y * zs - q.w * xs);
    row[2] = Vec3(q.x * zs - q.w * ys, q.y * zs + q.w * xs, 1 - (q.x * xs + q.y * ys));
}

Matrix34 RotationX(float radians) {
    Angle a(radians);
    return Matrix34({1, 0, 0, 0}, {0, a.c, -a.s, 0}, {0, a.s, a.c, 0});
}

Matrix34 RotationY(float radians) {
    Angle a(radians);
    // The minus sign sits below the diagonal here, unlike in the X and Z turns, because a positive
    // turn about Y carries z towards x: a quarter turn takes (0, 0, 1) to (1, 0, 0).
    return Matrix34({a.c, 0, a.s, 0}, {0, 1, 0, 0}, {-a.s, 0, a.c, 0});
}

Matrix34 RotationZ(float radians) {
    Angle a(radians);
    return Matrix34({a.c, -a.s, 0, 0}, {a.s, a.c, 0, 0}, {0, 0, 1, 0});
}

Matrix34 RotationMatrix(float degrees, const Vec3& axis) {
    return RotationMatrixRadians(degrees / kDegreesPerRadian, axis);
}

Matrix34 RotationMatrixRadians(float radians, const Vec3& axis) {
    Angle a(radians);
    // The entries below sum cos on the diagonal, (1 - cos) times the products n.n^T, and sin times
    // the cross-product matrix of n; this holds only for a unit axis.
    float t = 1 - a.c;
    Vec3 n = axis;
    float length = n.Length();
    if (length != 0)
        n.Scale(1 / length);
    float x = n.x, y = n.y, z = n.z;
    return Matrix34({a.c + t * x * x, t * x * y - a.s * z, t * x * z + a.s * y, 0},
                    {t * x * y + a.s * z, a.c + t * y * y, t * y * z - a.s * x, 0},
                    {t * x * z - a.s * y, t * y * z + a.s * x, a.c + t * z * z, 0});
}

Matrix34 RotationBetween(const Vec3& a, const Vec3& b) {
    float d = a.Dot(b);
    float lengths = a.Length() * b.Length();
    // A zero vector makes both d and lengths 0, so it also returns here, before the division by
    // lengths.
    if (a.Equals(b) || std::fabs(d - lengths) < 0.00001f)
        return IdentityMatrix();
    // Rounding can push the cosine of nearly parallel long vectors past 1, where acos has no
    // value; the angle is then 0 or pi.
    float cosine = std::clamp(d / lengths, -1.0f, 1.0f);
    // The cross product's length does not matter, as the callee normalises the axis.
    return RotationMatrixRadians(std::acos(cosine), a.Cross(b));
}

Matrix34 EulerRotationZYX(float a, float b, float c) {
    Angle z(a / kDegreesPerRadian), y(b / kDegreesPerRadian), x(c / kDegreesPerRadian);
    return Matrix34({z.c * y.c, z.c * y.s * x.s - z.s * x.c, z.c * y.s * x.c + z.s * x.s, 0},
                    {z.s * y.c, z.s * y.s * x.s + z.c * x.c, z.s * y.s * x.c - z.c * x.s, 0},
                    {-y.s, y.c * x.s, y.c * x.c, 0});
}

namespace {

// Float error can put a ratio of matrix entries just outside -1..1, where acos and asin have
// no value.
float UnitClamped(float value) {
    return std::clamp(value, -1.0f, 1.0f);
}

// acos(cosine), negated when asin(sine) is negative.
float SignedAngle(float cosine, float sine) {
    // acos yields only 0..pi, so the sine supplies the sign: cosine 0 with sine -1 gives -pi/2.
    float angle = std::acos(UnitClamped(cosine));
    return std::asin(UnitClamped(sine)) < 0 ? -angle : angle;
}

} // namespace

void Vec3::SetEulerFromMatrix(const Matrix34& m) {
    // Inverts EulerRotationZYX, whose row 2 starts with -sin(b); x, y and z receive its c, b and
    // a.
    y = -std::asin(UnitClamped(m.row[2].x));
    float c = std::cos(y);
    if (c != 0) {
        x = SignedAngle(m.row[2].z / c, m.row[2].y / c);
        z = SignedAngle(m.row[0].x / c, m.row[1].x / c);
    } else {
        z = 0;
        x = SignedAngle(m.row[1].y, m.row[0].y);
    }
    // Converted last, because the cosine above needs y in radians.
    Scale(kDegreesPerRadian);
}

Matrix34 EulerRotationXZY(float a, float b, float c) {
    Angle x(a / kDegreesPerRadian), z(b / kDegreesPerRadian), y(c / kDegreesPerRadian);
    return Matrix34({z.c * y.c, -z.s, z.c * y.s, 0},
                    {x.c * z.s * y.c + x.s * y.s, x.c * z.c, x.c * z.s * y.s - x.s * y.c, 0},
                    {x.s * z.s * y.c - x.c * y.s, x.s * z.c, x.s * z.s * y.s + x.c * y.c, 0});
}

Matrix34 EulerRotationYX(float a, float b) {
    Angle y(a), x(b);
    // Equals EulerRotationYXZ with c = 0, multiplied out; keep the signs of the two in step.
    return Matrix34({y.c, y.s * x.s, y.s * x.c, 0}, {0, x.c, -x.s, 0},
                    {-y.s, y.c * x.s, y.c * x.c, 0});
}

Matrix34 EulerRotationYXZ(float a, float b, float c) {
    Angle y(a), x(b), z(c);
    return Matrix34({y.c * z.c + y.s * x.s * z.s, y.s * x.s * z.c - y.c * z.s, y.s * x.c, 0},
                    {x.c * z.s, x.c * z.c, -x.s, 0},
                    {y.c * x.s * z.s - y.s * z.c, y.s * z.s + y.c * x.s * z.c, y.c * x.c, 0});
}

// 3x3 and 3x4 affine matrices of floats. Points are column vectors multiplied on the right;
// MultiplyMatrix(A, B) applies B first. Rotations are right-handed; angles are radians except in
// the operations named for degrees.
#pragma once

#include "foundation/Angles.h"
#include "foundation/Vector.h"

struct Matrix34;

// Three rows; a rotation or a general linear map.
struct Mat3 {
    Vec3 row[3];

    Mat3() = default;
    constexpr Mat3(const Vec3& row0, const Vec3& row1, const Vec3& row2) : row{row0, row1, row2} {}
    // The rotation of a quaternion; a zero quaternion gives the identity.
    explicit Mat3(const Quaternion& q);

    // The linear part of an affine matrix.
    static Mat3 FromMatrix34(const Matrix34& m);

    void Transposed(Mat3& output) const {
        output = Mat3({row[0].x, row[1].x, row[2].x}, {row[0].y, row[1].y, row[2].y},
                      {row[0].z, row[1].z, row[2].z});
    }
    Mat3 Transposed() const {
        Mat3 result;
        Transposed(result);
        return result;
    }
};

// (row0 . v, row1 . v, row2 . v)
inline void TransformVector(Vec3& output, const Mat3& m, const Vec3& v) {
    output = Vec3(m.row[0].Dot(v), m.row[1].Dot(v), m.row[2].Dot(v));
}

// Row r of a left factor times the linear part of `b`, for Mat3 and Matrix34 alike.
template <class Row, class Matrix> Vec3 LinearRowProduct(const Row& r, const Matrix& b) {
    return {r.x * b.row[0].x + r.y * b.row[1].x + r.z * b.row[2].x,
            r.x * b.row[0].y + r.y * b.row[1].y + r.z * b.row[2].y,
            r.x * b.row[0].z + r.y * b.row[1].z + r.z * b.row[2].z};
}

// A.B; the output may be one of the inputs.
inline void MultiplyMat3(Mat3& output, const Mat3& a, const Mat3& b) {
    Mat3 product;
    for (int i = 0; i < 3; ++i)
        product.row[i] = LinearRowProduct(a.row[i], b);
    output = product;
}

inline Mat3 MultiplyMat3(const Mat3& a, const Mat3& b) {
    Mat3 product;
    MultiplyMat3(product, a, b);
    return product;
}

// Three rows of (linear part, translation); the fourth row (0, 0, 0, 1) is implicit.
struct Matrix34 {
    Vec4 row[3];

    Matrix34() = default;
    constexpr Matrix34(const Vec4& row0, const Vec4& row1, const Vec4& row2)
        : row{row0, row1, row2} {}

    void SetIdentity() {
        row[0] = Vec4(1, 0, 0, 0);
        row[1] = Vec4(0, 1, 0, 0);
        row[2] = Vec4(0, 0, 1, 0);
    }

    // One element: rows 0-2, columns 0-3, column 3 the translation. Other indices change
    // nothing.
    void SetElement(int r, int column, float value) {
        if (r < 0 || r > 2)
            return;
        float* const elements[4] = {&row[r].x, &row[r].y, &row[r].z, &row[r].w};
        if (column >= 0 && column <= 3)
            *elements[column] = value;
    }

    // The inverse of a rotation-plus-translation matrix: (R^T, -R^T t). The output may be this
    // matrix.
    void InverseRigid(Matrix34& output) const {
        Vec4 r0(row[0].x, row[1].x, row[2].x, 0);
        Vec4 r1(row[0].y, row[1].y, row[2].y, 0);
        Vec4 r2(row[0].z, row[1].z, row[2].z, 0);
        Vec3 negated(-row[0].w, -row[1].w, -row[2].w);
        r0.w = r0.EvaluatePoint(negated);
        r1.w = r1.EvaluatePoint(negated);
        r2.w = r2.EvaluatePoint(negated);
        output = Matrix34(r0, r1, r2);
    }
    Matrix34 InverseRigid() const {
        Matrix34 result;
        InverseRigid(result);
        return result;
    }

    // M.(p, 1); the output may be the point.
    static void TransformPoint(Vec3& output, const Matrix34& m, const Vec3& p) {
        output = m.TransformPoint(p);
    }
    Vec3 TransformPoint(const Vec3& p) const {
        return {row[0].EvaluatePoint(p), row[1].EvaluatePoint(p), row[2].EvaluatePoint(p)};
    }

    // The linear part times v, in place.
    void RotateVector(Vec3& v) const {
        Vec3 p = v;
        v = Vec3(row[0].x * p.x + row[0].y * p.y + row[0].z * p.z,
                 row[1].x * p.x + row[1].y * p.y + row[1].z * p.z,
                 row[2].x * p.x + row[2].y * p.y + row[2].z * p.z);
    }

    // M.S: every row's first three columns times s; the translation stays. (1, 1, 1) leaves
    // the matrix untouched, bit for bit.
    void ScaleLocal(const Vec3& s) {
        if (s.x == 1 && s.y == 1 && s.z == 1)
            return;
        for (Vec4& r : row) {
            r.x *= s.x;
            r.y *= s.y;
            r.z *= s.z;
        }
    }
    // S.M: each whole row, translation included, times its factor. (1, 1, 1) leaves the
    // matrix untouched, bit for bit.
    void ScaleGlobal(const Vec3& s) {
        if (s.x == 1 && s.y == 1 && s.z == 1)
            return;
        const float factors[3] = {s.x, s.y, s.z};
        for (int i = 0; i < 3; ++i) {
            row[i].x *= factors[i];
            row[i].y *= factors[i];
            row[i].z *= factors[i];
            row[i].w *= factors[i];
        }
    }
};

inline Mat3 Mat3::FromMatrix34(const Matrix34& m) {
    return Mat3({m.row[0].x, m.row[0].y, m.row[0].z}, {m.row[1].x, m.row[1].y, m.row[1].z},
                {m.row[2].x, m.row[2].y, m.row[2].z});
}

// A.B with the implicit fourth rows: B is applied first. Reads every input before it writes,
// so the output may be one of the inputs.
inline void MultiplyMatrix(Matrix34& output, const Matrix34& a, const Matrix34& b) {
    Matrix34 product;
    for (int i = 0; i < 3; ++i) {
        const Vec4& r = a.row[i];
        Vec3 linear = LinearRowProduct(r, b);
        product.row[i] = Vec4(linear.x, linear.y, linear.z,
                              r.x * b.row[0].w + r.y * b.row[1].w + r.z * b.row[2].w + r.w);
    }
    output = product;
}

inline Matrix34 MultiplyMatrix(const Matrix34& a, const Matrix34& b) {
    Matrix34 product;
    MultiplyMatrix(product, a, b);
    return product;
}

inline Matrix34 operator*(const Matrix34& a, const Matrix34& b) {
    return MultiplyMatrix(a, b);
}

inline Vec3 operator*(const Matrix34& m, const Vec3& p) {
    return m.TransformPoint(p);
}

inline Matrix34 IdentityMatrix() {
    return Matrix34({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});
}

inline Matrix34 TranslationMatrix(float x, float y, float z) {
    return Matrix34({1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z});
}
inline Matrix34 TranslationMatrix(const Vec3& t) {
    return TranslationMatrix(t.x, t.y, t.z);
}

inline Matrix34 ScaleMatrix(float sx, float sy, float sz) {
    return Matrix34({sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, sz, 0});
}
inline Matrix34 ScaleMatrix(const Vec3& s) {
    return ScaleMatrix(s.x, s.y, s.z);
}

// Rotations about one axis by `radians`; a positive angle about Z turns x towards y.
Matrix34 RotationX(float radians);
Matrix34 RotationY(float radians);
Matrix34 RotationZ(float radians);

// Rotation about an arbitrary axis, which is normalised first; a zero axis gives the matrix
// with cos(angle) on the diagonal and zeros elsewhere.
Matrix34 RotationMatrix(float degrees, const Vec3& axis);
Matrix34 RotationMatrixRadians(float radians, const Vec3& axis);

// The rotation about a x b that turns direction a onto direction b; the identity when the two
// are already parallel (within 0.00001 of |a||b|) or equal.
Matrix34 RotationBetween(const Vec3& a, const Vec3& b);

// Euler constructors; translation 0.
Matrix34 EulerRotationZYX(float a, float b, float c); // Rz(a).Ry(b).Rx(c), degrees
Matrix34 EulerRotationXZY(float a, float b, float c); // Rx(a).Rz(b).Ry(c), degrees
Matrix34 EulerRotationYX(float a, float b);           // Ry(a).Rx(b), radians
Matrix34 EulerRotationYXZ(float a, float b, float c); // Ry(a).Rx(b).Rz(c), radians

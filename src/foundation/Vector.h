// Two-, three- and four-float vectors and the quaternion: plain values of 32-bit floats.
#pragma once

#include <cmath>

struct Matrix34;

struct Vec2 {
    float x, y;

    Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    // Divides by the length in place unless the length is 0; returns the length.
    float Normalize() {
        float length = std::sqrt(x * x + y * y);
        if (length != 0) {
            x /= length;
            y /= length;
        }
        return length;
    }
    Vec2 Normalized() const {
        Vec2 copy = *this;
        copy.Normalize();
        return copy;
    }
    Vec2 Perpendicular() const { return {y, -x}; }

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
};

// A point, a direction, an Euler angle triple or a scale triple. The default constructor
// leaves the components unset.
struct Vec3 {
    float x, y, z;

    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3& Assign(const Vec3& other) {
        x = other.x;
        y = other.y;
        z = other.z;
        return *this;
    }
    Vec3& Add(const Vec3& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    Vec3& Subtract(const Vec3& other) {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    Vec3& Scale(float factor) {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }
    Vec3& SetAll(float value) {
        x = y = z = value;
        return *this;
    }
    // The Euler angles in degrees (x, y, z) of the rotation part of m, such that
    // m = Rz(z).Ry(y).Rx(x).
    void SetEulerFromMatrix(const Matrix34& m);
    float Dot(const Vec3& other) const { return x * other.x + y * other.y + z * other.z; }
    Vec3 Cross(const Vec3& other) const {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }
    float Length() const { return std::sqrt(Dot(*this)); }
    // Divides the vector by its length; a zero vector stays as it is.
    void Normalize() {
        float length = Length();
        if (length != 0)
            Scale(1 / length);
    }
    // Exact component equality.
    bool Equals(const Vec3& other) const { return x == other.x && y == other.y && z == other.z; }

    Vec3& operator+=(const Vec3& other) { return Add(other); }
    Vec3& operator-=(const Vec3& other) { return Subtract(other); }
    Vec3& operator*=(float factor) { return Scale(factor); }
    friend Vec3 operator+(Vec3 a, const Vec3& b) { return a.Add(b); }
    friend Vec3 operator-(Vec3 a, const Vec3& b) { return a.Subtract(b); }
    friend Vec3 operator*(Vec3 a, float factor) { return a.Scale(factor); }
    friend Vec3 operator*(float factor, Vec3 a) { return a.Scale(factor); }
    Vec3 operator-() const { return {-x, -y, -z}; }
};

// A row of an affine matrix (three coefficients and the translation term) or a plane
// (normal and offset). The default constructor leaves the components unset.
struct Vec4 {
    float x, y, z, w;

    Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // The row applied to the point (p, 1); for a plane with a unit normal, the signed distance.
    float EvaluatePoint(const Vec3& p) const { return x * p.x + y * p.y + z * p.z + w; }
    Vec4& Assign(const Vec4& other) {
        *this = other;
        return *this;
    }
};

// Vector part x, y, z and scalar part w. The default constructor leaves the components unset.
struct Quaternion {
    float x, y, z, w;

    Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float NormSquared() const { return x * x + y * y + z * z + w * w; }
};

// A point read from a file or computed from one may hold infinities or NaN.
inline bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

static_assert(sizeof(Vec3) == 12 && sizeof(Vec4) == 16);

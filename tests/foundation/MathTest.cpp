// Vectors, matrices, rotations and the view projection against hand-computed values.
#include "foundation/Angles.h"
#include "foundation/Matrix.h"
#include "foundation/OwnedPtr.h"
#include "foundation/ViewProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Small integer matrices and quarter turns go through the math functions, and the results are
// compared at three levels: within a tolerance, exactly with a tolerance of 0, or bit for bit. A
// Matrix34 holds three rows with the translation in w, and points are multiplied on its right, so
// the right factor of a product acts first. The projection tests then take view points to the
// window and back, and the last test follows ownership through OwnedPtr by counting deletions.
constexpr float kHalfPi = kPi / 2;
// This is an absolute tolerance for values around 1. Tests pass 0 where small integers are exact
// in float, and more where results are in degrees or window units.
constexpr float kTolerance = 1e-5f;

std::string Show(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << Show(actual) << " vs " << Show(expected);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << Show(actual) << " vs " << Show(expected);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << Show(actual) << " vs " << Show(expected);
}

void ExpectNear(const Matrix34& actual, const Matrix34& expected, float tolerance = kTolerance) {
    for (int i = 0; i < 3; ++i) {
        // The vector comparison below prints only x, y and z, so the trace tells which row failed.
        SCOPED_TRACE("row " + std::to_string(i));
        const Vec4 &a = actual.row[i], &e = expected.row[i];
        ExpectNear({a.x, a.y, a.z}, {e.x, e.y, e.z}, tolerance);
        EXPECT_NEAR(a.w, e.w, tolerance);
    }
}

void ExpectNear(const Mat3& actual, const Mat3& expected) {
    for (int i = 0; i < 3; ++i)
        ExpectNear(actual.row[i], expected.row[i]);
}

bool SameBits(const Matrix34& a, const Matrix34& b) {
    // Unlike a float comparison, this tells 0 from -0 and accepts a NaN that has kept its bits.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Rows (1 2 3 4), (5 6 7 8), (9 10 11 12).
const Matrix34 kCounting({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12});
// Rows (1 0 2 1), (0 1 0 2), (3 0 1 3).
const Matrix34 kSparse({1, 0, 2, 1}, {0, 1, 0, 2}, {3, 0, 1, 3});

TEST(Vectors, Operations) {
    Vec2 zero(0, 0);
    // A zero vector has no direction: Normalize returns the length 0 and leaves the vector at zero
    // instead of dividing by it.
    EXPECT_EQ(zero.Normalize(), 0);
    EXPECT_TRUE(zero.x == 0 && zero.y == 0);
    EXPECT_TRUE(Vec2(0, 0).Normalized().x == 0);
    Vec2 v(3, 4);
    // The return value is the length before normalising.
    EXPECT_FLOAT_EQ(v.Normalize(), 5);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    Vec2 perpendicular = Vec2(1, 2).Perpendicular();
    // (x, y) becomes (y, -x).
    EXPECT_TRUE(perpendicular.x == 2 && perpendicular.y == -1);

    Vec3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a.Dot(b), 12);
    EXPECT_TRUE(a.Cross(b).Equals({27, 6, -13}));
    EXPECT_TRUE(Vec3(1, 0, 0).Cross({0, 1, 0}).Equals({0, 0, 1}));
    EXPECT_FALSE(a.Equals({1, 2, 3.0001f}));
    EXPECT_TRUE(Vec3(a).Subtract(b).Equals({-3, 7, -3}));
    EXPECT_TRUE(Vec3(a).Add(b).Scale(2).Equals({10, -6, 18}));
    EXPECT_TRUE((a + b * 2 - Vec3(1, 1, 1)).Equals({8, -9, 14}));

    // The plane z = 2 facing +z: signed distance of a point.
    EXPECT_EQ(Vec4(0, 0, 1, -2).EvaluatePoint({5, 5, 7}), 5);
    EXPECT_EQ(Quaternion(1, 2, 3, 4).NormSquared(), 30);
}

TEST(Matrices, ProductsApplyTheRightFactorFirst) {
    // The fourth row counts as (0 0 0 1), so the left translation is added once: the first w is
    // 1*1 + 2*2 + 3*3 + 4 = 18.
    Matrix34 expected({10, 2, 5, 18}, {26, 6, 17, 46}, {42, 10, 29, 74});
    ExpectNear(MultiplyMatrix(kCounting, kSparse), expected, 0);
    Matrix34 aliased = kCounting;
    // The result may be written over a factor, so no element may be overwritten while it is still
    // needed. The Mat3 product below is tried with the right factor instead.
    MultiplyMatrix(aliased, aliased, kSparse);
    ExpectNear(aliased, expected, 0);

    // Scale first, then move: (1, 0, 0) -> (2, 0, 0) -> (3, 2, 3).
    Matrix34 moveAfterScale = TranslationMatrix(1, 2, 3) * ScaleMatrix(2, 2, 2);
    ExpectNear(moveAfterScale.TransformPoint({1, 0, 0}), {3, 2, 3}, 0);
    // In the other order the point moves first, to (2, 2, 3), and is then doubled.
    ExpectNear((ScaleMatrix({2, 2, 2}) * TranslationMatrix({1, 2, 3})) * Vec3(1, 0, 0), {4, 4, 6},
               0);

    Mat3 a({1, 2, 3}, {4, 5, 6}, {7, 8, 9}), b({1, 0, 2}, {0, 1, 0}, {3, 0, 1});
    Mat3 product = MultiplyMat3(a, b);
    ExpectNear(product, Mat3({10, 2, 5}, {22, 5, 14}, {34, 8, 23}));
    MultiplyMat3(b, a, b);
    ExpectNear(b, product);

    Vec3 v;
    TransformVector(v, a, {1, 1, 1});
    ExpectNear(v, {6, 15, 24}, 0);
    ExpectNear(a.Transposed(), Mat3({1, 4, 7}, {2, 5, 8}, {3, 6, 9}));
    ExpectNear(Mat3::FromMatrix34(kCounting), Mat3({1, 2, 3}, {5, 6, 7}, {9, 10, 11}));
}

TEST(Matrices, PointsTransformWithTranslationAndVectorsWithout) {
    Vec3 p(1, 2, 3);
    Matrix34::TransformPoint(p, kCounting, p);
    // The first value is 1 + 4 + 9 + 4 = 18. The same numbers as a vector leave out the last 4 and
    // give 14.
    ExpectNear(p, {18, 46, 74}, 0);
    Vec3 v(1, 2, 3);
    kCounting.RotateVector(v);
    ExpectNear(v, {14, 38, 62}, 0);
}

TEST(Matrices, SetElementWritesOneFloatWithTheTranslationInColumnThree) {
    Matrix34 m = kCounting;
    m.SetElement(0, 3, -1.5f);
    m.SetElement(2, 1, 7);
    // Row 3 and column 4 lie outside the matrix, and such writes are ignored: the bit comparison
    // below finds no other element changed.
    m.SetElement(3, 0, 99);
    m.SetElement(1, 4, 99);
    Matrix34 expected = kCounting;
    expected.row[0].w = -1.5f;
    expected.row[2].y = 7;
    EXPECT_TRUE(SameBits(m, expected));
}

TEST(Matrices, RigidInverse) {
    // Translation (1, 2, 3) after a quarter turn about Z.
    Matrix34 m = TranslationMatrix(1, 2, 3) * RotationZ(kHalfPi);
    // The inverse of a rotation is its transpose, and the new translation is the old one turned
    // back and negated: (1, 2, 3) turns back to (2, -1, 3), which gives (-2, 1, -3).
    ExpectNear(m.InverseRigid(), Matrix34({0, 1, 0, -2}, {-1, 0, 0, 1}, {0, 0, 1, -3}));

    Matrix34 general = TranslationMatrix(-4, 7.5f, 0.25f) * EulerRotationZYX(30, -40, 125);
    Matrix34 inverse;
    general.InverseRigid(inverse);
    ExpectNear(MultiplyMatrix(general, inverse), IdentityMatrix());
    ExpectNear(MultiplyMatrix(inverse, general), IdentityMatrix());
    // Inverting in place must give the very same bits as writing to a separate matrix.
    general.InverseRigid(general);
    EXPECT_TRUE(SameBits(general, inverse));
}

// A positive turn takes y to z about X, z to x about Y and x to y about Z. Units differ between
// functions: RotationMatrix, EulerRotationZYX and EulerRotationXZY take degrees, while the
// single-axis, YX and YXZ forms take radians. A zero axis gives no rotation but a scaling by the
// cosine, so 60 degrees halves the point.
TEST(Matrices, RotationsTurnPointsRightHanded) {
    const float c30 = std::sqrt(3.0f) / 2;
    struct Case {
        const char* name;
        Matrix34 rotation;
        Vec3 point, expected;
    } cases[] = {
        {"X quarter", RotationX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
        {"Y quarter", RotationY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {"Z quarter", RotationZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
        {"Z 30 degrees", RotationZ(kPi / 6), {1, 0, 0}, {c30, 0.5f, 0}},
        {"axis degrees", RotationMatrix(90, {0, 0, 2}), {1, 0, 0}, {0, 1, 0}},
        {"diagonal axis", RotationMatrix(120, {1, 1, 1}), {1, 0, 0}, {0, 1, 0}},
        {"axis radians", RotationMatrixRadians(-kHalfPi, {1, 0, 0}), {0, 1, 0}, {0, 0, -1}},
        {"zero axis", RotationMatrix(60, {0, 0, 0}), {2, 4, 6}, {1, 2, 3}},
        {"Euler ZYX", EulerRotationZYX(90, 0, 0), {1, 0, 0}, {0, 1, 0}},
        {"Euler ZYX all", EulerRotationZYX(90, 90, 90), {0, 0, 1}, {1, 0, 0}},
        {"Euler XZY", EulerRotationXZY(90, 90, 0), {1, 0, 0}, {0, 0, 1}},
        {"Euler YX", EulerRotationYX(kHalfPi, kHalfPi), {0, 1, 0}, {1, 0, 0}},
        {"Euler YXZ", EulerRotationYXZ(kHalfPi, kHalfPi, kHalfPi), {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.rotation.TransformPoint(c.point), c.expected);
        EXPECT_TRUE(c.rotation.row[0].w == 0 && c.rotation.row[1].w == 0 &&
                    c.rotation.row[2].w == 0);
    }
}

TEST(Matrices, DegreeFormsDivideByTheProgramsConstant) {
    // The axis is normalised, and the degrees become exactly 90 / kDegreesPerRadian radians.
    ExpectNear(RotationMatrix(90, {0, 0, 2}), RotationZ(90 / kDegreesPerRadian), 1e-7f);
    // A tolerance of 0 asks for the same constant and the same division; multiplying by a rounded
    // reciprocal could differ in the last bit.
    ExpectNear(EulerRotationZYX(10, 0, 0), RotationZ(10 / kDegreesPerRadian), 0);
}

TEST(Matrices, EulerConstructorsEqualTheProductsOfSingleAxisRotations) {
    const float k = kDegreesPerRadian;
    const Vec3 angles[] = {{30, -40, 125}, {-170, 85, 10}, {0, 0, 0}, {90, 90, 90}};
    for (const Vec3& a : angles) {
        SCOPED_TRACE(Show(a));
        // The arguments follow the letters of the name, so the first angle belongs to the leftmost
        // factor and is applied last.
        ExpectNear(EulerRotationZYX(a.x, a.y, a.z),
                   RotationZ(a.x / k) * RotationY(a.y / k) * RotationX(a.z / k));
        ExpectNear(EulerRotationXZY(a.x, a.y, a.z),
                   RotationX(a.x / k) * RotationZ(a.y / k) * RotationY(a.z / k));
        // The next two constructors take radians, unlike the two above.
        Vec3 r = a * (1 / k);
        ExpectNear(EulerRotationYX(r.x, r.y), RotationY(r.x) * RotationX(r.y));
        ExpectNear(EulerRotationYXZ(r.x, r.y, r.z),
                   RotationY(r.x) * RotationX(r.y) * RotationZ(r.z));
    }
}

TEST(Matrices, EulerAnglesFromARotationRebuildIt) {
    const Vec3 angles[] = {{30, -40, 125}, {-170, 85, 10}, {0, 0, 0}, {10, -20, -179}};
    for (const Vec3& a : angles) {
        SCOPED_TRACE(Show(a));
        Vec3 found;
        // The vector holds the angles about x, y and z in degrees, while the constructor wants z
        // first. The y angles stay within -90 to 90, since beyond that another set of angles
        // describes the same rotation.
        found.SetEulerFromMatrix(EulerRotationZYX(a.z, a.y, a.x));
        ExpectNear(found, a, 1e-2f);
    }
}

// An arcsine of a value above 1, or a square root of 1 minus its square, is NaN, so such entries
// need care before any angle is taken.
TEST(Matrices, EulerAnglesStayFiniteWhenEntriesRoundPastOne) {
    // Entries a hair outside -1..1, as float products leave them, at and beside the pole.
    const Matrix34 rotations[] = {
        Matrix34({0, 0, 1.0000001f, 0}, {0, 1.0000001f, 0, 0}, {-1.0000001f, 0, 0, 0}),
        Matrix34({1.0000001f, 0, 0, 0}, {0, 1.0000001f, 0, 0}, {0, 0, 1.0000001f, 0}),
        Matrix34({0, 1, 0, 0}, {-1.0000001f, 0, 0, 0}, {0, 0, 1, 0})};
    for (const Matrix34& m : rotations) {
        Vec3 found;
        found.SetEulerFromMatrix(m);
        EXPECT_TRUE(std::isfinite(found.x) && std::isfinite(found.y) && std::isfinite(found.z))
            << Show(found);
    }
    Vec3 quarterTurn;
    quarterTurn.SetEulerFromMatrix(Matrix34({0, 1, 0, 0}, {-1.0000001f, 0, 0, 0}, {0, 0, 1, 0}));
    // Being finite is not enough: this matrix sends x to -y, so the z angle must come out as -90.
    ExpectNear(quarterTurn, {0, 0, -90}, 1e-2f);
}

TEST(Matrices, RotationBetweenDirections) {
    // Equal directions, parallel ones of different length and a zero vector give no axis to turn
    // about, and each must return the exact identity.
    EXPECT_TRUE(SameBits(RotationBetween({1, 2, 3}, {1, 2, 3}), IdentityMatrix()));
    EXPECT_TRUE(SameBits(RotationBetween({1, 2, 3}, {2, 4, 6}), IdentityMatrix()));
    EXPECT_TRUE(SameBits(RotationBetween({0, 0, 0}, {0, 1, 0}), IdentityMatrix()));
    ExpectNear(RotationBetween({1, 0, 0}, {0, 1, 0}), RotationZ(kHalfPi));

    Vec3 from(1, 1, 0), to(0, 0, 3);
    Vec3 turned = RotationBetween(from, to).TransformPoint(from);
    // Only the direction is taken from the second vector: the turned point keeps its own length,
    // the root of 2, not 3.
    ExpectNear(turned, {0, 0, std::sqrt(2.0f)});
    // Opposite directions give no axis: the matrix is -1 on the diagonal.
    ExpectNear(RotationBetween({1, 0, 0}, {-2, 0, 0}), ScaleMatrix(-1, -1, -1));
}

TEST(Matrices, RotationBetweenLongParallelDirectionsStaysFinite) {
    // Rounding makes the cosine of these come out just above 1.
    const Vec3 directions[] = {{-627.479614f, -224.178467f, -308.87854f},
                               {-161.610962f, -373.452942f, 370.439087f},
                               {-945.224792f, 68.8278809f, 340.934937f},
                               {-165.390381f, -85.590332f, 117.379639f}};
    for (const Vec3& a : directions) {
        SCOPED_TRACE(Show(a));
        Matrix34 m = RotationBetween(a, a * 6);
        for (const Vec4& row : m.row)
            EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z));
        // Near 1 the cosine hardly changes with the angle: an error of 1e-7 in it stands for about
        // 4.5e-4 radians, hence the wider tolerance.
        ExpectNear(m, IdentityMatrix(), 1e-3f);
    }
}

TEST(Matrices, ScaleLocalActsOnColumnsAndScaleGlobalOnRows) {
    Matrix34 local = kCounting;
    // Scaling columns acts before the matrix, so the translation stays. Scaling rows acts after it
    // and scales the translation too: the first row's 4 becomes 8.
    local.ScaleLocal({2, 1, 1});
    ExpectNear(local, Matrix34({2, 2, 3, 4}, {10, 6, 7, 8}, {18, 10, 11, 12}), 0);
    Matrix34 global = kCounting;
    global.ScaleGlobal({2, 1, 1});
    ExpectNear(global, Matrix34({2, 4, 6, 8}, {5, 6, 7, 8}, {9, 10, 11, 12}), 0);
    ExpectNear(ScaleMatrix(1, 2, 3) * kCounting,
               Matrix34({1, 2, 3, 4}, {10, 12, 14, 16}, {27, 30, 33, 36}), 0);

    // A multiplication by 1 would quiet the signalling NaN; no multiplication keeps its bits.
    Matrix34 marked = kCounting;
    marked.row[1].y = std::numeric_limits<float>::signaling_NaN();
    // Reading a volatile keeps the compiler from knowing the factor is 1 and dropping the
    // multiplication by itself.
    volatile float one = 1;
    Matrix34 scaled = marked;
    scaled.ScaleLocal({one, one, one});
    // A NaN never equals itself, so only comparing bits can show that it came through unchanged.
    EXPECT_TRUE(SameBits(scaled, marked));
    scaled.ScaleGlobal({one, one, one});
    EXPECT_TRUE(SameBits(scaled, marked));
}

TEST(Matrices, QuaternionRotation) {
    const Mat3 identity({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    ExpectNear(Mat3(Quaternion(0, 0, 0, 1)), identity);
    // The length of the quaternion does not matter, and a zero one gives the identity instead of a
    // division by zero.
    ExpectNear(Mat3(Quaternion(0, 0, 0, 2)), identity);
    ExpectNear(Mat3(Quaternion(0, 0, 0, 0)), identity);
    const float h = std::sqrt(0.5f);
    // The last component is the cosine of half the angle: two equal parts of 0.7071 mean 45
    // degrees, so the turn is 90 degrees about z.
    ExpectNear(Mat3(Quaternion(0, 0, h, h)), Mat3({0, -1, 0}, {1, 0, 0}, {0, 0, 1}));
    ExpectNear(Mat3(Quaternion(3, 0, 0, 0)), Mat3({1, 0, 0}, {0, -1, 0}, {0, 0, -1}));
}

TEST(ViewProjection, PerspectiveAndOrthographic) {
    ViewProjection context;
    context.aspect = 1.5f;
    context.SetScale(2);
    context.panX = 1;
    context.panY = -1;
    context.windowCenterX = 100;
    context.windowCenterY = 50;

    Vec3 point(4, 5, 7);
    EXPECT_TRUE(context.ProjectViewPoint(point));
    // Pan is added before scaling, and aspect and a downward y apply to the vertical only: x = 100
    // + (4 + 1) * 2 = 110 and y = 50 - (5 - 1) * 2 * 1.5 = 38. Depth passes through.
    ExpectNear(point, {110, 38, 7}, 0);

    context.focalFactor = -2;
    struct Case {
        Vec3 point;
        bool projected;
        Vec3 expected;
    } cases[] = {
        {{4, 6, -4}, true, {106, 44, -4}}, // divided by z / f = 2
        {{4, 6, -0.99f}, true, {118.161616f, 16.636364f, -0.99f}},
        {{4, 6, std::nextafter(-0.99f, 0.0f)}, false, {4, 6, std::nextafter(-0.99f, 0.0f)}},
        {{4, 6, -0.5f}, false, {4, 6, -0.5f}},
        {{4, 6, 3}, false, {4, 6, 3}}, // behind the eye
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.point));
        Vec3 p = c.point;
        EXPECT_EQ(context.ProjectViewPoint(p), c.projected);
        ExpectNear(p, c.expected, 1e-3f);
    }
}

// The scale of 3e38 times 4 overflows to infinity. At endless depth x and y divide down to 0 and
// stay finite, so depth has to be tested as well.
TEST(ViewProjection, OnlyAFiniteWindowPointCountsAsProjected) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float focalFactor, scale;
        Vec3 point;
        bool placed;
    } cases[] = {
        {"parallel", 0, 2, {4, 5, 7}, true},
        {"perspective", -2, 2, {4, 6, -4}, true},
        {"no number", 0, 2, {nan, 5, 7}, false},
        {"no depth", -2, 2, {4, 6, nan}, false},
        {"overflowing scale", 0, 3e38f, {4, 5, 7}, false},
        {"an endless depth", -2, 2, {4, 6, -INFINITY}, false},
        {"above the eye plane", -2, 2, {4, 6, -0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewProjection context;
        context.focalFactor = c.focalFactor;
        context.SetScale(c.scale);
        Vec3 p = c.point;
        EXPECT_EQ(context.ProjectViewPointFinite(p), c.placed);
    }
}

// The inverse at any depth undoes the projection pan and all, behind the eye too: the spline
// drawer steps a curve that crosses the eye plane through it.
TEST(ViewProjection, TheInverseAtAnyDepthUndoesAPannedPerspective) {
    ViewProjection context;
    context.aspect = 1.5f;
    context.SetScale(2);
    context.panX = 3;
    context.panY = -2;
    context.windowCenterX = 100;
    context.windowCenterY = 50;
    context.focalFactor = -2;
    // The last point is behind the eye, where the depth factor is negative: 0.5 / -2 = -0.25. The
    // tolerance grows with depth because the way back multiplies rounding errors by that factor,
    // 150 for the point at -300.
    for (const Vec3& point : {Vec3(4, 6, -4), Vec3(-7, 1, -300), Vec3(4, 6, 0.5f)}) {
        SCOPED_TRACE(Show(point));
        // Taking the pan off again loses its last bits times the depth factor.
        ExpectNear(context.UnprojectedAnyDepth(context.ProjectedAnyDepth(point)), point,
                   1e-5f * (1 + std::fabs(point.z)));
    }
}

struct Tracked {
    explicit Tracked(int& deletions) : deletions_(deletions) {}
    virtual ~Tracked() = default;
    int& deletions_;
};
struct TrackedKind : Tracked {
    using Tracked::Tracked;
    // Only the derived destructor counts, so deleting through a Tracked pointer raises the number
    // only if the call is virtual. The counter is a reference and must outlive the objects.
    ~TrackedKind() override { ++deletions_; }
};

TEST(OwnedPtr, DeletesThroughTheVirtualDestructor) {
    int deletions = 0;
    {
        OwnedPtr<Tracked> held(new TrackedKind(deletions));
        OwnedPtr<Tracked> empty;
        EXPECT_FALSE(empty);
        OwnedPtr<Tracked> moved(std::move(held));
        EXPECT_FALSE(held);
        EXPECT_EQ(deletions, 0);
        moved.Reset(new TrackedKind(deletions));
        // Reset deletes the object held before, while the move above only handed it over and
        // deleted nothing.
        EXPECT_EQ(deletions, 1);
        // Release gives up the object without deleting it, so the raw pointer needs a new owner or
        // the object would leak.
        Tracked* released = moved.Release();
        EXPECT_EQ(moved.Get(), nullptr);
        OwnedPtr<Tracked> again(released);
    }
    // At the end of the block only the last owner still holds an object, so exactly one more
    // deletion is added.
    EXPECT_EQ(deletions, 2);
}

} // namespace

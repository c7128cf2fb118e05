// Displaced patches in the ray tracer: the fixed-depth split into fractal pieces, the boxes
// grown for the largest push, the leaf corners moved by the sampled red, and the hit normal of
// fractal-mapped leaves; over a flat and a curved four-sided patch and a three-sided one.
#include "DisplacedTestSupport.h"

#include "../model/PatchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Checks how displaced patches are split, bounded and hit by comparing a displaced patch with a
// reference: an undisplaced twin, normals worked out by hand, or a search through all the leaves.
// OnePatch builds a scene around a single patch and splits it on request, returning the leaves in
// a fixed order so that two instances can be compared index by index. The displacement factor
// reaches the code by two paths: the figure's own factor, taken up by UpdateRayBounds, sizes the
// patch box, while the scale given to Leaves drives the split. A test that looks at the patch box
// therefore sets the factor and updates the bounds before it splits.
enum class Shape { kFlat, kCurved, kTriangle };

const char* NameOf(Shape shape) {
    return shape == Shape::kFlat ? "flat" : shape == Shape::kCurved ? "curved" : "three-sided";
}

// One patch placed in a scene with its hierarchy built, and a decal to lay on it. The flat
// and curved ones span (0, 0) to (2, 2); the curved one's corners rise unevenly.
struct OnePatch {
    // The hierarchy and the ray scene are built before the decal is laid, so the boxes made here
    // know nothing of the displacement. Tests that need the grown patch box set the figure's
    // factor and call UpdateRayBounds afterwards.
    OnePatch(Shape shape, std::uint8_t type, float value,
             const std::function<std::uint8_t(int, int)>& red) {
        FreshHost();
        TestModel* model = &sheet;
        if (shape == Shape::kTriangle) {
            triangle = std::make_unique<TriangleModel>();
            model = &triangle->fixture;
        } else {
            AddSheet(sheet, 2, 2.0f, shape == Shape::kCurved ? 0.8f : 0.0f, Vec3(0, 0, 0));
        }
        scene.reset(new Chor);
        figure = model->Place(*scene);
        EXPECT_EQ(figure->BuildRayHierarchy(), 0);
        EXPECT_EQ(scene->BuildRayScene(), 0);
        bound = PatchBoundsOf(*figure).at(0);
        decal = std::make_unique<DisplacementDecal>(type, value, red);
        decal->LayOn(*bound->geometry->patch);
    }
    // Members are destroyed in reverse order of declaration, so the scene goes before the models
    // whose figure it links. Clearing its first node takes the figure out of the scene's list
    // before that happens.
    ~OnePatch() { scene->firstNode = nullptr; }

    // The subdivision at `scale`, forced down to its leaves, in a fixed order.
    std::vector<const Quadrangle*> Leaves(float scale) {
        // The reset drops an earlier subdivision, so that a second call with another scale starts
        // again from the whole patch.
        bound->Reset();
        EXPECT_EQ(bound->Split(scale, query.tolerance, query.carver, false), 1);
        std::vector<const Quadrangle*> leaves;
        ForceSubdivision(bound->FirstChild(), query, leaves);
        return leaves;
    }
    std::vector<SubPatchBound*> Children() const {
        // Walks the sibling chain of the first split, so there is something to list only after
        // Leaves has run.
        std::vector<SubPatchBound*> children;
        for (RObject* child = bound->FirstChild(); child;
             child = static_cast<BinNode*>(child)->nextNode)
            children.push_back(static_cast<SubPatchBound*>(child));
        return children;
    }

    TestModel sheet;
    std::unique_ptr<TriangleModel> triangle;
    Owned<Chor> scene;
    Figure* figure = nullptr;
    PatchBound* bound = nullptr;
    std::unique_ptr<DisplacementDecal> decal;
    RayQuery query;
};

std::uint8_t Black(int, int) {
    return 0;
}
std::uint8_t White(int, int) {
    return 255;
}

// The limits are inclusive and widened by the slack on both sides, so a point lying on a face of
// the box passes despite rounding.
bool Holds(const float minimum[3], const float maximum[3], const Vec3& p, float slack = 1e-4f) {
    const float v[3] = {p.x, p.y, p.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (v[axis] < minimum[axis] - slack || v[axis] > maximum[axis] + slack)
            return false;
    }
    return true;
}

// Compares exactly, without a tolerance: a box grown by even the smallest amount counts as
// different from the piece's own bounds.
bool SameBox(const BinNode& node, const PatchPiece& piece) {
    float minimum[3], maximum[3];
    PatchPiece::GetBounds(piece, minimum, maximum);
    for (int axis = 0; axis < 3; ++axis) {
        if (node.minimum[axis] != minimum[axis] || node.maximum[axis] != maximum[axis])
            return false;
    }
    return true;
}

// The corner normals of a piece from its edge tangents: corner 0 (P10 - P00) x (P01 - P00),
// and the same turn at the other corners; a three-sided piece's corner 0 and 3 use row 3.
std::vector<std::pair<Vec3, Vec3>> CornersAndNormals(const PatchPiece& p) {
    auto unit = [](Vec3 v) {
        v.Normalize();
        return v;
    };
    // In a three-sided piece P00 and P30 are the same point, so the side between them has
    // collapsed and gives no usable tangent there. Row 3 supplies the second direction instead,
    // and both corners share the one normal.
    const bool threeSided = p.P00.Equals(p.P30);
    const Vec3 n0 = unit(threeSided ? (p.P31 - p.P30).Cross(p.P01 - p.P00)
                                    : (p.P10 - p.P00).Cross(p.P01 - p.P00));
    return {{p.P00, n0},
            {p.P03, unit((p.P02 - p.P03).Cross(p.P13 - p.P03))},
            {p.P33, unit((p.P23 - p.P33).Cross(p.P32 - p.P33))},
            {p.P30, threeSided ? n0 : unit((p.P31 - p.P30).Cross(p.P20 - p.P30))}};
}

// The corners run round the leaf: p0 at (u0, v0), p1 at (u1, v0), p2 at (u1, v1), p3 at (u0, v1).
// k must be 0 to 3.
const Vec3& Corner(const Quadrangle& leaf, int k) {
    const Vec3* corners[4] = {&leaf.p0, &leaf.p1, &leaf.p2, &leaf.p3};
    return *corners[k];
}

TEST(FractalBounds, AFourSidedPatchEndsIn128LeavesEightAlongSBySixteenAlongT) {
    for (Shape shape : {Shape::kFlat, Shape::kCurved}) {
        SCOPED_TRACE(NameOf(shape));
        OnePatch one(shape, kMapDisplacement, 0.5f, White);
        const auto leaves = one.Leaves(2.0f / 255);
        EXPECT_EQ(leaves.size(), 128u);
        std::set<float> s, t;
        // Distinct starting values count the columns and rows: 8 x 16 gives the 128 leaves. Exact
        // float keys work because eighths and sixteenths have exact binary forms.
        for (const Quadrangle* leaf : leaves) {
            s.insert(leaf->u0);
            t.insert(leaf->v0);
            EXPECT_FLOAT_EQ(leaf->u1 - leaf->u0, 1.0f / 8);
            EXPECT_FLOAT_EQ(leaf->v1 - leaf->v0, 1.0f / 16);
        }
        EXPECT_EQ(s.size(), 8u);
        EXPECT_EQ(t.size(), 16u);
    }
}

TEST(FractalBounds, AThreeSidedPatchGetsTwoFractalPiecesAndOnePlainOneWhoseBoxIsGrown) {
    OnePatch one(Shape::kTriangle, kMapDisplacement, 0.5f, White);
    // Called for its effect alone: it splits the patch, so that there are children to look at.
    one.Leaves(2.0f / 255);
    const auto children = one.Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_NE(dynamic_cast<FractalPatchBound*>(children[0]), nullptr);
    EXPECT_NE(dynamic_cast<FractalPatchBound*>(children[1]), nullptr);
    EXPECT_EQ(dynamic_cast<FractalPatchBound*>(children[2]), nullptr);
    // The plain piece is not displaced itself, yet its box must differ from its bare bounds. The
    // largest push is 0.5 x 2/255 x 255 = 1, which gives the limits of 1 and -1 in z.
    EXPECT_FALSE(SameBox(*children[2], children[2]->piece));
    // The flat triangle lies in z = 0; a push of 1 either way.
    EXPECT_NEAR(children[2]->maximum[2], 1, 1e-5);
    EXPECT_NEAR(children[2]->minimum[2], -1, 1e-5);
}

TEST(FractalBounds, BoxesHoldTheBoundaryPushedAlongTheCornerNormalsEvenForABlackImage) {
    const float factor = 2.0f / 255, value = 0.5f;
    for (Shape shape : {Shape::kFlat, Shape::kCurved, Shape::kTriangle}) {
        SCOPED_TRACE(NameOf(shape));
        OnePatch one(shape, kMapDisplacement, value, Black);
        DisplacementFactorOf(*one.figure) = factor;
        one.figure->UpdateRayBounds();
        // The push of a full red of 255: 0.5 x 2/255 x 255 = 1. The image here is black, so the
        // boxes must be grown from the value and factor and not from the texels.
        const float height = value * factor * 255;
        for (const auto& [corner, normal] : CornersAndNormals(one.bound->geometry->piece)) {
            EXPECT_TRUE(Holds(one.bound->minimum, one.bound->maximum, corner + normal * height));
            EXPECT_TRUE(Holds(one.bound->minimum, one.bound->maximum, corner));
        }
        one.Leaves(factor);
        for (SubPatchBound* child : one.Children()) {
            for (const auto& [corner, normal] : CornersAndNormals(child->piece))
                EXPECT_TRUE(Holds(child->minimum, child->maximum, corner + normal * height));
        }
    }
}

TEST(FractalBounds, LeavesOfTheFullestPushStayInsideThePatchBoxForEitherSign) {
    const float factor = 2.0f / 255;
    for (Shape shape : {Shape::kFlat, Shape::kCurved, Shape::kTriangle}) {
        // A negative value pushes the leaves to the other side of the patch, so the box has to
        // leave room both ways.
        for (float value : {0.5f, -0.5f}) {
            SCOPED_TRACE(std::string(NameOf(shape)) + " value " + std::to_string(value));
            OnePatch one(shape, kMapDisplacement, value, White);
            DisplacementFactorOf(*one.figure) = factor;
            one.figure->UpdateRayBounds();
            for (const Quadrangle* leaf : one.Leaves(factor))
                for (int k = 0; k < 4; ++k)
                    ASSERT_TRUE(Holds(one.bound->minimum, one.bound->maximum, Corner(*leaf, k)));
        }
    }
}

TEST(FractalBounds, AValueOrFactorOfZeroLeavesPlainBoxesAndCornersInPlace) {
    struct Case {
        const char* name;
        float value, factor;
    };
    // Either zero makes the product value x factor x red vanish, even for a white image.
    for (const Case& c : {Case{"value 0", 0.0f, 2.0f / 255}, Case{"factor 0", 0.5f, 0.0f}}) {
        for (Shape shape : {Shape::kFlat, Shape::kCurved, Shape::kTriangle}) {
            SCOPED_TRACE(std::string(c.name) + " " + NameOf(shape));
            // A black image samples red 0, so these leaves keep their places although value and
            // factor are not zero.
            OnePatch still(shape, kMapDisplacement, 0.5f, Black);
            const auto reference = still.Leaves(2.0f / 255);
            OnePatch one(shape, kMapDisplacement, c.value, White);
            DisplacementFactorOf(*one.figure) = c.factor;
            one.figure->UpdateRayBounds();
            EXPECT_TRUE(SameBox(*one.bound, one.bound->geometry->piece));
            const auto leaves = one.Leaves(c.factor);
            for (SubPatchBound* child : one.Children())
                EXPECT_TRUE(SameBox(*child, child->piece));
            // Checked before the loop, which indexes both lists with the same i.
            ASSERT_EQ(leaves.size(), reference.size());
            for (std::size_t i = 0; i < leaves.size(); ++i)
                for (int k = 0; k < 4; ++k)
                    ASSERT_TRUE(Corner(*leaves[i], k).Equals(Corner(*reference[i], k)));
        }
    }
}

TEST(FractalBounds, LeafCornersMoveAlongThePatchNormalByTheSampledRed) {
    const float factor = 2.0f / 255, value = 0.5f;
    struct Case {
        const char* name;
        std::uint8_t red;
        float left, top;
        float push; // value x factor x red / 255 x 255, for the image's red
    };
    // With value 0.5 and factor 2/255 a red of 255 pushes by 1, so 51, a fifth of it, pushes by
    // 0.2. A sample that falls off the image must push by nothing.
    const Case cases[] = {
        {"white", 255, 0, 0, 1.0f},
        {"a fifth", 51, 0, 0, 0.2f},
        {"black", 0, 0, 0, 0.0f},
        {"off the image to the right", 255, 100, 0, 0.0f},
        {"off the image above", 255, 0, -100, 0.0f},
    };
    for (Shape shape : {Shape::kFlat, Shape::kCurved, Shape::kTriangle}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(NameOf(shape)) + " " + c.name);
            OnePatch still(shape, kMapDisplacement, value, Black);
            const auto reference = still.Leaves(factor);
            OnePatch one(shape, kMapDisplacement, value, [&](int, int) { return c.red; });
            // Shifts the decal's mapping itself, by 100 to the right or upwards, so that the white
            // image is no longer sampled over the patch.
            for (Vec3& point : one.decal->entries[0]->mapping)
                point += Vec3(c.left, c.top, 0);
            const auto leaves = one.Leaves(factor);
            ASSERT_EQ(leaves.size(), reference.size());
            for (std::size_t i = 0; i < leaves.size(); ++i) {
                // The third piece of a three-sided patch is never displaced.
                const bool displaced = leaves[i]->u1 <= 2;
                for (int k = 0; k < 4; ++k) {
                    const Vec3 moved = Corner(*leaves[i], k) - Corner(*reference[i], k);
                    ASSERT_NEAR(moved.Length(), displaced ? c.push : 0, 1e-4f) << "leaf " << i;
                    // The flat sheet and the triangle lie in z = 0, so their whole movement must
                    // be along z: its z part is as long as the move itself.
                    if (shape != Shape::kCurved) {
                        ASSERT_NEAR(std::fabs(moved.z), moved.Length(), 1e-6f) << "leaf " << i;
                    } else if (c.push > 0) {
                        // Finds the corner's own s and t, since the normal of a curved patch
                        // changes from corner to corner.
                        const float s = k == 1 || k == 2 ? leaves[i]->u1 : leaves[i]->u0;
                        const float t = k >= 2 ? leaves[i]->v1 : leaves[i]->v0;
                        const Vec3 normal = PatchPiece::GetNormal(one.bound->geometry->piece, s, t);
                        // A zero cross product shows that the move is parallel to the normal, and
                        // the positive dot product below that it goes to the normal's side.
                        ASSERT_NEAR(moved.Cross(normal).Length(), 0, 1e-4f) << "leaf " << i;
                        ASSERT_GT(moved.Dot(normal), 0) << "leaf " << i;
                    }
                }
            }
        }
    }
}

TEST(FractalBounds, AFractalHitNormalIsTheLeafsFlatNormalAndADisplacementOneThePatchNormal) {
    const float factor = 2.0f / 255;
    // Red rising along x tilts the leaves of the flat patch.
    auto ramp = [](int x, int) { return std::uint8_t(80 * x); };
    for (std::uint8_t type : {kMapDisplacement, kMapFractal}) {
        SCOPED_TRACE(int(type));
        OnePatch one(Shape::kFlat, type, 0.5f, ramp);
        DisplacementFactorOf(*one.figure) = factor;
        one.figure->UpdateRayBounds();
        // The constructor built the ray scene from the plain boxes, so it is built again now that
        // the figure's bounds have grown.
        ASSERT_EQ(one.scene->BuildRayScene(), 0);
        one.query.scene = one.scene.get();
        const Vec3 down(0, 0, -1);
        RayHit hit;
        ASSERT_EQ(one.query.FindNearestHit(Vec3(1.1f, 0.9f, 5), down, hit, 1e8f), 1);
        const auto& leaf = *static_cast<const Quadrangle*>(hit.object);
        Vec3 normal;
        leaf.GetHitNormal(hit, normal, down);
        if (type == kMapFractal) {
            Vec3 flat = (leaf.p1 - leaf.p0).Cross(leaf.p2 - leaf.p0);
            flat.Normalize();
            // The cross product's sign depends on the winding of the leaf, so the expected normal
            // is turned to face the incoming ray.
            if (flat.Dot(down) > 0)
                flat = -flat;
            EXPECT_NEAR((normal - flat).Length(), 0, 1e-6f);
            // Makes sure the leaf really is tilted; on a level one the leaf's normal and the
            // patch's would agree and the comparison would prove nothing.
            EXPECT_LT(normal.z, 0.999f);
        } else {
            // The leaf that was hit is tilted here too, but the normal stays that of the flat
            // patch, straight up.
            EXPECT_NEAR(normal.z, 1, 1e-6f);
        }
    }
}

TEST(FractalBounds, TheNearestHitIsTheNearestOfEveryDisplacedLeaf) {
    const unsigned seed = 20261215;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const float factor = 3.0f / 255;
    auto bumps = [](int x, int y) { return std::uint8_t((x * 97 + y * 53) % 256); };
    for (std::uint8_t type : {kMapDisplacement, kMapFractal}) {
        SCOPED_TRACE(int(type));
        RayScene s(6, 1.0f, 0.5f);
        ASSERT_EQ(s.Build(), 0);
        DisplacementDecal decal(type, 0.4f, bumps);
        decal.LayOnEvery(s.Model());
        DisplacementFactorOf(*s.figure) = factor;
        s.figure->UpdateRayBounds();
        // A second hierarchy of the same model is subdivided whole for the brute force.
        Figure* other = s.fixture.Place(*s.scene);
        // The model is bound to the second figure while that one is built and split, and back to
        // the first before the scene is built and queried.
        s.Model().BindFigure(other);
        ASSERT_EQ(other->BuildRayHierarchy(), 0);
        RayQuery forced;
        const auto leaves = AllLeaves(*other, forced, factor);
        // Six points a side make 5 x 5 = 25 patches, each ending in 128 leaves.
        ASSERT_EQ(leaves.size(), 25u * 128);
        s.Model().BindFigure(s.figure);
        ASSERT_EQ(s.scene->BuildRayScene(), 0);
        // Only the lazily subdivided figure takes part in the queries.
        s.scene->firstNode = s.figure;
        s.figure->nextNode = nullptr;

        SeededRays rays(seed, 5, 8);
        RayQuery query;
        query.scene = s.scene.get();
        int hits = 0;
        for (int i = 0; i < 1500; ++i) {
            Vec3 origin, direction;
            rays.Next(origin, direction);
            RayHit expected, got;
            const bool any = NearestOfEveryLeaf(leaves, origin, direction, expected);
            // The query splits patches as rays reach them, so a box that is too small would show
            // here as a missed hit or a farther one.
            ASSERT_EQ(query.FindNearestHit(origin, direction, got, 1e8f), any ? 1 : 0)
                << "ray " << i;
            if (!any)
                continue;
            ++hits;
            // The tolerance grows with the distance, as float rounding does.
            ASSERT_NEAR(got.t, expected.t, 1e-4f * expected.t) << "ray " << i;
            auto* leaf = static_cast<const Quadrangle*>(got.object);
            auto* brute = static_cast<const Quadrangle*>(expected.object);
            // The two leaves belong to different hierarchies, so they are matched by two opposite
            // corners and not by address.
            EXPECT_TRUE(leaf->p0.Equals(brute->p0) && leaf->p2.Equals(brute->p2)) << "ray " << i;
        }
        // Nearly half the rays must hit, or agreement on misses alone could pass the test.
        EXPECT_GT(hits, 700);
        s.scene->firstNode = nullptr;
    }
}

} // namespace

// The ray query and the leaves it meets: boxes, the order of candidates and hits, the near and
// length limits, Boolean Cutter models, the quadrangle's two triangles, the splits of patch
// bounds, failed allocations, the depth cap, and seeded rays checked against every leaf.
#include "RayTestSupport.h"

#include "../model/PatchTestSupport.h"
#include "PatchSurface.h"
#include "render/ShadeSample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A node whose test adds hits at fixed distances, each marked by its weight a.
struct HitMaker : BinNode {
    // Hits are added in list order and each keeps its index in a, so a test can tell which of two
    // hits at the same distance the query kept.
    void Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query) override {
        for (std::size_t i = 0; i < distances.size(); ++i) {
            RayHit hit;
            hit.t = distances[i];
            hit.point = origin + direction * hit.t;
            hit.a = float(i);
            query.AddHit(hit);
        }
    }
    // The makers live on the tests' stacks, so a release by a hierarchy must not free them.
    void Release() override {}
    std::vector<float> distances;
};

void SetBox(BinNode& node, const Vec3& minimum, const Vec3& maximum) {
    node.minimum[0] = minimum.x, node.minimum[1] = minimum.y, node.minimum[2] = minimum.z;
    node.maximum[0] = maximum.x, node.maximum[1] = maximum.y, node.maximum[2] = maximum.z;
}

// A scene whose root holds `first` directly.
struct BareScene {
    // The scene level is filled in by hand, without BuildRayScene. The box from -100 to 100 holds
    // the origins of the rays that are meant to reach the node.
    explicit BareScene(BinNode* first) : scene(new Chor) {
        SetBox(*scene, Vec3(-100, -100, -100), Vec3(100, 100, 100));
        scene->firstNode = first;
        query.scene = scene.get();
    }
    // The node belongs to the test, not to the scene. This body runs before the members are
    // destroyed, so the scene no longer holds the node when it goes.
    ~BareScene() { scene->firstNode = nullptr; }
    Owned<Chor> scene;
    RayQuery query;
};

// A box counts as met even when it lies wholly behind the origin: from x = 3 towards +x the unit
// box has entry -3 and exit -2. A caller that wants only what lies ahead has to look at the
// distances as well as the answer.
TEST(RayBox, SlabTable) {
    const float minimum[3] = {0, 0, 0}, maximum[3] = {1, 1, 1};
    struct Case {
        const char* name;
        Vec3 origin, direction;
        int met;
        float entry, exit;
    };
    // Each axis gives a span of distances and the box is met where the spans overlap. "Passing
    // beside" has 1 to 2 on x but -2.5 to -1.5 on y, so nothing is shared. An axis with direction
    // 0 sets no distance and only asks whether the origin lies between the faces, the faces
    // included: y = 1 is met, y = 1.001 is not.
    const std::vector<Case> cases = {
        {"along x through the box", {-1, 0.5f, 0.5f}, {1, 0, 0}, 1, 1, 2},
        {"parallel to x on the face y = 1", {-1, 1, 0.5f}, {1, 0, 0}, 1, 1, 2},
        {"parallel to x just above the face", {-1, 1.001f, 0.5f}, {1, 0, 0}, 0, 0, 0},
        {"behind the origin", {3, 0.5f, 0.5f}, {1, 0, 0}, 1, -3, -2},
        {"diagonal", {-1, -1, 0.5f}, {1, 1, 0}, 1, 1, 2},
        {"passing beside", {-1, 2.5f, 0.5f}, {1, 1, 0}, 0, 0, 0},
        {"negative z", {0.5f, 0.5f, 4}, {0, 0, -1}, 1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float entry = 0, exit = 0;
        ASSERT_EQ(RayBoxTest(c.origin, c.direction, minimum, maximum, entry, exit), c.met);
        if (c.met) {
            EXPECT_FLOAT_EQ(entry, c.entry);
            EXPECT_FLOAT_EQ(exit, c.exit);
        }
    }
}

// The query's own box test against RayBoxTest on seeded rays and boxes: whole-number
// coordinates (rays along faces and edges, zero distances), directions with zero axes, boxes
// inside out on an axis, infinite and NaN coordinates.
TEST(RayBox, TheQuerysBoxTestAnswersAsRayBoxTest) {
    // The seed is fixed, so a failure repeats with the same rays and boxes, and the trace prints
    // it beside the failing check.
    const unsigned seed = 20261216;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    // Values run from -4 to 4. Rounding them leaves nine possible numbers, so origins often fall
    // exactly on a face and distances of exactly zero are common.
    auto coordinate = [&](bool whole) {
        const float value = unit(random) * 8 - 4;
        return whole ? std::round(value) : value;
    };
    // One value in a hundred becomes NaN and one in a hundred infinite: rolls from 0.01 to 0.015
    // give plus infinity, those from there to 0.02 minus infinity.
    auto oddity = [&](float value) {
        const float roll = unit(random);
        if (roll < 0.01f)
            return std::nanf("");
        if (roll < 0.02f)
            return roll < 0.015f ? INFINITY : -INFINITY;
        return value;
    };
    // NaN never equals itself, so a plain comparison would report a difference where both tests
    // answer NaN.
    auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    RayQuery query;
    for (int ray = 0; ray < 2000; ++ray) {
        const bool whole = ray % 2 == 0;
        const Vec3 origin(coordinate(whole), coordinate(whole), coordinate(whole));
        float d[3];
        // Besides the 15 percent set to zero here, rounding on the even rays turns anything
        // between -0.5 and 0.5 into zero, so a direction can be zero on two or even all three
        // axes.
        for (float& axis : d)
            axis = oddity(unit(random) < 0.15f ? 0.0f : coordinate(whole));
        const Vec3 direction(d[0], d[1], d[2]);
        // The query is aimed once per ray and the twenty boxes that follow are tested against that
        // aim. MeetsBox takes no ray of its own, so a new ray needs a new call here first.
        query.AimBoxTests(origin, direction);
        for (int box = 0; box < 20; ++box) {
            BinNode node;
            for (int axis = 0; axis < 3; ++axis) {
                // Only one bound can turn odd. An infinite one may still end up as the maximum
                // through the swap below, but a NaN stays the minimum, since NaN > b is false.
                float a = oddity(coordinate(whole)), b = coordinate(whole);
                // Mostly proper boxes, some inside out.
                if (unit(random) < 0.9f && a > b)
                    std::swap(a, b);
                node.minimum[axis] = a;
                node.maximum[axis] = b;
            }
            float entry = 0, exit = 0, expectedEntry = 0, expectedExit = 0;
            const int expected = RayBoxTest(origin, direction, node.minimum, node.maximum,
                                            expectedEntry, expectedExit);
            // RayBoxTest is the yardstick: the two must agree on whether the box is met, and on
            // both distances when it is.
            ASSERT_EQ(query.MeetsBox(node, entry, exit), expected)
                << "ray " << ray << " box " << box;
            if (expected) {
                EXPECT_TRUE(same(entry, expectedEntry)) << entry << " " << expectedEntry;
                EXPECT_TRUE(same(exit, expectedExit)) << exit << " " << expectedExit;
            }
        }
    }
}

// Pushes and pops interleaved at random come out nearest entry first, the newest first
// between equal entries, however the nodes queued by one pop and those queued earlier mix.
TEST(RayQueryOrder, InterleavedPushesAndPopsFollowTheOrder) {
    const unsigned seed = 20261217;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The vector gets its full size at once, because the queue holds pointers to its elements and
    // growth would move them.
    std::vector<BinNode> nodes(400);
    RayQuery query;
    // Entry, then the push count negated, for each queued node.
    std::vector<std::pair<std::pair<float, int>, BinNode*>> expected;
    std::size_t next = 0;
    int pushes = 0;
    while (next < nodes.size() || !expected.empty()) {
        // Each round queues up to three nodes and pops up to three, so old and new candidates are
        // often waiting together. Once all 400 are queued, the rounds only pop until nothing is
        // left.
        const int queued = next < nodes.size() ? int(random() % 4) : 0;
        for (int i = 0; i < queued && next < nodes.size(); ++i, ++next) {
            // Only twelve different entries for 400 nodes make ties frequent, and ties are where
            // the order among equals shows.
            const float entry = float(random() % 12);
            ASSERT_EQ(query.PushCandidate(&nodes[next], entry, 100), 1);
            // Pairs compare by entry first and then by the negated count, so the smallest pair is
            // the nearest and, among equals, the newest. Pushes 3 and 7 at entry 5 give (5, -3)
            // and (5, -7), and the second is smaller. Counts never repeat, so the node's address
            // is never compared.
            expected.push_back({{entry, -pushes++}, &nodes[next]});
        }
        const int popped = int(random() % 4);
        for (int i = 0; i < popped && !expected.empty(); ++i) {
            // This slow search over a plain list is the model that the query's queue is measured
            // against.
            const auto nearest = std::min_element(expected.begin(), expected.end());
            float entry = -1;
            ASSERT_EQ(query.PopCandidate(entry), nearest->second) << "after push " << pushes;
            EXPECT_EQ(entry, nearest->first.first);
            expected.erase(nearest);
        }
    }
    float entry;
    // Both sides must run out together: a node still queued here would be one the model never held
    // or had already seen popped.
    EXPECT_EQ(query.PopCandidate(entry), nullptr);
}

TEST(RayQueryOrder, EqualEntriesAndEqualDistancesTakeTheNewestFirst) {
    BinNode a, b, c;
    RayQuery query;
    EXPECT_EQ(query.PushCandidate(&a, 2, 3), 1);
    EXPECT_EQ(query.PushCandidate(&b, 1, 3), 1);
    EXPECT_EQ(query.PushCandidate(&c, 1, 3), 1);
    float entry;
    // b and c share entry 1, so the later push, c, comes out first. Then b follows, and a with its
    // entry of 2 comes last although it was pushed first.
    EXPECT_EQ(query.PopCandidate(entry), &c);
    EXPECT_EQ(query.PopCandidate(entry), &b);
    EXPECT_EQ(query.PopCandidate(entry), &a);
    EXPECT_FLOAT_EQ(entry, 2);
    EXPECT_EQ(query.PopCandidate(entry), nullptr);

    HitMaker maker;
    SetBox(maker, Vec3(-1, -1, -1), Vec3(10, 1, 1));
    // The two hits at distance 2 have indices 1 and 2. The expected weight of 2 says that the
    // later of equal hits replaces the earlier one, while the hit at 3 that follows does not.
    maker.distances = {4, 2, 2, 3};
    BareScene scene(&maker);
    RayHit hit;
    ASSERT_EQ(scene.query.FindNearestHit(Vec3(0, 0, 0), Vec3(1, 0, 0), hit, 1e8f), 1);
    EXPECT_FLOAT_EQ(hit.t, 2);
    EXPECT_FLOAT_EQ(hit.a, 2);
    EXPECT_FLOAT_EQ(hit.point.x, 2);
}

// The figure's entry and the hit's distance are set independently, so the table can tell a hit
// refused for its own nearness from one let through because of where a cutter is entered.
TEST(RayQueryLimits, NearLimitAndBooleanCutterTable) {
    struct Case {
        const char* name;
        bool cutter;
        float figureEntry;
        float hitAt;
        int found;
    };
    // The cutter rows at 0.53 and 0.54 close in on the limit from both sides. With a near limit of
    // about a third, a hit at 0.2 counts up to an entry of about 0.2 + 0.333 = 0.533. Hits at zero
    // or behind the origin are refused even in a cutter.
    const std::vector<Case> cases = {
        {"a hit at 0.2 is too near", false, 0.1f, 0.2f, 0},
        {"a hit at 0.5 counts", false, 0.1f, 0.5f, 1},
        {"a cutter entered at 0.5 lets 0.2 count", true, 0.5f, 0.2f, 1},
        {"a cutter entered at 0.6 does not", true, 0.6f, 0.2f, 0},
        {"a cutter entered at 0.2 lets 0.2 count", true, 0.2f, 0.2f, 1},
        {"a cutter entered at 0.53 lets 0.2 count", true, 0.53f, 0.2f, 1},
        {"a cutter entered at 0.54 does not", true, 0.54f, 0.2f, 0},
        {"a hit at the origin never counts", true, 0.2f, 0.0f, 0},
        {"nor one just behind it", true, 0.2f, -0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitMaker maker;
        maker.distances = {c.hitAt};
        // The maker's box reaches far behind the origin, so only the figure's own box gives an
        // entry ahead of the ray.
        SetBox(maker, Vec3(-100, -1, -1), Vec3(100, 1, 1));
        RayScene s(2);
        if (c.cutter)
            s.Model().modelFlags |= kModelHasBooleans;
        // BuildRayScene is not called in this test, so the scene's mark is set by hand to agree
        // with the model's flag.
        s.scene->rayHoldsCutter = c.cutter;
        SetBox(*s.figure, Vec3(c.figureEntry, -1, -1), Vec3(10, 1, 1));
        s.figure->firstNode = &maker;
        s.scene->firstNode = s.figure;
        SetBox(*s.scene, Vec3(-100, -100, -100), Vec3(100, 100, 100));
        RayQuery query;
        query.scene = s.scene.get();
        RayHit hit;
        EXPECT_EQ(query.FindNearestHit(Vec3(0, 0, 0), Vec3(1, 0, 0), hit, 1e8f), c.found);
        // The maker is a local of this loop, so the figure lets go of it before the scene is taken
        // down.
        s.figure->firstNode = nullptr;
    }
}

TEST(RayQueryLimits, ACandidateBeyondTheLengthLimitByMoreThanTheNearLimitEndsTheWalk) {
    // Against a length limit of 5, an entry of 5.2 lies 0.2 beyond, less than the near limit of
    // about a third, so the level is still opened and its hit at 5.3 counts. An entry of 5.4 lies
    // 0.4 beyond and the walk ends without a hit.
    for (float entry : {5.2f, 5.4f}) {
        SCOPED_TRACE(entry);
        HitMaker maker;
        maker.distances = {entry + 0.1f};
        // The maker hangs below a level of its own, so that it is the level's box whose entry is
        // held against the length limit.
        BinNode level;
        SetBox(level, Vec3(entry, -1, -1), Vec3(10, 1, 1));
        level.firstNode = &maker;
        BareScene scene(&level);
        RayHit hit;
        EXPECT_EQ(scene.query.FindNearestHit(Vec3(0, 0, 0), Vec3(1, 0, 0), hit, 5.0f),
                  entry < 5.333f ? 1 : 0);
    }
}

TEST(RayQueryLimits, ARayMeetingNothingAnswersZeroAndLeavesTheHitAlone) {
    BareScene scene(nullptr);
    RayHit hit;
    // An arbitrary mark: it must still be there after a miss, so callers may keep an earlier
    // result in the same record.
    hit.t = 42;
    // The origin lies beyond the scene's box, which ends at x = 100, and the ray leads further
    // away.
    EXPECT_EQ(scene.query.FindNearestHit(Vec3(500, 0, 0), Vec3(1, 0, 0), hit, 1e8f), 0);
    EXPECT_FLOAT_EQ(hit.t, 42);
}

// The unit square at z = 0: p0 (0,0), p1 (1,0), p2 (1,1), p3 (0,1).
Quadrangle UnitSquare() {
    return Quadrangle(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0), 0, 1, 0, 1);
}

TEST(QuadrangleLeaf, TriangleTable) {
    // Triangle 0 is p2 + a (p3 - p2) + b (p1 - p2): the point (1 - a, 1 - b).
    struct Case {
        const char* name;
        float x, y;
        bool hit;
        int triangle;
    };
    // The weights follow from the point as a = 1 - x and b = 1 - y. (0.5, 0.499) gives 0.5 + 0.501
    // = 1.001, which triangle 0 still takes, and (0.5, 0.4985) gives 1.0015, which passes to
    // triangle 1. The small slack past 1 makes the two triangles overlap along the diagonal, so no
    // ray slips between them.
    const std::vector<Case> cases = {
        {"inside triangle 0", 0.8f, 0.8f, true, 0},
        {"on the diagonal, once, as triangle 0", 0.5f, 0.5f, true, 0},
        {"a + b of 1.001 still triangle 0", 0.5f, 0.499f, true, 0},
        {"a + b of 1.0015 tried on triangle 1", 0.5f, 0.4985f, true, 1},
        {"inside triangle 1", 0.2f, 0.2f, true, 1},
        {"outside", 1.5f, 0.5f, false, 0},
    };
    const Quadrangle square = UnitSquare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayHit hit;
        // Every ray starts at height 5 and runs straight down with unit length, so any hit lies at
        // distance 5 whichever triangle answers.
        ASSERT_EQ(square.IntersectRay(Vec3(c.x, c.y, 5), Vec3(0, 0, -1), hit), c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.triangle, c.triangle);
            EXPECT_FLOAT_EQ(hit.t, 5);
        }
    }
    // Parallel to the plane of triangle 0: no hit at all.
    RayHit hit;
    // This ray runs within the plane itself and crosses the square, yet it has no single distance
    // to report, so the answer is no hit.
    EXPECT_FALSE(square.IntersectRay(Vec3(0.2f, 0.2f, 0), Vec3(1, 0, 0), hit));
}

TEST(QuadrangleLeaf, AFlatNormalFacesTheRay) {
    const Quadrangle square = UnitSquare();
    RayHit hit;
    // The ray comes from below along +z, so the side it sees has a normal of -z.
    ASSERT_TRUE(square.IntersectRay(Vec3(0.3f, 0.3f, -2), Vec3(0, 0, 1), hit));
    Vec3 normal(0, 0, 0);
    square.GetHitNormal(hit, normal, Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(normal.z, -1);
}

TEST(PatchSplits, AFlatPatchBecomesOneQuadrangle) {
    RayScene s(2, 2.0f, 0.0f);
    ASSERT_EQ(s.Build(), 0);
    RayQuery query;
    query.scene = s.scene.get();
    RayHit hit;
    // Nothing is carved when the scene is built. This ray enters the patch bound and makes it
    // split, which is why the children are looked at only after the query.
    ASSERT_EQ(query.FindNearestHit(Vec3(0.5f, 0.7f, 3), Vec3(0, 0, -1), hit, 1e8f), 1);
    EXPECT_FLOAT_EQ(hit.t, 3);
    PatchBound* bound = PatchBoundsOf(*s.figure).at(0);
    ASSERT_NE(bound->FirstChild(), nullptr);
    EXPECT_EQ(bound->FirstChild()->GetType(), kRenderTypeQuadrangle);
    // The hit names three things: the leaf that was struck, the segment that owns the patch, and
    // the geometry shared with the bound the leaf was carved from.
    EXPECT_EQ(hit.object, bound->FirstChild());
    EXPECT_EQ(hit.owner, static_cast<BaseObject*>(s.figure->GetFirstSegment()));
    EXPECT_EQ(hit.geometry, bound->geometry);
    Vec3 normal;
    hit.object->GetHitNormal(hit, normal, Vec3(0, 0, -1));
    EXPECT_NEAR(normal.z, 1, 1e-5);
}

// Lifts the handles of every edge of the patch's boundary by `height`.
void BendEveryEdge(PatchPiece& piece, float height) {
    // Two handles on each of the four edges rise and the corners stay, so all edges arch alike and
    // neither direction bends more than the other.
    for (Vec3* handle : {&piece.P01, &piece.P02, &piece.P10, &piece.P20, &piece.P13, &piece.P23,
                         &piece.P31, &piece.P32})
        handle->z += height;
}

TEST(PatchSplits, EqualBendsSplitInSButADisplacedPatchInT) {
    for (bool displaced : {false, true}) {
        SCOPED_TRACE(displaced);
        RayScene s(2, 2.0f, 0.0f);
        ASSERT_EQ(s.Build(), 0);
        PatchBound* bound = PatchBoundsOf(*s.figure).at(0);
        // The piece is bent in place after the scene was built, so the bound can be split directly
        // without a curved model.
        BendEveryEdge(bound->geometry->piece, 0.5f);
        if (displaced)
            bound->geometry->patch->flags |= kPatchDisplaced;
        float column, row;
        MeasureBends(bound->geometry->piece, column, row);
        // The test is about the tie, so the two bends must really be equal before the choice of
        // direction says anything.
        ASSERT_FLOAT_EQ(column, row);
        RayQuery query;
        ASSERT_EQ(bound->Split(1.0f, 0.002f, query.carver, false), 1);
        auto* first = static_cast<SubPatchBound*>(bound->FirstChild());
        auto* second = static_cast<SubPatchBound*>(first->nextNode);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->nextNode, nullptr);
        const PatchPiece& a = first->piece;
        const PatchPiece& b = second->piece;
        // A split in s gives the halves 0 to 0.5 and 0.5 to 1 with t whole. With the displaced
        // flag set, the same bends give these halves in t and leave s whole.
        if (!displaced) {
            EXPECT_EQ((std::vector<float>{a.s0, a.s1, b.s0, b.s1, a.t0, a.t1}),
                      (std::vector<float>{0, 0.5f, 0.5f, 1, 0, 1}));
        } else {
            EXPECT_EQ((std::vector<float>{a.t0, a.t1, b.t0, b.t1, a.s0, a.s1}),
                      (std::vector<float>{0, 0.5f, 0.5f, 1, 0, 1}));
        }
        float minimum[3], maximum[3];
        PatchPiece::GetBounds(b, minimum, maximum);
        // The second child's box must be that of its own half. Height is the axis compared because
        // it is the one the bend changed.
        EXPECT_FLOAT_EQ(second->maximum[2], maximum[2]);
    }
}

TEST(PatchSplits, ThreeSidedPatchesFlatAndBent) {
    FreshHost();
    TriangleModel triangle;
    Owned<Chor> scene(new Chor);
    Figure* figure = triangle.fixture.Place(*scene);
    ASSERT_EQ(figure->BuildRayHierarchy(), 0);
    ASSERT_EQ(scene->BuildRayScene(), 0);
    PatchBound* bound = PatchBoundsOf(*figure).at(0);
    ASSERT_TRUE(bound->geometry->patch->IsThreeSided());
    RayQuery query;
    ASSERT_EQ(bound->Split(1.0f, 0.002f, query.carver, false), 1);
    ASSERT_EQ(bound->FirstChild()->GetType(), kRenderTypeQuadrangle);
    auto* leaf = static_cast<const Quadrangle*>(bound->FirstChild());
    // A three-sided patch that is flat still becomes one quadrangle: its fourth corner repeats the
    // first, so one of the leaf's two triangles has no area.
    EXPECT_TRUE(leaf->p3.Equals(leaf->p0));
    EXPECT_FLOAT_EQ(leaf->u1, 1);

    // The bound already has a child, so it is reset before the piece is bent and split a second
    // time.
    bound->Reset();
    EXPECT_EQ(bound->FirstChild(), nullptr);
    bound->geometry->piece.P01.z += 0.5f;
    bound->geometry->piece.P02.z += 0.5f;
    ASSERT_EQ(bound->Split(1.0f, 0.002f, query.carver, false), 1);
    std::vector<float> ranges;
    int count = 0;
    for (BinNode* piece = static_cast<BinNode*>(bound->FirstChild()); piece;
         piece = piece->nextNode, ++count) {
        // The bent pieces are bounds that can be carved further, not leaves, which is what allows
        // the cast that follows.
        EXPECT_EQ(piece->GetType(), kRenderTypeBaseObject);
        const PatchPiece& p = static_cast<SubPatchBound*>(piece)->piece;
        ranges.insert(ranges.end(), {p.s0, p.s1, p.t0, p.t1});
    }
    EXPECT_EQ(count, 3);
    // Three-sided pieces count s onwards from one to the next: 0 to 1, 1 to 2, then 2 to 3, each
    // with t from 0 to 1. The s range therefore tells which of the three pieces a child is.
    EXPECT_EQ(ranges, (std::vector<float>{0, 1, 0, 1, 1, 2, 0, 1, 2, 3, 0, 1}));
}

// A saddle of four straight edges, which the edges' bends alone call flat: every leaf rays meet
// it on stands off the surface at its middle by no more than the sag that shadow rays start off
// the surface by (one flat leaf missed it by a quarter of the saddle's height).
TEST(PatchSplits, TheLeavesOfATwistedPatchFollowItWithinItsLeafSag) {
    FreshHost();
    TestModel fixture;
    // Opposite corners share a height, 0 for a and c and 1 for b and d, so the edges are straight
    // while the surface between them twists.
    const Vec3 a(0, 0, 0), b(2, 0, 1), c(2, 2, 0), d(0, 2, 1);
    auto ab = fixture.AddSpline({a, b}), bc = fixture.AddSpline({b, c});
    auto cd = fixture.AddSpline({c, d}), da = fixture.AddSpline({d, a});
    // Each spline's last point is stacked on the next one's first, and the fourth call closes the
    // ring. Without it there would be no closed boundary for a patch.
    Stack({ab[1], bc[0]});
    Stack({bc[1], cd[0]});
    Stack({cd[1], da[0]});
    Stack({da[1], ab[0]});
    MarkStale(fixture.Model());
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    ASSERT_EQ(figure->BuildRayHierarchy(), 0);
    ASSERT_EQ(scene->BuildRayScene(), 0);
    RayQuery query;
    // The leaves are carved with the same query whose tolerance is used for the sag below, so both
    // sides of the comparison rest on one setting.
    const std::vector<const Quadrangle*> leaves = AllLeaves(*figure, query);
    const PatchPiece& patch = PatchBoundsOf(*figure).at(0)->geometry->piece;
    const float sag = LeafSag(patch, false, query.tolerance);
    float worst = 0;
    for (const Quadrangle* leaf : leaves) {
        // Both triangles hold the diagonal from p1 to p3; its middle is the leaf's.
        const float s = (leaf->u0 + leaf->u1) / 2, t = (leaf->v0 + leaf->v1) / 2;
        const Vec3 off = (leaf->p1 + leaf->p3) * 0.5f - PatchSurfacePoint(patch, s, t);
        // Only the part of the gap along the surface normal counts. A sideways shift within the
        // surface does not lift a leaf off it.
        worst = std::max(worst, std::fabs(off.Dot(PatchPiece::GetNormal(patch, s, t))));
    }
    // More than one leaf shows that the twist was noticed, although straight edges measure no
    // bend.
    EXPECT_GT(leaves.size(), 1u);
    EXPECT_LE(worst, sag);
}

// The memo answers what LeafSag answers as piece, sides and tolerance change and come back.
TEST(PatchSplits, TheSagMemoAnswersAsLeafSag) {
    PatchPiece bent{};
    Vec3* points[12] = {&bent.P00, &bent.P01, &bent.P02, &bent.P03, &bent.P10, &bent.P13,
                        &bent.P20, &bent.P23, &bent.P30, &bent.P31, &bent.P32, &bent.P33};
    const float rows[4] = {0, 1, 2, 3};
    // Row and column of each handle, in the order of the pointers above. The fifth entry, {1, 0},
    // belongs to P10 and puts it at (0, 1, 0), so the twelve handles form the rim of a flat grid
    // three units wide.
    const int at[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 3},
                           {2, 0}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
    for (int i = 0; i < 12; ++i)
        *points[i] = Vec3(rows[at[i][1]], rows[at[i][0]], 0);
    // Column 0 bends most (three-sided pieces have none), row 0 a little, both less than the
    // larger tolerance allows.
    bent.P10.z = bent.P20.z = 0.3f;
    bent.P01.z = 0.1f;
    bent.s1 = bent.t1 = 1;
    // The copy differs from the original in the height of one handle, 0.4 instead of 0.3, the
    // smallest kind of change a memo could overlook.
    PatchPiece moved = bent;
    moved.P10.z += 0.1f;
    struct Case {
        const char* name;
        const PatchPiece* piece;
        bool threeSided;
        float tolerance;
    };
    const std::vector<Case> cases = {
        {"first", &bent, false, 0.3f},           {"again", &bent, false, 0.3f},
        {"a handle moved", &moved, false, 0.3f}, {"back", &bent, false, 0.3f},
        {"three-sided", &bent, true, 0.3f},      {"another tolerance", &bent, false, 0.02f},
        {"back again", &bent, false, 0.3f},
    };
    // One memo serves all the rows in order, so each question arrives after the one before it was
    // answered. The rows that come back to the first piece follow a different question each time.
    LeafSagMemo memo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(memo.Sag(*c.piece, c.threeSided, c.tolerance),
                  LeafSag(*c.piece, c.threeSided, c.tolerance));
    }
    // Each change matters to the sag, so a stale answer would show.
    EXPECT_NE(LeafSag(moved, false, 0.3f), LeafSag(bent, false, 0.3f));
    EXPECT_NE(LeafSag(bent, true, 0.3f), LeafSag(bent, false, 0.3f));
    EXPECT_NE(LeafSag(bent, false, 0.02f), LeafSag(bent, false, 0.3f));
}

TEST(PatchSplits, AFailedAllocationLeavesTheBoundChildless) {
    RayScene s(2, 2.0f, 0.0f);
    ASSERT_EQ(s.Build(), 0);
    PatchBound* bound = PatchBoundsOf(*s.figure).at(0);
    // Every request for piece memory now fails, so the ray reaches the bound but the split can
    // make no children.
    SetPieceBlockSource([](std::size_t) -> void* { return nullptr; });
    RayQuery query;
    query.scene = s.scene.get();
    RayHit hit;
    // Running out of memory shows up as a miss, not as an error, and the bound is left as if no
    // ray had reached it.
    EXPECT_EQ(query.FindNearestHit(Vec3(0.5f, 0.5f, 3), Vec3(0, 0, -1), hit, 1e8f), 0);
    EXPECT_EQ(bound->FirstChild(), nullptr);
    // The source is shared by all the tests, so the normal one has to be back before the next
    // query and before this test ends.
    SetPieceBlockSource(nullptr);
    // The same ray now hits, so a bound does not remember that an earlier split failed.
    EXPECT_EQ(query.FindNearestHit(Vec3(0.5f, 0.5f, 3), Vec3(0, 0, -1), hit, 1e8f), 1);
    EXPECT_NE(bound->FirstChild(), nullptr);
}

TEST(PatchSplits, SubdivisionStopsAtTheDepthCap) {
    PatchPiece piece{};
    piece.P03 = Vec3(1, 0, 0);
    piece.P33 = Vec3(1, 1, 0);
    piece.P30 = Vec3(0, 1, 0);
    BendEveryEdge(piece, 0.3f);
    piece.s1 = piece.t1 = 1;
    RayQuery query;
    // A bent piece at the cap is a leaf.
    SubPatchBound atCap(piece, kMaxRaySubdivisionDepth);
    // The bend would call for a split at a smaller depth, but at the cap the subdivision ends in a
    // quadrangle, and the call still reports success.
    ASSERT_EQ(atCap.Subdivide(1.0f, 0.002f, query.carver, false), 1);
    EXPECT_EQ(atCap.FirstChild()->GetType(), kRenderTypeQuadrangle);
    ReleaseSubdivision(atCap.FirstChild());

    // A broken one never measures flat, yet ends there too.
    piece.P01.x = std::nanf("");
    SubPatchBound broken(piece, 0);
    int depth = 0;
    SubPatchBound* at = &broken;
    // Only the first child is followed, one level per turn. The first bound has depth 0, so the
    // quadrangle should appear after exactly kMaxRaySubdivisionDepth steps down. The check on
    // depth also ends the loop should the cap ever fail to hold.
    for (;;) {
        ASSERT_EQ(at->Subdivide(1.0f, 0.002f, query.carver, false), 1);
        RObject* child = at->FirstChild();
        if (child->GetType() == kRenderTypeQuadrangle)
            break;
        at = static_cast<SubPatchBound*>(child);
        ASSERT_LE(++depth, kMaxRaySubdivisionDepth);
    }
    EXPECT_EQ(depth, kMaxRaySubdivisionDepth);
    ReleaseSubdivision(broken.FirstChild());
}

// The query prunes by boxes and order and carves patches on demand, while the brute force tries
// every leaf of a fully carved hierarchy. Both must agree on whether a ray hits, how far away and
// on which leaf.
TEST(RayInvariants, TheNearestHitIsTheNearestOfEveryLeaf) {
    const unsigned seed = 20261214;
    SCOPED_TRACE("seed " + std::to_string(seed));
    RayScene s(7, 1.0f, 0.6f);
    ASSERT_EQ(s.Build(), 0);
    RayQuery forced;
    forced.scene = s.scene.get();
    // A second hierarchy of the same model is subdivided whole for the brute force.
    Figure* other = s.fixture.Place(*s.scene);
    // The model works for the figure bound to it, so the second figure is bound while its
    // hierarchy is built, and the first is bound again before the scene level is.
    s.Model().BindFigure(other);
    ASSERT_EQ(other->BuildRayHierarchy(), 0);
    const auto leaves = AllLeaves(*other, forced);
    // Seven points a side make 6 by 6 patches, so more than 36 leaves means that some of them
    // really were split.
    ASSERT_GT(leaves.size(), 36u);
    s.Model().BindFigure(s.figure);
    ASSERT_EQ(s.scene->BuildRayScene(), 0);
    // Only the lazily subdivided figure takes part in the queries.
    s.scene->firstNode = s.figure;
    // BuildRayScene chained both figures. Cutting the link leaves just the one, or each ray would
    // meet two copies of the same surface.
    s.figure->nextNode = nullptr;
    SetBox(*s.scene, Vec3(-100, -100, -100), Vec3(100, 100, 100));

    SeededRays rays(seed, 6, 8);
    RayQuery query;
    query.scene = s.scene.get();
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        Vec3 origin, direction;
        rays.Next(origin, direction);
        RayHit expected, got;
        const bool any = NearestOfEveryLeaf(leaves, origin, direction, expected);
        ASSERT_EQ(query.FindNearestHit(origin, direction, got, 1e8f), any ? 1 : 0) << "ray " << i;
        if (!any)
            continue;
        ++hits;
        // The tolerance grows with the distance: at 10 units it is 0.001.
        ASSERT_NEAR(got.t, expected.t, 1e-4f * expected.t) << "ray " << i;
        // The two leaves come from different hierarchies and can never be the same object, so they
        // are matched by two opposite corners.
        auto* leaf = static_cast<const Quadrangle*>(got.object);
        auto* brute = static_cast<const Quadrangle*>(expected.object);
        EXPECT_TRUE(leaf->p0.Equals(brute->p0) && leaf->p2.Equals(brute->p2)) << "ray " << i;
    }
    // A test in which nearly every ray missed would pass without comparing much, so at least 801
    // of the 2000 must hit.
    EXPECT_GT(hits, 800);
    // The chain was arranged by hand, so it is taken apart before the scene goes.
    s.scene->firstNode = nullptr;
}

TEST(RayInvariants, ARayLeavingAHitDoesNotMeetItsSurfaceAgain) {
    const unsigned seed = 7031;
    SCOPED_TRACE("seed " + std::to_string(seed));
    RayScene s(7, 1.0f, 0.6f);
    ASSERT_EQ(s.Build(), 0);
    SeededRays rays(seed, 6, 8);
    RayQuery query;
    query.scene = s.scene.get();
    int left = 0;
    for (int i = 0; i < 2000; ++i) {
        Vec3 origin, direction;
        rays.Next(origin, direction);
        RayHit hit;
        if (!query.FindNearestHit(origin, direction, hit, 1e8f))
            continue;
        Vec3 normal;
        // The normal is turned against the arriving ray, so the mirrored ray leaves on the side it
        // came from. A direction of (1, 0, -1) with normal (0, 0, 1) has a dot product of -1, and
        // taking away twice that along the normal gives (1, 0, 1).
        hit.object->GetHitNormal(hit, normal, direction);
        // Mirrored about the normal, which faces the arriving ray.
        Vec3 away = direction - normal * (2 * direction.Dot(normal));
        RayHit again;
        // The new ray starts exactly at the hit point, with no step off the surface, so the query
        // itself has to keep it from meeting the leaf it is leaving. Another leaf may be hit, as
        // the surface is wavy.
        if (query.FindNearestHit(hit.point, away, again, 1e8f)) {
            EXPECT_NE(again.object, hit.object) << "ray " << i;
        }
        ++left;
    }
    EXPECT_GT(left, 1000);
}

} // namespace

namespace {

TEST(ShadeSampleRecord, StartsWithDefaultAttributesAFullDiffuseFactorAndNoSegment) {
    ShadeSample sample;
    EXPECT_FLOAT_EQ(sample.diffuseFactor, 1.0f);
    EXPECT_EQ(sample.sampleFlags, 0);
    EXPECT_EQ(sample.segment, nullptr);
    EXPECT_EQ(sample.baseAttributes, nullptr);
    // The expected values are read from a fresh SurfaceAttributes, so this test follows when those
    // defaults are changed.
    EXPECT_FLOAT_EQ(sample.attributes.refraction, SurfaceAttributes{}.refraction);
    EXPECT_FLOAT_EQ(sample.attributes.specularIntensity, SurfaceAttributes{}.specularIntensity);
}

} // namespace

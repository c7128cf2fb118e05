// Patch finding: the loops a network yields, the corner that comes first, the hook patches,
// the networks that yield none, and what a search shows and leaves behind.
#include "PatchTestSupport.h"

#include "foundation/Angles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

std::uint32_t SmallestKey(const Patch& patch) {
    auto keys = CurrentKeys(patch);
    return *std::min_element(keys.begin(), keys.end());
}

} // namespace

TEST(PatchFinding, AClosedBoxGivesSixOutwardFacingQuads) {
    HeadlessHost& host = FreshHost();
    BoxModel box;
    box.Model().SetName("C:\\Models\\Box.mdl");
    ASSERT_EQ(box.Model().FindPatches(), 1);

    std::vector<Patch*> patches = PatchesOf(box.Model());
    ASSERT_EQ(patches.size(), 6u);
    std::set<std::set<std::uint32_t>> loops;
    for (Patch* patch : patches) {
        EXPECT_FALSE(patch->IsThreeSided());
        // The corner with the smallest key comes first, also after the patch was turned.
        EXPECT_EQ(patch->keys[0], *std::min_element(patch->keys, patch->keys + 4));
        EXPECT_EQ(PatchCornerKey(patch->corners[0]), SmallestKey(*patch));
        EXPECT_GT(PatchNormal(*patch).Dot(PatchCentre(*patch)), 0) << Show(PatchCentre(*patch));
        EXPECT_TRUE(patch->flags & kPatchOriented);
        auto keys = CurrentKeys(*patch);
        loops.insert(std::set<std::uint32_t>(keys.begin(), keys.end()));
    }
    EXPECT_EQ(loops.size(), 6u);
    EXPECT_TRUE(ConsistentlyOriented(patches));
    EXPECT_FALSE(box.Model().modelFlags & kModelPatchesStale);
    EXPECT_TRUE(box.Model().modelFlags & kModelPatchesRebuilt);

    EXPECT_EQ(host.StatusTexts(),
              (std::vector<std::string>{"Finding Patches [Box]", "Aligning Normals [Box]",
                                        "Finding Patches [Box]", ""}));
    EXPECT_EQ(host.StatusPaneText(), "");
    EXPECT_EQ(host.WaitCursorDepth(), 0);
}

TEST(PatchFinding, ThreeSplinesMeetingPairwiseGiveOneThreeSidedPatch) {
    TriangleModel triangle;
    FigureCache& model = triangle.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    ASSERT_EQ(model.patches.count, 1);
    const Patch& patch = *model.GetPatch(0);
    EXPECT_TRUE(patch.IsThreeSided());
    EXPECT_EQ(patch.keys[3], patch.keys[0]);
    EXPECT_EQ(PatchCornerKey(patch.corners[0]), SmallestKey(patch));
    // A three-sided seed faces nowhere in particular: its corner 3 is its corner 0.
    EXPECT_FALSE(patch.flags & kPatchReversed);
    // Each edge leaves its corner along the corner's own spline toward the next corner's spot.
    for (int e = 0; e < 3; ++e) {
        ControlPoint* corner = patch.corners[e];
        ControlPoint* along =
            (patch.flags & (kPatchEdgeAlongNext << e)) ? corner->next : corner->prev;
        ASSERT_TRUE(along);
        EXPECT_EQ(along->StackHead(), patch.corners[(e + 1) % 3]->StackHead());
    }
}

TEST(PatchFinding, NetworksWithoutLoopsOfThreeOrFourGiveNoPatches) {
    struct Case {
        const char* name;
        std::function<void(TestModel&)> build;
    };
    const Case cases[] = {
        {"no splines", [](TestModel&) {}},
        {"closed spline of three",
         [](TestModel& m) {
             m.AddSpline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true);
         }},
        {"closed spline of four",
         [](TestModel& m) {
             m.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
         }},
        {"splines that cross nowhere",
         [](TestModel& m) {
             m.AddSpline({{0, 0, 0}, {1, 0, 0}});
             m.AddSpline({{0, 1, 0}, {1, 1, 0}});
         }},
        {"two splines between the same two points",
         [](TestModel& m) {
             auto there = m.AddSpline({{0, 0, 0}, {1, 1, 0}});
             auto back = m.AddSpline({{1, 1, 0}, {0, 0, 0}});
             Stack({there[0], back[1]});
             Stack({there[1], back[0]});
         }},
        {"five-sided loop",
         [](TestModel& m) {
             const Vec3 spots[5] = {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 0}, {-1, 2, 0}};
             std::vector<std::vector<ControlPoint*>> sides;
             for (int k = 0; k < 5; ++k)
                 sides.push_back(m.AddSpline({spots[k], spots[(k + 1) % 5]}));
             for (int k = 0; k < 5; ++k)
                 Stack({sides[k][1], sides[(k + 1) % 5][0]});
         }},
    };
    for (const Case& c : cases) {
        TestModel fixture;
        c.build(fixture);
        MarkStale(fixture.Model());
        EXPECT_EQ(fixture.Model().FindPatches(), 1) << c.name;
        EXPECT_EQ(fixture.Model().patches.count, 0) << c.name;
        EXPECT_EQ(fixture.Model().patches.head, nullptr) << c.name;
    }
}

TEST(PatchFinding, ALoopWithOppositeCornersOnOnePointIsNoPatch) {
    // Two pairs of splines through one spot X: X Y X' Z X has its corners X and X' on one
    // point.
    TestModel fixture;
    auto xy = fixture.AddSpline({{0, 0, 0}, {1, 1, 0}});
    auto yx = fixture.AddSpline({{1, 1, 0}, {0, 0, 0}});
    auto xz = fixture.AddSpline({{0, 0, 0}, {-1, 1, 0}});
    auto zx = fixture.AddSpline({{-1, 1, 0}, {0, 0, 0}});
    Stack({xy[0], yx[1], xz[0], zx[1]});
    Stack({xy[1], yx[0]});
    Stack({xz[1], zx[0]});
    MarkStale(fixture.Model());
    ASSERT_EQ(fixture.Model().FindPatches(), 1);
    const std::uint32_t y = xy[1]->cpid, z = xz[1]->cpid;
    for (Patch* patch : PatchesOf(fixture.Model())) {
        auto keys = CurrentKeys(*patch);
        bool reachesY = std::count(keys.begin(), keys.end(), y) > 0;
        bool reachesZ = std::count(keys.begin(), keys.end(), z) > 0;
        EXPECT_FALSE(reachesY && reachesZ);
    }
}

TEST(PatchFinding, AHookMakesTwoPatchesWithTheHookAsCorner) {
    HookedQuadModel quad;
    FigureCache& model = quad.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    // Only searches from the hook use it; the five-sided outline A B C M D is no patch.
    std::vector<Patch*> patches = PatchesOf(model);
    ASSERT_EQ(patches.size(), 2u);
    int quadCorners = 0;
    for (Patch* patch : patches) {
        SCOPED_TRACE(testing::Message() << "patch at " << Show(PatchCentre(*patch)));
        EXPECT_FALSE(patch->IsThreeSided());
        auto at = std::find(patch->corners, patch->corners + 4, quad.hook);
        ASSERT_NE(at, patch->corners + 4);
        int hookCorner = static_cast<int>(at - patch->corners);
        EXPECT_TRUE(patch->flags & (kPatchHookCorner << hookCorner));
        quadCorners += (patch->flags & (kPatchHookQuadCorner << hookCorner)) != 0;
        // One edge takes its handles from the host segment A B: the one between the hook and
        // the corner on A or B.
        int computed = 0;
        for (int e = 0; e < 4; ++e) {
            if (!(patch->flags & (kPatchComputedEdge << e)))
                continue;
            ++computed;
            ControlPoint* ends[2] = {patch->corners[e], patch->corners[(e + 1) % 4]};
            ControlPoint* other = ends[0] == quad.hook ? ends[1] : ends[0];
            EXPECT_TRUE(ends[0] == quad.hook || ends[1] == quad.hook);
            EXPECT_EQ(other->position.y, 0);
        }
        EXPECT_EQ(computed, 1);
        EXPECT_GT(PatchNormal(*patch).z * PatchNormal(*patches[0]).z, 0);
    }
    // The loop closed at depth four marks its hook corner as a quad corner.
    EXPECT_EQ(quadCorners, 1);
    EXPECT_TRUE(ConsistentlyOriented(patches));
}

TEST(PatchFinding, CurrentPatchesAreLeftAlone) {
    HeadlessHost& host = FreshHost();
    BoxModel box;
    ASSERT_EQ(box.Model().FindPatches(), 1);
    PatchBlock* head = box.Model().patches.head;
    std::vector<std::uint32_t> flags;
    for (Patch* patch : PatchesOf(box.Model())) {
        patch->flags |= kPatchNearSelection;
        flags.push_back(patch->flags);
    }
    host.ClearRecords();
    EXPECT_EQ(box.Model().FindPatches(), 1);
    EXPECT_EQ(box.Model().patches.head, head);
    std::vector<std::uint32_t> after;
    for (Patch* patch : PatchesOf(box.Model()))
        after.push_back(patch->flags);
    EXPECT_EQ(after, flags);
    EXPECT_TRUE(host.StatusTexts().empty());
}

TEST(PatchFinding, GetPatchAnswersNullOutsideTheList) {
    GridModel grid(4);
    ASSERT_EQ(grid.fixture.Model().FindPatches(), 1);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.patches.count, 9);
    EXPECT_EQ(model.GetPatch(-1), nullptr);
    EXPECT_EQ(model.GetPatch(9), nullptr);
    EXPECT_NE(model.GetPatch(8), nullptr);
}

TEST(PatchFinding, AFanRoundAPoleGivesItsTrianglesOnlyWhicheverKeyIsSmallest) {
    // Spokes from a pole P to three points A B C of an open ring: the triangles P A B and P B C,
    // and no loop of four P A B C spanning both, whether the ring's points or the pole come
    // first in key order.
    const Vec3 pole(0, 0, 1), a(1, 0, 0), b(0, 1, 0), c(-1, 0, 0);
    for (bool ringFirst : {true, false}) {
        TestModel fixture;
        std::vector<ControlPoint*> ring, spokes[3];
        const Vec3 ends[3] = {a, b, c};
        if (ringFirst)
            ring = fixture.AddSpline({a, b, c});
        for (int k = 0; k < 3; ++k)
            spokes[k] = fixture.AddSpline({pole, ends[k]});
        if (!ringFirst)
            ring = fixture.AddSpline({a, b, c});
        Stack({spokes[0][0], spokes[1][0], spokes[2][0]});
        for (int k = 0; k < 3; ++k) {
            if (ringFirst)
                Stack({ring[k], spokes[k][1]});
            else
                Stack({spokes[k][1], ring[k]});
        }
        MarkStale(fixture.Model());
        ASSERT_EQ(fixture.Model().FindPatches(), 1) << "ring first " << ringFirst;
        auto patches = PatchesOf(fixture.Model());
        EXPECT_EQ(patches.size(), 2u) << "ring first " << ringFirst;
        for (Patch* patch : patches)
            EXPECT_TRUE(patch->IsThreeSided()) << "ring first " << ringFirst;
    }
}

namespace {

// What a search leaves in each patch record, corners named by their serials.
std::vector<std::array<std::uint32_t, 9>> PatchRecords(FigureCache& model) {
    std::vector<std::array<std::uint32_t, 9>> records;
    for (Patch* patch : PatchesOf(model)) {
        records.push_back({patch->corners[0]->cpid, patch->corners[1]->cpid,
                           patch->corners[2]->cpid, patch->corners[3]->cpid, patch->flags,
                           patch->keys[0], patch->keys[1], patch->keys[2], patch->keys[3]});
    }
    return records;
}

// Enough small networks in one model that the walk takes more than one thread: domes (a pole
// with eight spokes through two closed rings: eight triangles round the pole, each pair of
// which also closes a loop of four across a spoke, and eight quads between the rings) and
// quads split by a spline ending in a hook.
struct NetworkFarm {
    TestModel fixture;

    NetworkFarm() {
        for (int k = 0; k < 30; ++k) {
            AddDome(Vec3(5.0f * float(k), 0, 0));
            AddHookedQuad(fixture, Vec3(5.0f * float(k), 5, 0));
        }
        MakeBoxCorners(Vec3(-2, -2, 0), Vec3(150, 7, 2), fixture.Model().bounds);
        MarkStale(fixture.Model());
    }

    void AddDome(const Vec3& centre) {
        std::vector<ControlPoint*> spokes[8];
        std::vector<Vec3> inner, outer;
        for (int k = 0; k < 8; ++k) {
            const float angle = kPi / 4 * float(k);
            const Vec3 across(std::cos(angle), std::sin(angle), 0);
            inner.push_back(centre + across + Vec3(0, 0, 1));
            outer.push_back(centre + across * 2);
            spokes[k] = fixture.AddSpline({centre + Vec3(0, 0, 2), inner.back(), outer.back()});
        }
        auto innerRing = fixture.AddSpline(inner, true);
        auto outerRing = fixture.AddSpline(outer, true);
        Stack({spokes[0][0], spokes[1][0], spokes[2][0], spokes[3][0], spokes[4][0], spokes[5][0],
               spokes[6][0], spokes[7][0]});
        for (int k = 0; k < 8; ++k) {
            Stack({innerRing[k], spokes[k][1]});
            Stack({outerRing[k], spokes[k][2]});
        }
    }
};

// The patches that `make`'s networks give on one thread, and again on more.
template <class Make> void ExpectSamePatchesOnAnyThreads(const char* name, Make make) {
    auto reference = make();
    ASSERT_EQ(reference->fixture.Model().FindPatches(1), 1) << name;
    const auto expected = PatchRecords(reference->fixture.Model());
    EXPECT_FALSE(expected.empty()) << name;
    for (int workers : {2, 3, 8}) {
        auto fixture = make();
        ASSERT_EQ(fixture->fixture.Model().FindPatches(workers), 1) << name << ", " << workers;
        EXPECT_EQ(PatchRecords(fixture->fixture.Model()), expected) << name << ", " << workers;
    }
}

} // namespace

TEST(PatchFinding, AnyNumberOfThreadsFindsTheSamePatchesInTheSameOrder) {
    ExpectSamePatchesOnAnyThreads("domes and hooks",
                                  [] { return std::make_unique<NetworkFarm>(); });
    ExpectSamePatchesOnAnyThreads("grid", [] { return std::make_unique<GridModel>(33); });
}

namespace {

// Renumbers every point the splines list by `renumber`, a point on two splines once.
template <class Renumber> void RenumberPoints(FigureCache& model, Renumber renumber) {
    std::set<ControlPoint*> seen;
    for (ListNode* node = model.splines; node; node = node->next) {
        ForEachSplinePoint(node->item, [&](ControlPoint* point) {
            if (seen.insert(point).second)
                point->cpid = renumber(point->cpid);
        });
    }
}

} // namespace

TEST(PatchFinding, IdentifiersFarApartFindTheSamePatches) {
    // Identifiers that keep their order but lie far beyond the number of points, as a damaged
    // file's may.
    constexpr std::uint32_t kFar = 0xF0000000;
    for (int workers : {1, 8}) {
        GridModel reference(33);
        ASSERT_EQ(reference.fixture.Model().FindPatches(workers), 1);
        auto expected = PatchRecords(reference.fixture.Model());
        for (auto& record : expected) {
            for (std::uint32_t& value : record)
                value = &value == &record[4] ? value : value + kFar;
        }
        GridModel far(33);
        RenumberPoints(far.fixture.Model(), [](std::uint32_t cpid) { return cpid + kFar; });
        ASSERT_EQ(far.fixture.Model().FindPatches(workers), 1);
        EXPECT_EQ(PatchRecords(far.fixture.Model()), expected) << workers << " workers";
    }
}

TEST(PatchFinding, ASplineMissingFromTheListIsWalkedThroughItsStacks) {
    // A square of four one-segment splines, the last of which the list has lost: the walks
    // from the others still go round it, and find the patch they find with it listed.
    auto square = [](TestModel& fixture) {
        const Vec3 spots[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        std::vector<std::vector<ControlPoint*>> sides;
        for (int k = 0; k < 4; ++k)
            sides.push_back(fixture.AddSpline({spots[k], spots[(k + 1) % 4]}));
        for (int k = 0; k < 4; ++k)
            Stack({sides[k][1], sides[(k + 1) % 4][0]});
        MarkStale(fixture.Model());
        return sides.back().front();
    };
    TestModel listed;
    square(listed);
    ASSERT_EQ(listed.Model().FindPatches(), 1);
    const auto expected = PatchRecords(listed.Model());
    ASSERT_EQ(expected.size(), 1u);

    TestModel lost;
    ControlPoint* lastSide = square(lost);
    FigureCache& model = lost.Model();
    RemoveListNode(model.splines, lost.NodeOf(lastSide));
    EXPECT_EQ(model.FindPatches(), 1);
    EXPECT_EQ(PatchRecords(model), expected);
    // Listed again, so that the model frees its points.
    AppendListNode(model.splines)->item = lastSide;
}

TEST(PatchFinding, ALoopAlongOneSplineIsNoPatchWhateverItsIdentifiers) {
    // One spline walked round a square, its fifth point stacked on its first, and an apart
    // spline listed before or after it. However the points are numbered, the square's corners
    // all lie on one spline: a point that shares its identifier with the other spline's, or
    // identifiers too far apart to be counted off, do not move it to another spline.
    struct Case {
        const char* name;
        bool squareFirst;
        std::function<void(std::vector<ControlPoint*>&, std::vector<ControlPoint*>&)> renumber;
    };
    const Case cases[] = {
        {"shared with a later spline", true,
         [](auto& square, auto& apart) { square[1]->cpid = apart[0]->cpid; }},
        {"shared with an earlier spline", false,
         [](auto& square, auto& apart) { square[1]->cpid = apart[0]->cpid; }},
        {"shared within the square", true,
         [](auto& square, auto&) { square[2]->cpid = square[4]->cpid; }},
        {"far apart", true,
         [](auto& square, auto&) {
             for (std::size_t k = 0; k < square.size(); ++k)
                 square[k]->cpid = 0xFFFFFF00u + std::uint32_t(k);
         }},
    };
    for (const Case& c : cases) {
        TestModel fixture;
        const std::vector<Vec3> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
        std::vector<ControlPoint*> square, apart;
        if (!c.squareFirst)
            apart = fixture.AddSpline({{5, 0, 0}, {6, 0, 0}});
        square = fixture.AddSpline(corners);
        if (c.squareFirst)
            apart = fixture.AddSpline({{5, 0, 0}, {6, 0, 0}});
        Stack({square[0], square[4]});
        c.renumber(square, apart);
        MarkStale(fixture.Model());
        ASSERT_EQ(fixture.Model().FindPatches(), 1) << c.name;
        EXPECT_EQ(fixture.Model().patches.count, 0) << c.name;
    }
}

// Normal alignment: patches found again keep the way they faced, separate pieces get a seed
// each, Escape stops the spreading, and turning a patch round twice gives it back.
#include "PatchTestSupport.h"

#include "foundation/Interrupts.h"
#include "model/PatchKeyIndex.h"

namespace {

// Flip Normals on one patch: turned round, and marked as facing the other way.
void FlipPatch(Patch& patch) {
    ReversePatch(patch);
    patch.flags ^= kPatchReversed;
}

// The patches that share edges with `first`, directly or through others.
std::set<Patch*> PieceOf(Patch* first, const std::vector<Patch*>& patches) {
    std::set<Patch*> piece{first};
    for (bool grew = true; grew;) {
        grew = false;
        for (Patch* patch : patches) {
            if (piece.count(patch))
                continue;
            auto keys = CurrentKeys(*patch);
            for (Patch* member : piece) {
                auto other = CurrentKeys(*member);
                int shared = 0;
                for (std::uint32_t key : keys)
                    shared += std::count(other.begin(), other.end(), key) > 0;
                if (shared >= 2) {
                    piece.insert(patch);
                    grew = true;
                    break;
                }
            }
        }
    }
    return piece;
}

} // namespace

TEST(NormalAlignment, PatchesFoundAgainKeepTheirCornerOrder) {
    BoxModel box;
    FigureCache& model = box.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    auto before = CornerOrders(model);

    MarkStale(model);
    ASSERT_EQ(model.FindPatches(), 1);
    EXPECT_EQ(CornerOrders(model), before);

    // A patch the user turned round stays turned: what it inherits outweighs the seed.
    FlipPatch(*model.GetPatch(2));
    auto flipped = CornerOrders(model);
    MarkStale(model);
    ASSERT_EQ(model.FindPatches(), 1);
    EXPECT_EQ(CornerOrders(model), flipped);
    EXPECT_LT(PatchNormal(*model.GetPatch(2)).Dot(PatchCentre(*model.GetPatch(2))), 0);
}

TEST(NormalAlignment, APatchMatchedTheOtherWayRoundFacesAsItDid) {
    BoxModel box;
    FigureCache& model = box.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    auto before = CornerOrders(model);
    // The same orientations told the other way: each patch as if it had been found walked
    // backwards, with the opposite reversed mark.
    for (Patch* patch : PatchesOf(model)) {
        std::swap(patch->keys[1], patch->keys[3]);
        patch->flags ^= kPatchReversed;
    }
    MarkStale(model);
    ASSERT_EQ(model.FindPatches(), 1);
    EXPECT_EQ(CornerOrders(model), before);
}

TEST(NormalAlignment, EachSeparatePieceTakesItsOwnSeed) {
    // Two boxes either side of the model's centre; each box's first patch is a seed that faces
    // away from the centre of the whole model, and its box follows it.
    BoxModel boxes;
    boxes.AddBox(Vec3(5, 0, 0));
    FigureCache& model = boxes.Model();
    MakeBoxCorners(Vec3(-1, -1, -1), Vec3(6, 1, 1), model.bounds);
    ASSERT_EQ(model.FindPatches(), 1);
    std::vector<Patch*> patches = PatchesOf(model);
    ASSERT_EQ(patches.size(), 12u);
    EXPECT_TRUE(ConsistentlyOriented(patches));
    const Vec3 centre(2.5f, 0, 0);
    auto first = PieceOf(patches[0], patches);
    ASSERT_EQ(first.size(), 6u);
    Patch* secondSeed = nullptr;
    for (Patch* patch : patches) {
        if (!first.count(patch) && !secondSeed)
            secondSeed = patch;
    }
    ASSERT_TRUE(secondSeed);
    for (Patch* seed : {patches[0], secondSeed}) {
        const Vec3& p0 = seed->corners[0]->position;
        EXPECT_GT(PatchNormal(*seed).Dot(p0 - centre), 0) << Show(PatchCentre(*seed));
    }
}

TEST(NormalAlignment, EscapeLeavesThePiecesNotYetReachedAsFound) {
    HeadlessHost& host = FreshHost();
    BoxModel boxes;
    boxes.AddBox(Vec3(5, 0, 0));
    FigureCache& model = boxes.Model();
    host.MessageQueue().PostKeyDown(kKeyEscape);
    ASSERT_EQ(model.FindPatches(), 1);
    std::vector<Patch*> patches = PatchesOf(model);
    ASSERT_EQ(patches.size(), 12u);
    // Nothing was seeded: every patch is settled in the order it was found in.
    for (Patch* patch : patches) {
        EXPECT_TRUE(patch->flags & kPatchOriented);
        EXPECT_FALSE(patch->flags & (kPatchReversed | kPatchQueued));
        EXPECT_EQ(CurrentKeys(*patch), ToTuple(patch->keys));
    }
    // The key stays for the window it was meant for; nothing was dispatched.
    EXPECT_EQ(host.MessageQueue().Waiting().size(), 1u);
    EXPECT_EQ(host.MessageQueue().DispatchedCount(), 0);
    EXPECT_FALSE(model.modelFlags & kModelPatchesStale);
    host.MessageQueue().Clear();
}

TEST(NormalAlignment, TurningAPatchRoundTwiceGivesItBack) {
    TriangleModel triangle;
    BoxModel box;
    HookedQuadModel hooked;
    for (FigureCache* model : {&triangle.fixture.Model(), &box.Model(), &hooked.fixture.Model()}) {
        ASSERT_EQ(model->FindPatches(), 1);
        for (Patch* patch : PatchesOf(*model)) {
            Patch before = *patch;
            ReversePatch(*patch);
            EXPECT_NE(patch->corners[1], before.corners[1]);
            EXPECT_EQ(patch->corners[0]->StackHead(), before.corners[0]->StackHead());
            ReversePatch(*patch);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(patch->corners[k], before.corners[k]) << "corner " << k;
            EXPECT_EQ(patch->flags, before.flags);
        }
    }
}

TEST(NormalAlignment, EdgeDirectionsInRecordedKeys) {
    Patch quad{};
    std::uint32_t quadKeys[4] = {1, 5, 7, 3};
    std::copy(quadKeys, quadKeys + 4, quad.keys);
    Patch triangle{};
    std::uint32_t triangleKeys[4] = {2, 4, 6, 2};
    std::copy(triangleKeys, triangleKeys + 4, triangle.keys);
    struct Case {
        const Patch* patch;
        std::uint32_t a, b;
        int direction;
    };
    const Case cases[] = {
        {&quad, 1, 5, -1},     {&quad, 5, 1, 1},      {&quad, 7, 3, -1},     {&quad, 3, 1, -1},
        {&quad, 1, 3, 1},      {&quad, 1, 7, 0},      {&quad, 5, 3, 0},      {&quad, 9, 1, 0},
        {&triangle, 2, 4, -1}, {&triangle, 4, 6, -1}, {&triangle, 6, 2, -1}, {&triangle, 2, 6, 1},
        {&triangle, 6, 4, 1},  {&triangle, 4, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgeDirectionInPatch(*c.patch, c.a, c.b), c.direction)
            << c.a << " to " << c.b << (c.patch == &quad ? " in the quad" : " in the triangle");
}

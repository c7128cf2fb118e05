// The A-buffer's storage and pixel operations: region, sparse tiles, depths and patch numbers,
// samples and fragments, the patch list, motion bytes and shadow-edge bits.
#include "render/FrameBuffer.h"
#include "render/FragmentBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr FragmentTemplate kRed{PackColor(2040, 0, 0), 255};

std::vector<float> FragmentDepths(const PixelRecord& pixel) {
    std::vector<float> depths;
    for (const Fragment* f = pixel.fragments; f; f = f->next)
        depths.push_back(f->depth);
    return depths;
}

TEST(FrameBuffer, PixelsOutsideAndUntouched) {
    FrameBuffer buffer;
    ASSERT_TRUE(buffer.SetRegion(10, 20, 29, 35, false));
    EXPECT_EQ(buffer.Width(), 20);
    EXPECT_EQ(buffer.Height(), 16);
    for (bool create : {false, true}) {
        EXPECT_EQ(buffer.PixelAt(9, 20, create), nullptr);
        EXPECT_EQ(buffer.PixelAt(30, 20, create), nullptr);
        EXPECT_EQ(buffer.PixelAt(10, 19, create), nullptr);
        EXPECT_EQ(buffer.PixelAt(10, 36, create), nullptr);
    }
    // Nothing made: no table, no tile.
    EXPECT_EQ(buffer.PixelAt(10, 20, false), nullptr);
    EXPECT_EQ(buffer.GetStoredDepth(12, 22), kEmptyDepth);
    EXPECT_EQ(buffer.GetId(12, 22), 0u);
    EXPECT_EQ(buffer.TileBytes(), 0u);

    PixelRecord* corner = buffer.PixelAt(29, 35, true);
    ASSERT_TRUE(corner);
    // The other tiles stay unmade.
    EXPECT_EQ(buffer.PixelAt(10, 20, false), nullptr);
    // Every record of a new tile is empty but for its depth.
    for (int y = 32; y <= 35; ++y)
        for (int x = 26; x <= 29; ++x) {
            const PixelRecord* pixel = buffer.PixelAt(x, y, false);
            ASSERT_TRUE(pixel);
            EXPECT_EQ(pixel->depth, kEmptyDepth);
            EXPECT_EQ(pixel->fragments, nullptr);
            EXPECT_EQ(pixel->flags, 0u);
            EXPECT_EQ(pixel->color, 0u);
            EXPECT_EQ(pixel->opacity, 0u);
        }
    EXPECT_EQ(buffer.PixelAt(29, 35, false), corner);
}

TEST(FrameBuffer, RegionsThatCannotBeHeldAreRefused) {
    FrameBuffer buffer;
    struct Case {
        int left, top, right, bottom;
        bool accepted;
    };
    for (Case c : {Case{0, 0, 0, 0, true}, Case{5, 0, 4, 10, false}, Case{0, 5, 10, 4, false},
                   Case{0, 0, 40000, 1, false}, Case{-32768, 0, 32767, 21844, true},
                   // 65536 pixels x 3 bytes x 21846 rows no longer fits a 32-bit size.
                   Case{-32768, 0, 32767, 21845, false}}) {
        EXPECT_EQ(buffer.SetRegion(c.left, c.top, c.right, c.bottom, false), c.accepted)
            << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    }
}

TEST(FrameBuffer, AddressingBeyondSixteenBits) {
    FrameBuffer buffer;
    ASSERT_TRUE(buffer.SetRegion(-32768, 0, 32767, 0, false));
    // 65535 pixels from the left edge: a 16-bit offset would wrap onto the first pixel.
    ASSERT_TRUE(buffer.SetDepthAndId(32767, 0, -5, 9, false));
    EXPECT_EQ(buffer.GetId(32767, 0), 9u);
    EXPECT_EQ(buffer.GetId(-32768, 0), 0u);
    EXPECT_NE(buffer.PixelAt(32767, 0, false), buffer.PixelAt(-32768, 0, true));
}

TEST(FrameBuffer, DepthAndPatchNumbers) {
    FrameBuffer buffer;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 15, 15, false));
    ASSERT_TRUE(buffer.SetDepthAndId(3, 4, -7.5f, 1234, true));
    EXPECT_EQ(buffer.GetStoredDepth(3, 4), -7.5f);
    EXPECT_EQ(buffer.GetId(3, 4), 1234u);
    buffer.SetShadowFlag(3, 4);
    // The edge bit follows the argument; the shadow-edge bit stays.
    ASSERT_TRUE(buffer.SetDepthAndId(3, 4, -6, kLargestPixelPatch, false));
    const PixelRecord* pixel = buffer.PixelAt(3, 4, false);
    EXPECT_EQ(pixel->flags, kLargestPixelPatch | kPixelShadowEdge);
    // A number past 23 bits would become another patch's: refused, the pixel unchanged.
    EXPECT_FALSE(buffer.SetDepthAndId(3, 4, -1, kLargestPixelPatch + 1, true));
    EXPECT_FALSE(buffer.SetDepthAndId(12, 12, -1, 0x80000001u, true));
    EXPECT_EQ(buffer.GetId(3, 4), kLargestPixelPatch);
    EXPECT_EQ(buffer.GetStoredDepth(3, 4), -6.0f);
    EXPECT_EQ(buffer.PixelAt(12, 12, false), nullptr);
}

TEST(FrameBuffer, GetDepthOfEdgeSettledAndMissingPixels) {
    FrameBuffer buffer;
    FragmentBlock fragments;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 7, 7, false));
    bool edge = true;
    EXPECT_EQ(buffer.GetDepth(1, 1, edge), kEmptyDepth);
    EXPECT_TRUE(edge); // left as it was
    buffer.SetDepthAndId(1, 1, -3, 1, false);
    EXPECT_EQ(buffer.GetDepth(1, 1, edge), -3.0f);
    EXPECT_FALSE(edge);
    // Once it holds a colour no later sample may pass there.
    ASSERT_TRUE(buffer.AddSample({1.5f, 1.5f, -3}, kRed, kFullCoverage, nullptr, fragments));
    EXPECT_EQ(buffer.GetDepth(1, 1, edge), kSettledDepth);
    // An edge pixel keeps answering its depth while fragments arrive.
    buffer.SetDepthAndId(2, 1, -4, 1, true);
    ASSERT_TRUE(buffer.AddSample({2.2f, 1.9f, -4}, kRed, 0xFF, nullptr, fragments));
    EXPECT_EQ(buffer.GetDepth(2, 1, edge), -4.0f);
    EXPECT_TRUE(edge);
    ASSERT_TRUE(buffer.SetDepth(2, 1, -2));
    EXPECT_EQ(buffer.GetStoredDepth(2, 1), -2.0f);
}

TEST(FrameBuffer, SamplesOfSettledAndEdgePixels) {
    FrameBuffer buffer;
    FragmentBlock fragments;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 7, 7, false));
    buffer.SetDepthAndId(0, 0, -1, 1, false);
    const FragmentTemplate colour{PackColor(0x5A8, 0x1F0, 0x3C4), 77};
    ASSERT_TRUE(buffer.AddSample({0.9f, 0.1f, -1}, colour, kFullCoverage, nullptr, fragments));
    const PixelRecord* settled = buffer.PixelAt(0, 0, false);
    EXPECT_EQ(settled->color, colour.color);
    EXPECT_EQ(settled->opacity, 77u);
    EXPECT_EQ(settled->fragments, nullptr);

    buffer.SetDepthAndId(1, 0, -1, 1, true);
    ASSERT_TRUE(buffer.AddSample({1.0f, 0.0f, -1}, colour, 0x0F0F, nullptr, fragments));
    const Fragment* fragment = buffer.PixelAt(1, 0, false)->fragments;
    ASSERT_TRUE(fragment);
    // Bytes of the packed colour: red bits 3-10, green 14-21, blue 24-31.
    EXPECT_EQ(fragment->red, 0x5A8 >> 3);
    EXPECT_EQ(fragment->green, 0x1F0 >> 3);
    EXPECT_EQ(fragment->blue, 0x3C4 >> 2);
    EXPECT_EQ(fragment->opacity, 77);
    EXPECT_EQ(fragment->mask, 0x0F0Fu);
    EXPECT_EQ(fragment->depth, -1.0f);
    EXPECT_EQ(buffer.PixelAt(1, 0, false)->color, 0u);
    EXPECT_FALSE(buffer.AddSample({8.5f, 0, -1}, colour, kFullCoverage, nullptr, fragments));
}

TEST(FrameBuffer, FragmentsNearestFirstAndNewestFirstAtEqualDepth) {
    FrameBuffer buffer;
    FragmentBlock fragments;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 7, 7, false));
    buffer.SetDepthAndId(4, 4, -1, 1, true);
    const float depths[] = {-5, -2, -9, -5, -2};
    for (int i = 0; i < 5; ++i) {
        const FragmentTemplate sample{0, static_cast<std::uint8_t>(i + 1)};
        ASSERT_TRUE(buffer.AddSample({4.5f, 4.5f, depths[i]}, sample, 1, nullptr, fragments));
    }
    const PixelRecord* pixel = buffer.PixelAt(4, 4, false);
    EXPECT_EQ(FragmentDepths(*pixel), (std::vector<float>{-2, -2, -5, -5, -9}));
    std::vector<int> order;
    for (const Fragment* f = pixel->fragments; f; f = f->next)
        order.push_back(f->opacity);
    EXPECT_EQ(order, (std::vector<int>{5, 2, 4, 1, 3}));
    EXPECT_GT(fragments.BytesHeld(), 5 * sizeof(Fragment));
}

// The resolve stops at the first fragments that cover the whole pixel: what lies behind them is
// not kept, and its room serves the next fragment made.
TEST(FrameBuffer, FragmentsBehindFullCoverageAreNotKept) {
    FrameBuffer buffer;
    FragmentBlock fragments;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 7, 7, false));
    buffer.SetDepthAndId(2, 2, -1, 1, true);
    buffer.SetDepthAndId(3, 2, -1, 1, true);
    auto add = [&](int x, float depth, CoverageMask mask) {
        ASSERT_TRUE(buffer.AddSample({x + 0.5f, 2.5f, depth}, kRed, mask, nullptr, fragments));
    };
    const PixelRecord& pixel = *buffer.PixelAt(2, 2, false);
    add(2, -2, 0x0000FFFF);
    add(2, -4, 0xFFFF0000);
    const Fragment* farthest = pixel.fragments->next;
    add(2, -6, 1);
    EXPECT_EQ(FragmentDepths(pixel), (std::vector<float>{-2, -4}));
    // Between the two, covering what the far one covers: the far one drops out.
    add(2, -3, 0xFFFF0000);
    EXPECT_EQ(FragmentDepths(pixel), (std::vector<float>{-2, -3}));
    add(3, -1, 0xF0);
    EXPECT_EQ(buffer.PixelAt(3, 2, false)->fragments, farthest);
    // Equal depths: the newest goes in front and covers for the older one.
    add(2, -2, kFullCoverage);
    EXPECT_EQ(FragmentDepths(pixel), (std::vector<float>{-2}));
}

// Whatever comes in whatever order, a pixel resolves as it would with every fragment kept: flat
// fragments, and fragments whose nearness slopes across the pixel, so that one behind another
// at its own point may come before it elsewhere.
TEST(FrameBuffer, DroppingHiddenFragmentsNeverChangesTheResolvedPixel) {
    const CoverageMask masks[] = {kFullCoverage, 0x0000FFFF, 0xFFFF0000, 0x00FF00FF, 0xFF00FF00,
                                  0x0F0F0F0F,    0xF0F0F0F0, 0x000000FF, 0x80000001};
    for (const bool sloped : {false, true}) {
        std::size_t added = 0, kept = 0;
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (sloped ? ", sloped" : ", flat"));
            std::mt19937 random(seed);
            FrameBuffer buffer;
            FragmentBlock fragments;
            ASSERT_TRUE(buffer.SetRegion(0, 0, 0, 0, false));
            buffer.SetDepthAndId(0, 0, -1, 1, true);
            // Every fragment, kept in a list of its own in the resolve's order.
            std::vector<Fragment> all(2 + random() % 12);
            Fragment* everyOne = nullptr;
            for (std::size_t i = 0; i < all.size(); ++i) {
                const float depth = -1.0f - static_cast<float>(random() % 5);
                const std::uint32_t red = random() % 2048, green = random() % 2048;
                const std::uint32_t blue = random() % 1024;
                const FragmentTemplate sample{PackColor(red, green, blue),
                                              static_cast<std::uint8_t>(random() % 256)};
                const CoverageMask mask = masks[random() % std::size(masks)];
                FragmentPlane plane = FlatPlane(depth);
                if (sloped) {
                    // Centred on the depth, reaching up to 1 either way across the pixel.
                    plane.perColumn = static_cast<float>(random() % 9) * 0.25f - 1;
                    plane.perRow = static_cast<float>(random() % 9) * 0.25f - 1;
                    plane.atCorner = depth - (plane.perColumn + plane.perRow) / 2;
                    // Its triangle reaching none, half or all of the plane's way either side.
                    const float spread = (std::fabs(plane.perColumn) + std::fabs(plane.perRow)) / 2;
                    plane.least = depth - spread * static_cast<float>(random() % 3) / 2;
                    plane.most = depth + spread * static_cast<float>(random() % 3) / 2;
                    // Holding the centres of some of the sub-pixels it covers.
                    plane.inside = mask & masks[random() % std::size(masks)];
                }
                ASSERT_TRUE(buffer.AddSample({0.5f, 0.5f, depth}, sample, mask, nullptr, fragments,
                                             &plane));
                all[i] = {nullptr,
                          depth,
                          static_cast<std::uint8_t>(sample.color >> 3),
                          static_cast<std::uint8_t>(sample.color >> 14),
                          static_cast<std::uint8_t>(sample.color >> 24),
                          sample.opacity,
                          mask,
                          plane};
                Fragment** link = &everyOne;
                while (*link && (*link)->depth > depth)
                    link = &(*link)->next;
                all[i].next = *link;
                *link = &all[i];
            }
            PixelRecord reference{};
            reference.fragments = everyOne;
            PixelRecord& pixel = *buffer.PixelAt(0, 0, false);
            added += all.size();
            kept += FragmentDepths(pixel).size();
            EXPECT_EQ(buffer.ResolveFragments(pixel), buffer.ResolveFragments(reference));
            EXPECT_EQ(pixel.color, reference.color);
            EXPECT_EQ(pixel.opacity, reference.opacity);
        }
        // Many were dropped, so the cases say something; fewer of the sloped ones hide wholly.
        EXPECT_LT(kept, sloped ? added * 9 / 10 : added * 3 / 4) << (sloped ? "sloped" : "flat");
    }
}

TEST(FrameBuffer, MotionIsTruncatedAndHeldToASignedByte) {
    FrameBuffer buffer;
    FragmentBlock fragments;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 7, 7, true));
    const Vec3 motion(300.7f, -2.9f, -1000);
    ASSERT_TRUE(buffer.AddSample({3, 3, -1}, kRed, kFullCoverage, &motion, fragments));
    const LongPixelRecord* pixel = buffer.LongPixelAt(3, 3, false);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->motion[0], 127);
    EXPECT_EQ(pixel->motion[1], -2);
    EXPECT_EQ(pixel->motion[2], -127);
    // Short records carry no motion.
    FrameBuffer plain;
    ASSERT_TRUE(plain.SetRegion(0, 0, 7, 7, false));
    EXPECT_TRUE(plain.AddSample({3, 3, -1}, kRed, kFullCoverage, &motion, fragments));
    EXPECT_EQ(plain.LongPixelAt(3, 3, false), nullptr);
}

TEST(FrameBuffer, TheSameRegionAgainStartsEmpty) {
    FrameBuffer buffer;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 15, 15, true));
    ASSERT_TRUE(buffer.SetDepthAndId(3, 4, -2, 7, true));
    Vec3 motion{5, 5, 0};
    FragmentBlock fragments;
    ASSERT_TRUE(buffer.AddSample({9, 9, -1}, {0x123, 200}, kFullCoverage, &motion, fragments));
    ASSERT_TRUE(buffer.AddId(7));
    buffer.nextPatchNumber = 9;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 15, 15, true));
    EXPECT_EQ(buffer.PatchList(), nullptr);
    EXPECT_EQ(buffer.nextPatchNumber, 1u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(buffer.GetId(x, y), 0u);
            EXPECT_EQ(buffer.GetStoredDepth(x, y), kEmptyDepth);
            if (const LongPixelRecord* pixel = buffer.LongPixelAt(x, y, false)) {
                EXPECT_EQ(pixel->flags, 0u);
                EXPECT_EQ(pixel->color, 0u);
                EXPECT_EQ(pixel->motion[0], 0);
            }
        }
    fragments.Release();
}

TEST(FrameBuffer, CollectIdsListsEachPatchOnceAscending) {
    // Rows of tiles apart, so that several workers each read some of them.
    for (int workers : {1, 3, 8}) {
        FrameBuffer buffer;
        ASSERT_TRUE(buffer.SetRegion(0, 0, 39, 4 * kTileSide - 1, false));
        for (int y = 0; y < 4 * kTileSide; ++y)
            for (int x = 0; x < 40; ++x)
                if ((x + y) % 3)
                    buffer.SetDepthAndId(x, y, -1, x < 20 ? 70u : (y < 2 * kTileSide ? 3u : 500u),
                                         false);
        buffer.SetDepthAndId(39, 0, -1, 12, true);
        buffer.SetDepthAndId(0, 4 * kTileSide - 1, -1, 9, false);
        // Numbers already listed stay, once each, among those collected.
        ASSERT_TRUE(buffer.AddId(70));
        ASSERT_TRUE(buffer.AddId(5));
        ASSERT_TRUE(buffer.AddId(600));
        ASSERT_TRUE(buffer.CollectIds(workers));
        std::vector<std::uint32_t> patches;
        for (const IdListNode* node = buffer.PatchList(); node; node = node->next)
            patches.push_back(node->patch);
        EXPECT_EQ(patches, (std::vector<std::uint32_t>{3, 5, 9, 12, 70, 500, 600}))
            << workers << " workers";
        buffer.FreeIdList();
        EXPECT_EQ(buffer.PatchList(), nullptr);
    }
}

// The numbers of the given rows only are marked, and a number the table cannot hold is told
// of; marked numbers join those listed already, once each, in increasing order.
TEST(FrameBuffer, MarkIdsOfRowsMarksTheNumbersOfThoseRows) {
    FrameBuffer buffer;
    ASSERT_TRUE(buffer.SetRegion(10, 20, 49, 20 + 3 * kTileSide - 1, false));
    for (int x = 10; x < 50; ++x) {
        buffer.SetDepthAndId(x, 21, -1, x < 30 ? 7u : 4u, false);
        buffer.SetDepthAndId(x, 20 + kTileSide + 1, -1, 9, x == 49);
    }
    buffer.SetDepthAndId(12, 20 + 3 * kTileSide - 1, -1, 40, false);
    // 5 and 7 are listed before the marked numbers are added.
    struct Case {
        int top, bottom;
        std::uint32_t past;
        bool fits;
        std::vector<std::uint32_t> listed;
    };
    for (const Case& c :
         {Case{20, 20 + kTileSide - 1, 10, true, {4, 5, 7}},
          Case{21, 21 + kTileSide, 10, true, {4, 5, 7, 9}},
          Case{22, 20 + 2 * kTileSide - 1, 10, true, {5, 7, 9}},
          Case{0, 100, 10, false, {4, 5, 7, 9}}, Case{0, 100, 41, true, {4, 5, 7, 9, 40}}}) {
        SCOPED_TRACE("rows " + std::to_string(c.top) + " to " + std::to_string(c.bottom));
        std::unique_ptr<std::atomic<bool>[]> seen(new std::atomic<bool>[c.past]());
        EXPECT_EQ(buffer.MarkIdsOfRows(c.top, c.bottom, seen.get(), c.past), c.fits);
        ASSERT_TRUE(buffer.AddId(5));
        ASSERT_TRUE(buffer.AddId(7));
        ASSERT_TRUE(buffer.AddMarkedIds(seen.get(), c.past));
        std::vector<std::uint32_t> listed;
        for (const IdListNode* node = buffer.PatchList(); node; node = node->next)
            listed.push_back(node->patch);
        EXPECT_EQ(listed, c.listed);
        buffer.FreeIdList();
    }
}

TEST(FrameBuffer, ShadowFlagDiffersLooksLeftUpAndUpLeft) {
    FrameBuffer buffer;
    ASSERT_TRUE(buffer.SetRegion(0, 0, 15, 15, false));
    buffer.SetShadowFlag(5, 5); // missing pixel: nothing made
    EXPECT_EQ(buffer.PixelAt(5, 5, false), nullptr);
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x)
            buffer.SetDepthAndId(x, y, -1, 1, false);
    EXPECT_FALSE(buffer.ShadowFlagDiffers(5, 5, false, 0));
    EXPECT_TRUE(buffer.ShadowFlagDiffers(5, 5, true, 0));
    struct Case {
        int flaggedX, flaggedY;
        bool differs;
    };
    // Only the left, upper and upper-left neighbours count.
    for (Case c : {Case{4, 5, true}, Case{5, 4, true}, Case{4, 4, true}, Case{6, 5, false},
                   Case{5, 6, false}, Case{6, 4, false}}) {
        FrameBuffer single;
        ASSERT_TRUE(single.SetRegion(0, 0, 15, 15, false));
        single.SetDepthAndId(c.flaggedX, c.flaggedY, -1, 1, false);
        single.SetShadowFlag(c.flaggedX, c.flaggedY);
        EXPECT_EQ(single.ShadowFlagDiffers(5, 5, false, 0), c.differs) << c.flaggedX << c.flaggedY;
        // A worker reads only its own rows: those above its first are another's.
        EXPECT_EQ(single.ShadowFlagDiffers(5, 5, false, 5), c.differs && c.flaggedY == 5)
            << c.flaggedX << c.flaggedY;
    }
    // No neighbours left of column 0 or above row 0.
    buffer.SetDepthAndId(0, 0, -1, 1, false);
    EXPECT_FALSE(buffer.ShadowFlagDiffers(0, 0, true, 0));
}

} // namespace

// The resolve: background, fragment resolution, crack repair, blending, dithering with its
// noise and gamma, streak blur, the image layout, independence of the worker count and the file
// written while the rows are finished.
#include "images/DibBlock.h"
#include "images/ImageBuffer.h"
#include "images/Targa.h"
#include "images/TargaStreamWriter.h"
#include "materials/RandomTable.h"
#include "render/FragmentBlock.h"
#include "render/FrameBuffer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr ColorBytes kBackground{40, 80, 120, 200};

class Resolve : public ::testing::Test {
public:
    void Region(int width, int height, bool longRecords = false) {
        ASSERT_TRUE(buffer.SetRegion(0, 0, width - 1, height - 1, longRecords));
        buffer.backgroundColor = kBackground;
    }
    // A fully covered pixel of patch 1.
    void Solid(int x, int y, std::uint32_t color, std::uint8_t opacity) {
        buffer.SetDepthAndId(x, y, -1, 1, false);
        ASSERT_TRUE(buffer.AddSample({x + 0.5f, y + 0.5f, -1}, {color, opacity}, kFullCoverage,
                                     nullptr, fragments));
    }
    void Edge(int x, int y, std::uint32_t patch = 1) {
        buffer.SetDepthAndId(x, y, -1, patch, true);
    }
    void Fragment(int x, int y, float depth, std::uint32_t color, std::uint8_t opacity,
                  CoverageMask mask) {
        ASSERT_TRUE(buffer.AddSample({x + 0.5f, y + 0.5f, depth}, {color, opacity}, mask, nullptr,
                                     fragments));
    }
    ColorBytes Pixel(int x, int y) { return buffer.GetImagePixel(x, y); }

    FrameBuffer buffer;
    FragmentBlock fragments;
};

TEST_F(Resolve, UntouchedPixelsAreTheBackgroundWithItsOpacity) {
    Region(9, 9);
    Solid(8, 8, PackColor(2047, 2047, 1023), 255);
    ASSERT_TRUE(buffer.Resolve(true, nullptr, false, false));
    EXPECT_EQ(Pixel(0, 0), kBackground);
    EXPECT_EQ(Pixel(7, 8), kBackground);
    EXPECT_EQ(Pixel(8, 8), (ColorBytes{255, 255, 255, 255}));
}

TEST_F(Resolve, PixelTable) {
    struct Case {
        const char* what;
        void (*build)(Resolve&);
        ColorBytes expected;
    };
    const Case cases[] = {
        {"opaque pixel unblended: top 8 bits of each channel",
         [](Resolve& r) { r.Solid(1, 1, PackColor(0x5AF, 0x0F7, 0x2C3), 255); },
         {0x5AF >> 3, 0x0F7 >> 3, 0x2C3 >> 2, 255}},
        {"half-transparent pixel blended over the background",
         [](Resolve& r) { r.Solid(1, 1, PackColor(2040, 0, 0), 102); },
         // t = 102/255: red 816 + 320 x 0.6, green 640 x 0.6, blue field 480 x 0.6.
         {(816 + 192) >> 3, 384 >> 3, 288 >> 2, 102}},
        {"a full nearest fragment hides the rest",
         [](Resolve& r) {
             r.Edge(1, 1);
             r.Fragment(1, 1, -9, PackColor(2047, 0, 0), 255, kFullCoverage);
             r.Fragment(1, 1, -1, PackColor(0, 2047, 0), 255, kFullCoverage);
         },
         {0, 255, 0, 255}},
        {"half coverage with patches all round is repaired to full",
         [](Resolve& r) {
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 3; ++x)
                     r.buffer.SetDepthAndId(x, y, -1, 1, x == 1 && y == 1);
             r.Fragment(1, 1, -1, PackColor(1600, 800, 400), 255, 0x0000FFFF);
         },
         // The fragment bytes 200, 100, 100 halved, then scaled back by 2.
         {200, 100, 100, 255}},
        {"half coverage beside an empty pixel is blended with the background",
         [](Resolve& r) {
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 3; ++x)
                     if (x != 2 || y != 1)
                         r.buffer.SetDepthAndId(x, y, -1, 1, x == 1 && y == 1);
             r.Fragment(1, 1, -1, PackColor(1600, 800, 400), 255, 0x0000FFFF);
         },
         // a = 127: colour x 127/255 plus background x 128/255.
         {(797 + 161) >> 3, (398 + 321) >> 3, (199 + 241) >> 2, 127}},
        {"edge pixel that no fragment covers is the background",
         [](Resolve& r) {
             r.Edge(1, 1);
             r.Fragment(1, 1, -1, PackColor(2047, 2047, 1023), 255, 0);
         },
         kBackground},
        {"settled pixel without colour is the background",
         [](Resolve& r) { r.buffer.SetDepthAndId(1, 1, -1, 1, false); }, kBackground},
    };
    for (const Case& c : cases) {
        // A new region starts from empty tiles.
        Region(3, 3);
        c.build(*this);
        ASSERT_TRUE(buffer.Resolve(true, nullptr, false, false)) << c.what;
        EXPECT_EQ(Pixel(1, 1), c.expected) << c.what;
        fragments.Release();
    }
}

// A flat red fragment and a green one whose nearness changes across the pixel: each sub-pixel
// shows the one nearer there, whichever comes first in the list; a steep plane reaches no nearer
// than its triangle does; a fragment takes no sub-pixel whose centre it only touches, and one
// that only touches a sub-pixel may lie anywhere in it.
TEST_F(Resolve, EachSubPixelShowsTheFragmentNearestThere) {
    struct Case {
        const char* what;
        float greenDepth;
        FragmentPlane greenPlane;
        CoverageMask redInside;
        int greenSubPixels;
    };
    // Nearer than the red's 0.1 at sub-columns 5 to 7 (centres 0.6875 to 0.9375 across).
    const FragmentPlane rising{-0.5f, 1, 0, -0.4375f, 0.4375f, kFullCoverage};
    // Nearer than the red in sub-row 0 and the top of sub-row 1, which reaches 0.2 there.
    const FragmentPlane falling{0.45f, 0, -1, -0.425f, 0.325f, kFullCoverage};
    // Steep, its triangle reaching 0.05 and 0.15 at most.
    const FragmentPlane steepBehind{-50, 100, 0, -43.75f, 0.05f, kFullCoverage};
    const FragmentPlane steepPast{-50, 100, 0, -43.75f, 0.15f, kFullCoverage};
    FragmentPlane touching = rising;
    touching.inside = 0;
    const Case cases[] = {
        {"behind the red at its own point", 0, rising, kFullCoverage, 12},
        {"before the red at its own point", 0.2f, rising, kFullCoverage, 12},
        {"steep, held to its triangle", 0, steepBehind, kFullCoverage, 0},
        {"steep, reaching past the red", 0, steepPast, kFullCoverage, 16},
        {"falling down the rows", 0, falling, kFullCoverage, 8},
        {"falling, the red only touching", 0, falling, 0, 16},
        {"nearer, only touching", 0, touching, kFullCoverage, 0},
    };
    for (const Case& c : cases) {
        Region(1, 1);
        Edge(0, 0);
        FragmentPlane red = FlatPlane(0.1f);
        red.inside = c.redInside;
        ASSERT_TRUE(buffer.AddSample({0.5f, 0.5f, 0.1f}, {PackColor(2047, 0, 0), 255},
                                     kFullCoverage, nullptr, fragments, &red));
        ASSERT_TRUE(buffer.AddSample({0.5f, 0.5f, c.greenDepth}, {PackColor(0, 2047, 0), 255},
                                     kFullCoverage, nullptr, fragments, &c.greenPlane));
        PixelRecord& pixel = *buffer.PixelAt(0, 0, false);
        EXPECT_EQ(buffer.ResolveFragments(pixel), 1.0f) << c.what;
        const float green = c.greenSubPixels / 32.0f;
        EXPECT_EQ(PackedRed(pixel.color) >> 3, std::uint32_t(255 * (1 - green) + 0.5f)) << c.what;
        EXPECT_EQ(PackedGreen(pixel.color) >> 3, std::uint32_t(255 * green + 0.5f)) << c.what;
        fragments.Release();
    }
}

TEST_F(Resolve, FragmentsResolveToTheirCoveredShares) {
    Region(1, 1);
    Edge(0, 0);
    // The near fragment covers the top half; the far one adds only its bottom quarter.
    Fragment(0, 0, -1, PackColor(2047, 0, 0), 255, 0x0000FFFF);
    Fragment(0, 0, -5, PackColor(0, 2047, 0), 128, 0xFF00FF00);
    PixelRecord* pixel = buffer.PixelAt(0, 0, false);
    EXPECT_EQ(buffer.ResolveFragments(*pixel), 0.75f);
    EXPECT_EQ(PackedRed(pixel->color), 128u * 8);
    EXPECT_EQ(PackedGreen(pixel->color), 64u * 8);
    EXPECT_EQ(pixel->opacity, 128u + 32u);
    EXPECT_EQ(pixel->fragments, nullptr);
}

TEST_F(Resolve, DitheringTakesOneNoiseValuePerColouredPixelAndAppliesGamma) {
    Region(4, 3);
    Solid(0, 0, PackColor(1000, 1000, 500), 255);
    Solid(3, 2, PackColor(1000, 1000, 500), 255);
    Solid(2, 1, PackColor(1000, 1000, 500), 128);
    ImageBuffer output;
    ASSERT_TRUE(output.Allocate(4, 3, 4, nullptr));
    output.gamma = 2.2f;

    SeedTableRandom(0);
    ASSERT_TRUE(buffer.Resolve(true, &output, true, false));
    // Three pixels were not background: the next value is entry 4.
    EXPECT_EQ(NextTableRandom(), RandomTable[4]);
    // 1000 / 2047 under gamma 2.2 is about 0.2 of full scale, not 125 as plain.
    EXPECT_LT(Pixel(0, 0)[0], 60);
    EXPECT_EQ(Pixel(1, 0), kBackground);
    EXPECT_EQ(output.GetPixel(1, 0), 0xC8785028u);

    // Plain output neither draws noise nor applies the gamma.
    FrameBuffer plain;
    ASSERT_TRUE(plain.SetRegion(0, 0, 3, 2, false));
    plain.SetDepthAndId(0, 0, -1, 1, false);
    ASSERT_TRUE(plain.AddSample({0, 0, -1}, {PackColor(1000, 1000, 500), 255}, kFullCoverage,
                                nullptr, fragments));
    SeedTableRandom(0);
    ASSERT_TRUE(plain.Resolve(true, &output, false, false));
    EXPECT_EQ(NextTableRandom(), RandomTable[1]);
    EXPECT_EQ(plain.GetImagePixel(0, 0), (ColorBytes{125, 125, 125, 255}));
}

TEST_F(Resolve, DitheringCarriesTheCutBitsRightAndDown) {
    Region(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            Solid(x, y, PackColor(1003, 1005, 501), 255);
    SeedTableRandom(0);
    ASSERT_TRUE(buffer.Resolve(true, nullptr, true, false));
    // By hand: noise n from the table, half of each cut error to the right (reset per row),
    // the rest down the column.
    const int values[3] = {1003, 1005, 1002};
    const float weights[3] = {0.67f, 0.2f, 0.13f};
    int errors[3][3] = {}, draw = 0;
    for (int y = 0; y < 2; ++y) {
        int carry[3] = {};
        for (int x = 0; x < 3; ++x) {
            const int n = static_cast<int>((0.5f - RandomTable[++draw]) * 64.0f);
            for (int c = 0; c < 3; ++c) {
                const int s = std::clamp(
                    static_cast<int>(n * weights[c] + float(errors[c][x] + values[c] + carry[c])),
                    0, 2047);
                const int e = (s - (values[c] & ~7)) % 8;
                errors[c][x] = e - (e >> 1);
                carry[c] = e >> 1;
                EXPECT_EQ(Pixel(x, y)[c], s >> 3) << x << ", " << y << " channel " << c;
            }
        }
    }
}

TEST_F(Resolve, ImageLayoutPaddedBottomUpWithAnUnpaddedAlphaPlane) {
    Region(5, 3);
    Solid(4, 0, PackColor(8, 16, 12), 255);
    ASSERT_TRUE(buffer.Resolve(true, nullptr, false, false));
    const DibBlock* image = buffer.Image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->header.width, 8);
    EXPECT_EQ(image->header.height, 3);
    EXPECT_EQ(image->header.imageSize, 8u * 3 * 3);
    EXPECT_EQ(buffer.ImageStride(), 24u);
    // Top row stored last, as blue, green, red.
    const std::uint8_t* top = image->Pixels() + 2 * 24 + 3 * 4;
    EXPECT_EQ(top[0], 3);
    EXPECT_EQ(top[1], 2);
    EXPECT_EQ(top[2], 1);
    EXPECT_EQ(buffer.AlphaPlane()[4], 255);
    EXPECT_EQ(buffer.AlphaPlane()[5], kBackground[3]);
    buffer.FreeImage();
    EXPECT_EQ(buffer.Image(), nullptr);
}

TEST_F(Resolve, StrideOfWideImagesIsNotCutTo16Bits) {
    Region(21846, 1);
    Solid(21845, 0, PackColor(2047, 0, 0), 255);
    ASSERT_TRUE(buffer.Resolve(true, nullptr, false, false));
    EXPECT_EQ(buffer.ImageStride(), 21848u * 3);
    EXPECT_EQ(buffer.Image()->Pixels()[3 * 21845 + 2], 255);
}

TEST_F(Resolve, StreakBlurBelowTwoPixelsStaysInThePixel) {
    Region(8, 8, true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            buffer.SetDepthAndId(x, y, -1, 1, false);
    const Vec3 shortMotion(1.2f, 1.4f, 0), longMotion(3.5f, 0, 0);
    ASSERT_TRUE(buffer.AddSample({1, 1, -1}, {PackColor(800, 400, 200), 200}, kFullCoverage,
                                 &shortMotion, fragments));
    ASSERT_TRUE(buffer.AddSample({2, 5, -1}, {PackColor(900, 300, 300), 255}, kFullCoverage,
                                 &longMotion, fragments));
    buffer.SmearPixel(1, 1);
    buffer.SmearPixel(2, 5);
    const LongPixelRecord* own = buffer.LongPixelAt(1, 1, false);
    EXPECT_EQ(own->streakColor, PackColor(800, 400, 200));
    EXPECT_EQ(own->streakOpacity, 200);
    EXPECT_EQ(own->opacity, 200u);
    for (int x : {0, 2})
        EXPECT_EQ(buffer.LongPixelAt(x, 1, false)->streakOpacity, 0) << x;
    // Three steps: colour and opacity shared out over the pixel and the next two.
    for (int x = 2; x < 5; ++x) {
        EXPECT_EQ(buffer.LongPixelAt(x, 5, false)->streakColor, PackColor(300, 100, 100)) << x;
        EXPECT_EQ(buffer.LongPixelAt(x, 5, false)->streakOpacity, 85) << x;
    }
    EXPECT_EQ(buffer.LongPixelAt(5, 5, false)->streakOpacity, 0);
    EXPECT_EQ(buffer.LongPixelAt(2, 5, false)->opacity, 85u);
}

TEST_F(Resolve, AccumulatingNeedsTheImageOfTheFramesBefore) {
    Region(4, 4, true);
    Solid(1, 1, PackColor(2047, 0, 0), 255);
    EXPECT_FALSE(buffer.Resolve(true, nullptr, false, true));
    ASSERT_TRUE(buffer.AllocImage());
    buffer.PutImagePixel(2, 2, {0, 255, 0, 255});
    ASSERT_TRUE(buffer.Resolve(true, nullptr, false, true));
    EXPECT_EQ(Pixel(1, 1), (ColorBytes{255, 0, 0, 255}));
    // The blank record of a pixel without colour stays the background here, too.
    EXPECT_EQ(Pixel(0, 0), kBackground);
}

// Wide enough for several dithering strips, each handing its carry to the next, and a height
// that is no multiple of the bands the rows are finished in.
constexpr int kWide = 330, kHigh = 61;

// Solid and edge pixels of many patches and colours, with holes.
void BuildMixedFrame(FrameBuffer& frame, FragmentBlock& block) {
    ASSERT_TRUE(frame.SetRegion(0, 0, kWide - 1, kHigh - 1, false));
    frame.backgroundColor = kBackground;
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x) {
            if ((x * 7 + y * 3) % 11 == 0)
                continue;
            const bool edge = (x + y) % 5 == 0;
            frame.SetDepthAndId(x, y, -1, 1 + x / 10, edge);
            const std::uint32_t colour = PackColor(x % 100 * 20, y * 30, (x + y) % 200 * 5);
            for (int k = 0; k < (edge ? 3 : 1); ++k)
                frame.AddSample({x + 0.5f, y + 0.5f, -1.0f - k},
                                {colour + std::uint32_t(k), std::uint8_t(150 + k * 40)},
                                edge ? 0x00FF00FFu << k : kFullCoverage, nullptr, block);
        }
}

// Resolving in two halves, with memory taken between them, makes the same image.
TEST_F(Resolve, TheImageDoesNotDependOnTheWorkerCountNorOnResolvingInHalves) {
    for (bool dither : {false, true}) {
        FrameBuffer one;
        FragmentBlock oneBlock;
        BuildMixedFrame(one, oneBlock);
        SeedTableRandom(17);
        ASSERT_TRUE(one.Resolve(true, nullptr, dither, false, 1));
        const float nextAfterOne = NextTableRandom();
        for (int workers : {1, 2, 4, 8}) {
            const bool halves = workers == 1 || workers == 4;
            SCOPED_TRACE(std::to_string(workers) + " workers, dither " + std::to_string(dither) +
                         ", halves " + std::to_string(halves));
            FrameBuffer many;
            FragmentBlock manyBlock;
            BuildMixedFrame(many, manyBlock);
            SeedTableRandom(17);
            if (halves) {
                many.ReduceFragments(workers, dither);
                ASSERT_TRUE(many.WriteResolved(true, nullptr, dither, false, workers));
            } else {
                ASSERT_TRUE(many.Resolve(true, nullptr, dither, false, workers));
            }
            // The workers take as many noise values as one thread, whatever the order they run
            // in.
            EXPECT_EQ(NextTableRandom(), nextAfterOne);
            EXPECT_EQ(std::memcmp(one.Image(), many.Image(), 40 + one.Image()->header.imageSize),
                      0);
            EXPECT_EQ(std::memcmp(one.AlphaPlane(), many.AlphaPlane(), kWide * kHigh), 0);
        }
    }
}

// The file coded and written while the dithering finishes its rows, from the output image or
// from the packed pixels, holds the bytes of the file of the finished image, however many
// workers share the rows.
TEST_F(Resolve, TheFileWrittenAsTheRowsAreFinishedIsTheFinishedImagesFile) {
    ScratchFolder folder;
    const std::string expectedPath = (folder / "finished.tga").string();
    {
        FrameBuffer frame;
        FragmentBlock block;
        BuildMixedFrame(frame, block);
        ImageBuffer output;
        ASSERT_TRUE(output.Allocate(kWide, kHigh, 4, nullptr));
        SeedTableRandom(5);
        ASSERT_TRUE(frame.Resolve(false, &output, true, false, 1));
        ASSERT_TRUE(WriteTargaFile(output, expectedPath.c_str(), true));
    }
    const std::string expected = ReadWholeFile(expectedPath);
    for (bool packed : {false, true})
        for (int workers : {1, 3, 8}) {
            SCOPED_TRACE(std::to_string(workers) + " workers, packed " + std::to_string(packed));
            FrameBuffer frame;
            FragmentBlock block;
            BuildMixedFrame(frame, block);
            frame.ReduceFragments(workers, true);
            ImageBuffer output;
            std::unique_ptr<TargaStreamWriter> file;
            const std::string path = (folder / "streamed.tga").string();
            if (packed) {
                const std::uint32_t* const* rows = frame.TakePackedRows();
                ASSERT_TRUE(rows);
                file = std::make_unique<TargaStreamWriter>(output, rows, kWide, kHigh, path.c_str(),
                                                           true);
            } else {
                ASSERT_TRUE(output.Allocate(kWide, kHigh, 4, nullptr));
                file = std::make_unique<TargaStreamWriter>(output, path.c_str(), true);
            }
            std::atomic<int> mostRows{0};
            SeedTableRandom(5);
            ASSERT_TRUE(frame.WriteResolved(
                false, &output, true, false, workers,
                [&](int rows) {
                    file->RowsFinal(rows);
                    int most = mostRows.load();
                    while (rows > most && !mostRows.compare_exchange_weak(most, rows)) {
                    }
                },
                packed));
            EXPECT_EQ(mostRows.load(), kHigh);
            ASSERT_TRUE(file->Finish(workers));
            EXPECT_TRUE(ReadWholeFile(path) == expected);
        }
}

} // namespace

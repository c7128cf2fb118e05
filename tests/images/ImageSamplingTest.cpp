// The renderer's image lookups: bilinear and box filters, area lookups over coverage masks, the
// frame check of sequences and lookups from several threads while frames are reloaded.
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/ImageSequence.h"
#include "platform/HeadlessHost.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Pixels are 0xAABBGGRR, so the lowest byte is red: 0xFF0000FF is opaque red and 0xFFFF0000 opaque
// blue.
constexpr std::uint32_t kRed = 0xFF0000FFu;
constexpr std::uint32_t kBlue = 0xFFFF0000u;
// The sequence with default fields, passed by lookups whose test is not about frames.
const ImageSequence kStill;

// An image held in memory (no file, no frame number) with the pixels 0xAABBGGRR, row by row.
struct TestImage {
    TestImage(int width, int height, int channels, const std::vector<std::uint32_t>& pixels,
              std::uint32_t background = 0) {
        EXPECT_TRUE(image.Allocate(width, height, channels, nullptr));
        image.frame = -1;
        image.backgroundColor = background;
        // Each channel has its own rows, and channel c takes byte c of the pixel. From 0xFF102030,
        // channel 0 gets 0x30, channel 1 gets 0x20 and channel 2 gets 0x10; with three channels
        // the top byte is not stored.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    image.Row(y, c)[x] =
                        std::uint8_t(pixels[std::size_t(y) * width + x] >> (8 * c));
    }
    ImageBuffer image;
};

struct Lookup {
    bool valid;
    float red, green, blue, alpha;
};

// The outputs start at 9, a value no colour or alpha can have, so a lookup that leaves them alone
// is told apart from one that sets them to zero. The image code keeps blue in x and red in z,
// hence the swap in the returned value.
Lookup SampleAt(ImageBuffer& image, float u, float v, float radius, int frame = 1,
                const ImageSequence& sequence = kStill) {
    Vec3 colour(9, 9, 9);
    float alpha = 9;
    bool valid = image.Sample(u, v, colour, alpha, radius, frame, sequence);
    return {valid, colour.z, colour.y, colour.x, alpha};
}

// Same presets and swap as SampleAt. Here the 9s matter: a failed area lookup is expected to leave
// them in place, while a failed Sample gives zeros.
Lookup AreaAt(ImageBuffer& image, const float corners[4][2], int frame = 1,
              const ImageSequence& sequence = kStill) {
    Vec3 colour(9, 9, 9);
    float alpha = 9;
    bool valid = image.SampleArea(corners, colour, alpha, frame, sequence);
    return {valid, colour.z, colour.y, colour.x, alpha};
}

// The colours are compared for failed lookups too. The tolerance is far below one byte step
// (1/255, about 0.004), so a result that is off by one step fails.
void ExpectLookup(const Lookup& got, const Lookup& want) {
    EXPECT_EQ(got.valid, want.valid);
    EXPECT_NEAR(got.red, want.red, 1e-5f);
    EXPECT_NEAR(got.green, want.green, 1e-5f);
    EXPECT_NEAR(got.blue, want.blue, 1e-5f);
    EXPECT_NEAR(got.alpha, want.alpha, 1e-5f);
}

// Ignores the top byte and always expects alpha 1: 0xFF708090 becomes red 0x90/255, green 0x80/255
// and blue 0x70/255.
Lookup Opaque(std::uint32_t pixel) {
    return {true, float(pixel & 0xFF) / 255, float((pixel >> 8) & 0xFF) / 255,
            float((pixel >> 16) & 0xFF) / 255, 1.0f};
}

} // namespace

TEST(ImageSamplingTest, BilinearCases) {
    TestImage row(3, 2, 3,
                  {0xFF102030, 0xFF405060, 0xFF708090, 0xFF000001, 0xFF000002, 0xFF332211});
    // The last column and the last line stand in for the neighbours past them.
    ExpectLookup(SampleAt(row.image, 2.5f, 0, 0), Opaque(0xFF708090));
    ExpectLookup(SampleAt(row.image, 2.5f, 1.5f, 0.5f), Opaque(0xFF332211));

    // Between opaque red and a pixel of the background colour: half alpha, mean colour.
    TestImage pair(2, 1, 3, {kRed, kBlue}, kBlue & 0xFFFFFF);
    // The mask drops the alpha byte, so the background equals the blue pixel's colour. That pixel
    // lowers alpha to 0.5 but still adds its blue to the mean.
    ExpectLookup(SampleAt(pair.image, 0.5f, 0, 0), {true, 0.5f, 0, 0.5f, 0.5f});

    // Outside the image nothing is read.
    for (float u : {-0.5f, 3.0f})
        ExpectLookup(SampleAt(row.image, u, 0, 0), {false, 0, 0, 0, 0});
}

TEST(ImageSamplingTest, WideBoxAveragesTheSevenBySevenBlockOnly) {
    // Background black; the block around (10.5, 10.5) is columns and lines 7 to 13.
    std::vector<std::uint32_t> pixels(20 * 20, 0xFF000000u);
    // Returns a reference into the row-by-row list, so the lines below can assign pixels by column
    // and line.
    auto at = [&](int x, int y) -> std::uint32_t& { return pixels[std::size_t(y) * 20 + x]; };
    for (int y = 7; y <= 13; ++y)
        for (int x = 7; x <= 13; ++x)
            at(x, y) = 0xFF8C8C8Cu; // 140
    // The one odd pixel sits in the block's corner: if the corner were left out, the average would
    // be 140 instead of 141 (0x8D).
    at(7, 7) = 0xFFBDBDBDu;         // 189: (48 x 140 + 189) / 49 = 141
    // One dark pixel just outside the middle of each side. A box reaching one column or line too
    // far would take one in and miss 141.
    for (auto [x, y] : {std::pair{6, 10}, {14, 10}, {10, 6}, {10, 14}})
        at(x, y) = 0xFF0A0A0Au;
    TestImage image(20, 20, 3, pixels);
    ExpectLookup(SampleAt(image.image, 10.5f, 10.5f, 7.5f), Opaque(0xFF8D8D8Du));

    // Only background pixels: no result.
    ExpectLookup(SampleAt(image.image, 3.5f, 16.5f, 7.5f), {false, 0, 0, 0, 0});
}

TEST(ImageSamplingTest, RadiusOneAndAHalfBlendsThePixelWithItsTwoByTwoBlock) {
    // All other pixels have red 5, so a block shifted by one column or line gives a clearly lower
    // sum than 201.
    std::vector<std::uint32_t> pixels(5 * 5, 0xFF000005u);
    pixels[3 * 5 + 2] = 0xFF000064u; // (2, 3): 100
    pixels[3 * 5 + 3] = 0xFF000032u; // (3, 3): 50
    pixels[4 * 5 + 2] = 0xFF00001Eu; // (2, 4): 30
    pixels[4 * 5 + 3] = 0xFF000015u; // (3, 4): 21
    // The background is white, which no pixel here has, so every pixel read counts as covered and
    // alpha stays 1.
    TestImage image(5, 5, 3, pixels, 0x00FFFFFF);
    // 0.5 x 100 + 0.5 x (201 / 4 = 50)
    ExpectLookup(SampleAt(image.image, 2.2f, 3.2f, 1.5f), {true, 75.0f / 255, 0, 0, 1});
}

TEST(ImageSamplingTest, AreaLookups) {
    std::vector<std::uint32_t> pixels;
    // Pixel i gets red i + 1 and green 20 x i + 10, so all nine differ and the result shows which
    // one was read. The centre, i = 4, has red 5 and green 90.
    for (int i = 0; i < 9; ++i)
        pixels.push_back(0xFF000000u | std::uint32_t(i * 20 + 10) << 8 | std::uint32_t(i + 1));
    TestImage grid(3, 3, 3, pixels, 0x00FFFFFF);
    // The order of the corners matters: down the left side first, then across. This square covers
    // just pixel (1, 1), which is index 1 x 3 + 1 = 4.
    const float onePixel[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    ExpectLookup(AreaAt(grid.image, onePixel), Opaque(pixels[4]));

    // The same corners the other way round cover nothing; the outputs stay as they were.
    const float reversed[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    ExpectLookup(AreaAt(grid.image, reversed), {false, 9, 9, 9, 9});

    // Half on a pixel of the background colour.
    TestImage pair(2, 1, 3, {kRed, kBlue}, kBlue & 0xFFFFFF);
    const float both[4][2] = {{0, 0}, {0, 1}, {2, 1}, {2, 0}};
    // Unlike the bilinear lookup, the background pixel adds no colour here: blue is 0, and red is
    // 0.5 because only half of the area is covered.
    ExpectLookup(AreaAt(pair.image, both), {true, 0.5f, 0, 0, 0.5f});

    // Far outside, or not numbers: no coverage.
    const float outside[4][2] = {{10, 10}, {10, 11}, {11, 11}, {11, 10}};
    const float broken[4][2] = {{0, 0}, {0, NAN}, {1, 1}, {1, 0}};
    ExpectLookup(AreaAt(grid.image, outside), {false, 9, 9, 9, 9});
    ExpectLookup(AreaAt(grid.image, broken), {false, 9, 9, 9, 9});
}

TEST(ImageSamplingTest, StopSequencePastItsEndFailsEveryLookup) {
    TestImage image(2, 2, 3, {kRed, kRed, kRed, kRed});
    ImageSequence stop;
    stop.end = 3;
    stop.playMode = kPlayStop;
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Frame 3 is the last one the sequence shows, so it must still work; frame 4 is the first to
    // fail.
    EXPECT_TRUE(SampleAt(image.image, 0.5f, 0.5f, 0, 3, stop).valid);
    // The frame check has to hold whatever filter the radius selects, so a small, a middle and a
    // wide radius are tried.
    for (float radius : {0.0f, 3.0f, 8.0f})
        ExpectLookup(SampleAt(image.image, 0.5f, 0.5f, radius, 4, stop), {false, 0, 0, 0, 0});
    ExpectLookup(AreaAt(image.image, corners, 4, stop), {false, 9, 9, 9, 9});
}

namespace {

class SequenceFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        // Both frames are copies of one picture. The tests therefore tell the frames apart by the
        // load count and the image's frame number, not by pixels.
        for (const char* name : {"shot1.tga", "shot2.tga"})
            fs::copy_file(TestDataPath("images/targa/netpbm_rgb_rle.tga"), folder_ / name);
        image_ = LoadImageFile(Text(folder_ / "shot1.tga"), 1, 0);
        ASSERT_NE(image_, nullptr);
        sequence_.end = 2;
    }

    // Counts every status text that begins with "Loading" since the host started its list,
    // including the load in SetUp. Callers compare two counts.
    static int Loads() {
        auto texts = DefaultHeadlessHost().StatusTexts();
        return int(std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
            return text.rfind("Loading", 0) == 0;
        }));
    }

    ScratchFolder folder_;
    ImageBuffer* image_ = nullptr;
    ImageSequence sequence_;
};

} // namespace

TEST_F(SequenceFilesTest, ReloadsOncePerChangeOfFrameAndKeepsRowsUnpacked) {
    const int first = Loads();
    // The freshly loaded file still has packed rows; the lookups below are what unpack them.
    EXPECT_TRUE(image_->flags & kImagePacked);
    const float corners[4][2] = {{0, 0}, {0, 6}, {9, 6}, {9, 0}};
    // SetUp loaded frame 1, so only the steps 1 to 2 and 2 to 1 need a load, which makes two. The
    // area lookup asks for the frame that Sample has just made current and must not load again.
    for (int frame : {1, 1, 2, 2, 2, 1, 1}) {
        EXPECT_TRUE(SampleAt(*image_, 1.5f, 1.5f, 0, frame, sequence_).valid);
        EXPECT_TRUE(AreaAt(*image_, corners, frame, sequence_).valid);
    }
    EXPECT_EQ(Loads() - first, 2);
    EXPECT_FALSE(image_->flags & kImagePacked);
    EXPECT_EQ(image_->frame, 1);
}

TEST_F(SequenceFilesTest, WorkersSampleWhileAnotherFrameIsReloaded) {
    // Atomic because all four workers add to it; the expectations run on the test's own thread
    // after the joins.
    std::atomic<int> failures = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            const float corners[4][2] = {{0, 0}, {0, 6}, {9, 6}, {9, 0}};
            for (int i = 0; i < 150; ++i) {
                // Worker 0 switches between frame 1 (even i) and frame 2 (odd i) while the others
                // keep asking for frame 1, so reloads happen while other threads are reading.
                const int frame = (w == 0 && i % 2) ? 2 : 1;
                Vec3 colour;
                float alpha;
                // The position and the radius, 0 to 8, change with i so that the reloads meet
                // different filters. If Sample fails, SampleArea is skipped and the round counts
                // as one failure.
                if (!image_->Sample(float(i % 9), float(i % 6), colour, alpha, float(i % 9), frame,
                                    sequence_) ||
                    !image_->SampleArea(corners, colour, alpha, frame, sequence_))
                    ++failures;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(failures, 0);
    // Once the workers have ended, each lookup must have given back its reader count, and no
    // replaced pixels may still wait to be freed.
    EXPECT_EQ(image_->activeReaders, 0);
    EXPECT_EQ(image_->retired.load(), nullptr);
}

// Scaled copies of images, bitmap blocks and screen bitmaps, thumbnails in a memory target, and
// opening an image in the desktop's program through stand-ins of the xdg tools.
#include "display/DeviceBitmap.h"
#include "images/DibBlock.h"
#include "images/ImageBuffer.h"
#include "images/ImageThumbnail.h"
#include "platform/DesktopOpen.h"
#include "platform/HeadlessHost.h"
#include "platform/MemoryDrawingTarget.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A three-channel image whose pixel (x, y) is red x, green y, blue x ^ y.
void FillPositions(ImageBuffer& image, int width, int height) {
    // ASSERT_TRUE returns from the function it stands in and needs a void one, so the image is
    // filled through a reference instead of being returned.
    ASSERT_TRUE(image.Allocate(width, height, 3, nullptr));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red and green hold the position itself, so up to 256 by 256 no two pixels are equal
            // and a pixel taken from the wrong place shows.
            image.Row(y, 0)[x] = std::uint8_t(x);
            image.Row(y, 1)[x] = std::uint8_t(y);
            image.Row(y, 2)[x] = std::uint8_t(x ^ y);
        }
}

void FillColour(ImageBuffer& image, int width, int height, std::uint32_t pixel) {
    ASSERT_TRUE(image.Allocate(width, height, 3, nullptr));
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < height; ++y)
            std::fill_n(image.Row(y, c), width, std::uint8_t(pixel >> (8 * c)));
}

// Turns an image pixel 0xAABBGGRR into the bitmap's 0xFFRRGGBB by swapping red and blue and
// forcing the top byte to 0xFF: 0x00A0B0C0 becomes 0xFFC0B0A0.
std::uint32_t Screen(std::uint32_t pixel) {
    return 0xFF000000u | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

} // namespace

TEST(ImageScalingTest, NearestPixels) {
    ImageBuffer source;
    FillPositions(source, 100, 50);
    // Scale returns a new image that the caller owns, or null when it makes none.
    std::unique_ptr<ImageBuffer> half(source.Scale(50, 25));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->channels, 4);
    // At half size each pixel is taken from twice its position, (3, 4) from (6, 8), with no
    // averaging of neighbours.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(half->GetPixel(x, y), source.GetPixel(2 * x, 2 * y)) << x << "," << y;

    ImageBuffer small;
    FillPositions(small, 3, 2);
    std::unique_ptr<ImageBuffer> doubled(small.Scale(6, 4));
    ASSERT_NE(doubled, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(doubled->GetPixel(x, y), small.GetPixel(x / 2, y / 2));
}

TEST(ImageScalingTest, OneChannelSourceGivesFourChannelsOfPaletteColours) {
    ImageBuffer indexed;
    ASSERT_TRUE(indexed.Allocate(2, 1, 1, nullptr));
    ASSERT_TRUE(indexed.AllocatePalette());
    // The palette has three bytes per entry, red first, so bytes 3 to 5 are entry 1. GetPixel
    // returns it as 0xFF332211.
    indexed.palette[3] = 0x11, indexed.palette[4] = 0x22, indexed.palette[5] = 0x33;
    indexed.Row(0, 0)[1] = 1;
    std::unique_ptr<ImageBuffer> copy(indexed.Scale(4, 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->channels, 4);
    // Column 3 of 4 comes from source column 3 / 2 = 1, which holds index 1. Pixel (0, 0) was
    // never written and must come out as index 0 with a black palette entry.
    EXPECT_EQ(copy->GetPixel(3, 1), 0xFF332211u);
    EXPECT_EQ(copy->GetPixel(0, 0), 0xFF000000u);
}

TEST(ImageScalingTest, NoCopyForSizesBelowOneOrAnEscape) {
    ImageBuffer source;
    FillPositions(source, 8, 8);
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}})
        EXPECT_EQ(source.Scale(w, h), nullptr) << w << "x" << h;

    HeadlessHost& host = FreshHost();
    // The key is posted before Scale is called, so the copy is given up as soon as the queue is
    // looked at.
    host.MessageQueue().PostKeyDown(kKeyEscape);
    EXPECT_EQ(source.Scale(4, 4), nullptr);
    // Scale only looks at the key and leaves it in the queue, so the same Escape also stops
    // MakeDisplayBitmap below.
    EXPECT_EQ(host.MessageQueue().Waiting().size(), 1u);
    EXPECT_EQ(source.MakeDisplayBitmap(false), nullptr);
    // A worker has no queue of its own: Escape does not stop it.
    std::unique_ptr<ImageBuffer> made;
    // Joined at once, so `made` is written before the check reads it.
    std::thread([&] { made.reset(source.Scale(4, 4)); }).join();
    EXPECT_NE(made, nullptr);
    // The Escape is still waiting here; it is cleared so that it cannot stop work done later.
    host.MessageQueue().Clear();
}

TEST(ImageScalingTest, BitmapRowsAreRoundedToFourPixelsOfBlack) {
    FreshHost();
    ImageBuffer white;
    FillColour(white, 5, 2, 0xFFFFFFFF);
    std::unique_ptr<DeviceBitmap> bitmap(white.MakeDisplayBitmap(false));
    ASSERT_NE(bitmap, nullptr);
    // The width 5 is rounded up to the next multiple of four, 8, while the height stays as it is.
    // Columns 5 to 7 are the added black ones.
    ASSERT_EQ(bitmap->width, 8);
    ASSERT_EQ(bitmap->height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(bitmap->Row(y)[x], x < 5 ? 0xFFFFFFFFu : 0xFF000000u);
}

TEST(ImageScalingTest, CheckerboardAndTransparentPixelsShowTheBackground) {
    FreshHost();
    ImageBuffer white;
    FillColour(white, 2, 2, 0xFFFFFFFF);
    // With the flag set, pixels whose column and line add up to an even number show the
    // background, black by default, and the others keep their white.
    std::unique_ptr<DeviceBitmap> board(white.MakeDisplayBitmap(true));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->Row(0)[0], 0xFF000000u);
    EXPECT_EQ(board->Row(0)[1], 0xFFFFFFFFu);
    EXPECT_EQ(board->Row(1)[0], 0xFFFFFFFFu);
    EXPECT_EQ(board->Row(1)[1], 0xFF000000u);

    ImageBuffer withAlpha;
    ASSERT_TRUE(withAlpha.Allocate(2, 1, 4, nullptr));
    withAlpha.backgroundColor = 0x00A0B0C0;
    // Alpha only decides between the two colours, without mixing them: the pixel with alpha 0
    // shows this background, while alpha 1 out of 255 is enough to show the pixel's own colour in
    // full.
    const std::uint32_t pixels[2] = {0x00112233, 0x01445566};
    for (int x = 0; x < 2; ++x)
        for (int c = 0; c < 4; ++c)
            withAlpha.Row(0, c)[x] = std::uint8_t(pixels[x] >> (8 * c));
    std::unique_ptr<DeviceBitmap> bitmap(withAlpha.MakeDisplayBitmap(false));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Row(0)[0], Screen(0x00A0B0C0));
    EXPECT_EQ(bitmap->Row(0)[1], Screen(0x01445566));
}

TEST(ImageScalingTest, BitmapBlockReadsAsBmptopnmReadsIt) {
    FreshHost();
    ImageBuffer source;
    FillPositions(source, 5, 3);
    DibBlock* block = source.MakeDib(false);
    ASSERT_NE(block, nullptr);
    // The pixels follow the header in the same block, so both are written in one go below. The
    // size is read before FreeDib releases the block.
    const std::size_t blockBytes = sizeof(DibHeader) + block->header.imageSize;
    ScratchFolder folder;
    const fs::path path = folder / "block.bmp";
    {
        // The inner scope closes the stream, so the whole file is on disk before bmptopnm reads
        // it.
        std::ofstream out(path, std::ios::binary);
        Bytes fileHeader;
        // The 14-byte file header that a block in memory lacks: the mark, the file's size, four
        // reserved bytes and the offset of the pixels, behind this header and the 40-byte one of
        // the block.
        fileHeader.Raw("BM").U32(std::uint32_t(14 + blockBytes)).U32(0).U32(14 + 40);
        out << fileHeader.Str();
        out.write(reinterpret_cast<const char*>(block), std::streamsize(blockBytes));
    }
    FreeDib(block);

    bool ok = false;
    // The test needs bmptopnm to be installed; without it the next check fails rather than
    // skipping the test.
    const std::string ppm = RunProgram({"bmptopnm", path.string()}, ok);
    ASSERT_TRUE(ok);
    const std::string header = "P6\n8 3\n255\n";
    ASSERT_EQ(ppm.substr(0, header.size()), header);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) {
            // The block has rows of 8 pixels like the screen bitmap, so columns 5 to 7 must be
            // black.
            const std::uint32_t want = x < 5 ? source.GetPixel(x, y) : 0xFF000000u;
            // PPM data run from the top line down with three bytes per pixel, red first: pixel (2,
            // 1) starts 3 x (8 + 2) = 30 bytes behind the header. A block with lines or colours in
            // the wrong order would fail here.
            const auto* rgb = reinterpret_cast<const std::uint8_t*>(ppm.data()) + header.size() +
                              3 * std::size_t(y * 8 + x);
            EXPECT_EQ(0xFF000000u | rgb[0] | rgb[1] << 8 | rgb[2] << 16, want) << x << "," << y;
        }
}

TEST(ImageThumbnailTest, LoadsAndConvertsOnceThenDrawsAtOnce) {
    FreshHost();
    ImageBuffer image;
    // Only the name is set; drawing the thumbnail is what loads the pixels.
    image.fileName = Text(TestDataPath("images/targa/netpbm_rgb_rle.tga"));
    MemoryDrawingTarget target(80, 60);
    const DrawRect rect{0, 0, 66, 52};
    ASSERT_TRUE(DrawImageThumbnail(image, target, rect, 1.0f, true));
    ASSERT_EQ(target.Texts().size(), 2u);
    EXPECT_EQ(target.Texts()[0].text, "Loading...");
    EXPECT_EQ(target.Texts()[0].x, 27);
    EXPECT_EQ(target.Texts()[1].text, "Converting...");
    EXPECT_EQ(target.Texts()[1].x, 15);
    ASSERT_EQ(target.Edges().size(), 1u);
    EXPECT_EQ(target.Edges()[0].right, 66);
    ASSERT_NE(image.displayBitmap, nullptr);
    // The picture is one pixel smaller than the rectangle on each side, 66 - 2 = 64 by 52 - 2 =
    // 50, which leaves room for the edge.
    EXPECT_EQ(image.displayBitmap->width, 64);
    EXPECT_EQ(image.displayBitmap->height, 50);
    EXPECT_EQ(target.BlitPixelCounts(), std::vector<int>{64 * 50});
    // The picture's first pixel lands at (1, 1); the rectangle's outer corners, checked next, are
    // not covered by it.
    EXPECT_EQ(target.PixelAt(1, 1), image.displayBitmap->Row(0)[0]);
    EXPECT_EQ(target.PixelAt(0, 0), 0xFF000000u);
    EXPECT_EQ(target.PixelAt(65, 51), 0xFF000000u);

    // Freeing the pixels keeps the bitmap; the next thumbnail neither loads nor converts.
    image.FreePixels();
    // Drops the records of the first drawing, so the checks below see only what the second one
    // does.
    target.ClearRecords();
    ASSERT_TRUE(DrawImageThumbnail(image, target, rect, 1.0f, true));
    EXPECT_TRUE(target.Texts().empty());
    EXPECT_EQ(target.BlitPixelCounts(), std::vector<int>{64 * 50});
}

TEST(ImageThumbnailTest, AnUnreadableImageDrawsNothing) {
    HeadlessHost& host = FreshHost();
    // The scripted answer holds no file, so a dialog asking for the missing image gets none and
    // the load fails.
    host.ScriptFileDialogAnswer(std::nullopt);
    ImageBuffer image;
    image.fileName = Text(TestDataPath("images/no-such-file.tga"));
    MemoryDrawingTarget target(10, 10);
    EXPECT_FALSE(DrawImageThumbnail(image, target, {0, 0, 10, 10}, 1.0f, false));
    EXPECT_EQ(image.displayBitmap, nullptr);
    EXPECT_TRUE(target.BlitPixelCounts().empty());
}

namespace {

// Stand-ins of xdg-mime and xdg-open first on PATH: PNG files open with a program, other files
// have none; xdg-open notes its arguments in opened.txt.
class DesktopOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers two questions: "filetype" with a file gives its type by the ending, and any
        // other request with a type gives the program, if there is one. It exits with 0 either
        // way, so "no program" shows only as empty output.
        Script("xdg-mime", "#!/bin/sh\n"
                           "case \"$2\" in\n"
                           "filetype) case \"$3\" in *.png) echo image/png ;; "
                           "*) echo text/plain ;; esac ;;\n"
                           "default) [ \"$3\" = image/png ] && echo paint.desktop ;;\n"
                           "esac\n"
                           "exit 0\n");
        // Writes to a temporary name and then renames it. Opened waits for opened.txt to exist,
        // and would otherwise be able to read it half written.
        Script("xdg-open", "#!/bin/sh\n"
                           "d=$(dirname \"$0\")\n"
                           "printf '%s\\n' \"$#\" \"$1\" > \"$d/opened.tmp\"\n"
                           "mv \"$d/opened.tmp\" \"$d/opened.txt\"\n");
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        // The old folders stay behind the scratch folder because the scripts themselves need
        // dirname and mv.
        setenv("PATH", (folder_.Path().string() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

    void Script(const char* name, const std::string& text) {
        const fs::path path = folder_ / name;
        // The unnamed stream closes at the end of this statement, so the script is complete before
        // it is made executable.
        std::ofstream(path) << text;
        fs::permissions(path, fs::perms::owner_all);
    }

    // What xdg-open was started with, once it has written it (at most ten seconds).
    std::string Opened() {
        const fs::path noted = folder_ / "opened.txt";
        for (int i = 0; i < 1000 && !fs::exists(noted); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the file never appeared, the stream does not open and the result is empty, which
        // fails the caller's comparison.
        std::ifstream in(noted);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ScratchFolder folder_;
    std::string oldPath_;
};

} // namespace

TEST_F(DesktopOpenTest, ANameWithSpacesAndQuotesReachesTheProgramAsOneArgument) {
    // A shell would split this name at the spaces, drop its quotes and run $(x). The "1" expected
    // below is the number of arguments that xdg-open received.
    const std::string path = (folder_ / "my \"best\" 'shot' $(x).png").string();
    EXPECT_TRUE(OpenWithDesktopProgram(path));
    EXPECT_EQ(Opened(), "1\n" + path + "\n");
}

TEST_F(DesktopOpenTest, ATypeWithoutAProgramStartsNothing) {
    EXPECT_FALSE(OpenWithDesktopProgram((folder_ / "notes.txt").string()));
    EXPECT_FALSE(fs::exists(folder_ / "opened.txt"));
}

TEST(OpenInRegisteredApplicationTest, GoesThroughTheHost) {
    HeadlessHost& host = FreshHost();
    // The host is told to report failure, which shows that its answer is passed on; the name must
    // reach it unchanged, space included.
    host.SetOpenProgramResult(false);
    EXPECT_FALSE(OpenInRegisteredApplication("/images/a b.tga"));
    EXPECT_EQ(host.FilesOpenedInPrograms(), std::vector<std::string>{"/images/a b.tga"});
}

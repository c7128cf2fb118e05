// The Targa writer: its bytes against a file built by hand, rows written as they are finished,
// read-back by our reader and by netpbm and PIL, run-length packets, and failures that must keep
// the old file.
#include "foundation/MemoryPool.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/ImageRegion.h"
#include "images/Targa.h"
#include "images/TargaFormat.h"
#include "images/TargaStreamWriter.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Byte c of rgba, counted from the lowest, goes to channel c, so red is the low byte and alpha the
// high one: 0xFF1E140A gives red 0x0A, green 0x14, blue 0x1E, alpha 0xFF. With three channels the
// loop stops before the alpha byte.
void SetPixel(ImageBuffer& image, int x, int y, std::uint32_t rgba) {
    for (int c = 0; c < image.channels; ++c)
        image.Row(y, c)[x] = std::uint8_t(rgba >> (8 * c));
}

// A 4 x 2 image with every setting that the writer stores (see make_fixtures.py).
void MakeGoldenImage(ImageBuffer& image) {
    ASSERT_TRUE(image.Allocate(4, 2, 4, nullptr));
    const std::uint32_t a = 0xFF1E140A, b = 0x803C3228;
    // The top row is three equal pixels and a different one, so it offers a run. The second row
    // holds the bytes 1 to 16, each once, so a swapped channel or pixel shows in the bytes.
    const std::uint32_t pixels[8] = {a, a, a, b, 0x04030201, 0x08070605, 0x0C0B0A09, 0x100F0E0D};
    for (int i = 0; i < 8; ++i)
        SetPixel(image, i % 4, i / 4, pixels[i]);
    image.backgroundColor = 0x00332211;
    image.gamma = 2.2f;
    image.flags |= kImagePremultiplied;
    image.referenceValues[0] = 0.5f;
    image.referenceValues[1] = -1.0f;
    image.referenceValues[2] = 2.0f;
    image.regions = new ImageRegion;
    std::strcpy(image.regions->name, "eye");
    image.regions->tag = 7;
    for (int i = 0; i < 10; ++i)
        image.regions->values[i] = std::uint32_t(i + 1);
}

// A 300 x 5 image with long runs, long stretches without repeats, pairs and varied alpha.
void MakeWideImage(ImageBuffer& image, int channels) {
    ASSERT_TRUE(image.Allocate(300, 5, channels, nullptr));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 300; ++x) {
            // Row 0 has one colour, row 1 has no equal neighbours, row 2 has 140 different pixels
            // and then 160 equal ones, row 3 has pairs, and row 4 repeats only with a period of
            // three. Both stretches of row 2 are longer than the 128 pixels that one packet holds.
            std::uint32_t rgb = y == 0   ? 0x405060
                                : y == 1 ? std::uint32_t(x * 7919)
                                : y == 2 ? (x < 140 ? std::uint32_t(x) : 0x090909)
                                : y == 3 ? std::uint32_t(x / 2 * 31)
                                         : std::uint32_t(x % 3);
            // Alpha moves by 13 from pixel to pixel, so neighbours differ in it even where their
            // colours are equal: in row 0, x = 19 gives 247 and x = 20 gives 4. The colour runs
            // are therefore whole-pixel runs only in an image without alpha.
            SetPixel(image, x, y, (rgb & 0xFFFFFF) | std::uint32_t((x * 13 + y) % 256) << 24);
        }
}

// When alpha is not compared, both sides are made opaque. When it is compared but the decoded
// image has none, only the actual side is made opaque, so a lost alpha channel shows up as
// mismatches. The sizes are asserted first because the loops index the decoded image by the
// original's size.
void ExpectSamePixels(const ImageBuffer& image, const ReferenceImage& decoded, bool withAlpha) {
    ASSERT_EQ(decoded.width, image.width);
    ASSERT_EQ(decoded.height, image.height);
    int mismatches = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t expected = image.GetPixel(x, y);
            if (!withAlpha)
                expected |= 0xFF000000u;
            std::uint32_t actual = decoded.At(x, y);
            if (!decoded.hasAlpha || !withAlpha)
                actual |= 0xFF000000u;
            // Mismatches go on being counted, but only the first five are reported, so a wholly
            // wrong image does not flood the log.
            if (actual != expected && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << actual
                              << " instead of " << expected;
        }
}

std::string Coded(std::initializer_list<std::uint32_t> pixels, int depth) {
    std::vector<std::uint32_t> row(pixels);
    // Five bytes for each pixel is the worst case: a packet of one pixel at 32 bits takes a header
    // byte and four colour bytes.
    std::vector<std::uint8_t> out(row.size() * 5);
    std::size_t length = EncodeTargaRow(row.data(), int(row.size()), depth, out.data());
    return std::string(out.begin(), out.begin() + length);
}

// 300 x 150: nine whole bands of 16 rows and a short last one, rows of every packet kind.
void MakeBandedImage(ImageBuffer& image) {
    ASSERT_TRUE(image.Allocate(300, 150, 4, nullptr));
    // Every third row has one colour. In the others a value lasts for 1 + y % 4 pixels: none
    // repeat in row 4, pairs stand in row 1, triples in row 2, fours in row 7.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x)
            SetPixel(image, x, y, y % 3 == 0 ? 0xFF405060 : std::uint32_t(x / (1 + y % 4) * 7919));
}

} // namespace

TEST(TargaWriterTest, BytesEqualTheFileBuiltByHand) {
    ScratchFolder folder;
    ImageBuffer image;
    MakeGoldenImage(image);
    ASSERT_TRUE(WriteTargaFile(image, Text(folder / "golden.tga"), true));
    EXPECT_EQ(ReadWholeFile(folder / "golden.tga"),
              ReadWholeFile(TestDataPath("images/writer_golden.tga")));
}

TEST(TargaWriterTest, WorkersWriteTheBytesOfOne) {
    ScratchFolder folder;
    ImageBuffer image;
    // An ASSERT inside a helper returns only from the helper; this wrapper is what ends the test
    // when the allocation fails.
    ASSERT_NO_FATAL_FAILURE(MakeBandedImage(image));
    ASSERT_TRUE(WriteTargaFile(image, Text(folder / "one.tga"), true, 1));
    ASSERT_TRUE(WriteTargaFile(image, Text(folder / "many.tga"), true, 5));
    EXPECT_EQ(ReadWholeFile(folder / "many.tga"), ReadWholeFile(folder / "one.tga"));
}

// Rows reported final in any order, from several threads at once, give the file of the whole
// image; a file left unfinished leaves the old one as it was.
TEST(TargaWriterTest, RowsReportedAsTheyAreFinishedGiveTheFileOfTheImage) {
    ScratchFolder folder;
    ImageBuffer image;
    ASSERT_NO_FATAL_FAILURE(MakeBandedImage(image));
    ASSERT_TRUE(WriteTargaFile(image, Text(folder / "whole.tga"), true));
    const std::string whole = ReadWholeFile(folder / "whole.tga");
    for (int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        TargaStreamWriter file(image, Text(folder / "streamed.tga"), true);
        std::vector<std::thread> reporters;
        // The number t is captured by value because the loop changes it while earlier threads may
        // still be running; the writer is shared by reference.
        for (int t = 0; t < threads; ++t)
            reporters.emplace_back([&file, t] {
                // The counts go down as well as up, so a late smaller count must not undo a larger
                // one. Thread 0 reports all 150 rows in both rounds, while thread 3 gets no
                // further than 129.
                for (int rows : {40, 17, 150 - 7 * t, 3, 64})
                    file.RowsFinal(rows);
            });
        // All threads must be joined before Finish, since they hold a reference to the writer and
        // may still be reporting rows.
        for (std::thread& reporter : reporters)
            reporter.join();
        ASSERT_TRUE(file.Finish(3));
        EXPECT_TRUE(ReadWholeFile(folder / "streamed.tga") == whole);
    }
    {
        // The writer aims at the finished file and goes out of scope without Finish, with 100 of
        // 150 rows reported. The block makes its destructor run before the checks below, which
        // want the old bytes back and no temporary file.
        TargaStreamWriter file(image, Text(folder / "whole.tga"), true);
        file.RowsFinal(100);
    }
    EXPECT_TRUE(ReadWholeFile(folder / "whole.tga") == whole);
    EXPECT_FALSE(fs::exists(folder / "whole.tga.tmp"));
}

TEST(TargaWriterTest, RowPackets) {
    std::vector<std::uint32_t> equal(200, 0xFF010203);
    std::vector<std::uint8_t> out(1000);
    // A run header is 0x80 plus the count less one, and a packet holds at most 128 pixels. So 200
    // equal pixels become 0xFF for 128 and 0xC7 for the other 72 (0x80 + 71).
    std::size_t length = EncodeTargaRow(equal.data(), 200, 24, out.data());
    EXPECT_EQ(std::string(out.begin(), out.begin() + length),
              std::string("\xFF\x01\x02\x03\xC7\x01\x02\x03", 8));
    // Pixels are written blue, green, red (and alpha): red 1, 2, 3 end each pixel.
    const std::uint32_t a = 0x00000001, b = 0x00000002, c = 0x00000003;
    // Three different pixels come out as a raw packet of two (header 1) and one of a single pixel
    // (header 0): 1 + 6 + 1 + 3 = 11 bytes. The length is given to the string because its
    // constructor would otherwise stop at the first zero byte.
    EXPECT_EQ(Coded({a, b, c}, 24), std::string("\x01\0\0\x01\0\0\x02\x00\0\0\x03", 11));
    EXPECT_EQ(Coded({a, a}, 24), std::string("\x81\0\0\x01", 4));
    EXPECT_EQ(Coded({a}, 32), std::string("\x00\0\0\x01\0", 5));
    // A stretch without repeats longer than a packet: 128, then the rest.
    std::vector<std::uint32_t> distinct(130);
    for (int i = 0; i < 130; ++i)
        distinct[i] = std::uint32_t(i);
    length = EncodeTargaRow(distinct.data(), 130, 24, out.data());
    // The two pixels after the full packet get a packet each, as the last pixel of the three above
    // did: 385 + 4 + 4 = 393 bytes.
    ASSERT_EQ(length, 1 + 128 * 3 + 1 + 3 + 1 + 3u);
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out[1 + 128 * 3], 0);
}

TEST(TargaWriterTest, OurReaderReadsBackThePixels) {
    ScratchFolder folder;
    for (int channels : {3, 4}) {
        for (bool withAlpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, alpha " << withAlpha);
            ImageBuffer image;
            MakeWideImage(image, channels);
            fs::path path = folder / "out.tga";
            ASSERT_TRUE(WriteTargaFile(image, Text(path), withAlpha));
            ImageBuffer back;
            ASSERT_EQ(ReadTargaPath(path, back, kLoadMetadata), kImageLoadOk);
            // Alpha comes back only if the image has it and the caller asks for it; three channels
            // written with alpha requested still give a file of three.
            EXPECT_EQ(back.channels, channels == 4 && withAlpha ? 4 : 3);
            ReferenceImage decoded;
            decoded.width = back.width;
            decoded.height = back.height;
            decoded.hasAlpha = back.channels == 4;
            for (int y = 0; y < back.height; ++y)
                for (int x = 0; x < back.width; ++x)
                    decoded.pixels.push_back(back.GetPixel(x, y));
            ExpectSamePixels(image, decoded, channels == 4 && withAlpha);
        }
    }
}

TEST(TargaWriterTest, PackedAndPaletteImagesAreWrittenThroughTheirPixels) {
    ScratchFolder folder;
    ImageBuffer palette;
    ASSERT_EQ(ReadTargaPath(TestDataPath("images/targa/pil_palette_rle_topdown.tga"), palette, 0),
              kImageLoadOk);
    ImageBuffer packed;
    // The flag is set before the read, because it tells the reader how to store the pixels.
    packed.flags |= kImagePacked;
    ASSERT_EQ(ReadTargaPath(TestDataPath("images/targa/netpbm_rgba_rle.tga"), packed, 0),
              kImageLoadOk);
    for (ImageBuffer* image : {&palette, &packed}) {
        fs::path path = folder / "out.tga";
        ASSERT_TRUE(WriteTargaFile(*image, Text(path), true));
        ImageBuffer back;
        ASSERT_EQ(ReadTargaPath(path, back, 0), kImageLoadOk);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                EXPECT_EQ(back.GetPixel(x, y), image->GetPixel(x, y)) << x << ", " << y;
    }
}

TEST(TargaWriterTest, NetpbmAndPilReadOurFiles) {
    ScratchFolder folder;
    for (bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha ? "32 bits" : "24 bits");
        ImageBuffer image;
        // The image has four channels in both rounds, so the 24-bit round also checks that its
        // alpha is left out.
        MakeWideImage(image, 4);
        fs::path path = folder / "wide.tga";
        ASSERT_TRUE(WriteTargaFile(image, Text(path), withAlpha));
        {
            SCOPED_TRACE("tgatoppm");
            ExpectSamePixels(image, DecodeWithTgatoppm(path), withAlpha);
        }
        {
            SCOPED_TRACE("PIL");
            ExpectSamePixels(image, DecodeWithPil(path), withAlpha);
        }
    }
}

TEST(TargaWriterTest, ExtensionAreaCarriesGammaAndKeyColour) {
    ScratchFolder folder;
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(2, 2, 3, nullptr));
    image.gamma = 2.2f;
    image.backgroundColor = 0x00C08040;
    ASSERT_TRUE(WriteTargaFile(image, Text(folder / "a.tga"), false));
    std::string bytes = ReadWholeFile(folder / "a.tga");
    // The last 26 bytes of the file are the footer, which begins with the extension area's offset,
    // low byte first. Two of its four bytes are enough for a file this small. The casts keep a
    // byte above 0x7F from being sign-extended into the sum.
    std::uint32_t extension =
        std::uint8_t(bytes[bytes.size() - 26]) | std::uint8_t(bytes[bytes.size() - 25]) << 8;
    // The key colour is stored with its highest byte first, so 0x00C08040 reads 00 C0 80 40.
    EXPECT_EQ(bytes.substr(extension + 470, 4), std::string("\0\xC0\x80\x40", 4));
    // Gamma is stored as a fraction of two 16-bit numbers, low byte first: 0x16 / 0x0A is 22 / 10
    // = 2.2.
    EXPECT_EQ(bytes.substr(extension + 478, 4), std::string("\x16\0\x0A\0", 4));
    EXPECT_EQ(bytes[extension + 494], 0); // 24 bits: no alpha

    ImageBuffer back;
    ASSERT_EQ(ReadTargaPath(folder / "a.tga", back, kLoadMetadata | kLoadSizeOnly), kImageLoadOk);
    EXPECT_FLOAT_EQ(back.gamma, 2.2f);
    EXPECT_EQ(back.backgroundColor, 0x00C08040u);
}

TEST(TargaWriterTest, MakesTheFoldersOfThePath) {
    ScratchFolder folder;
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(1, 1, 3, nullptr));
    fs::path path = folder / "a" / "b" / "frame.tga";
    ASSERT_TRUE(WriteTargaFile(image, Text(path), false));
    EXPECT_TRUE(fs::is_regular_file(path));
    // Exactly one entry in the new folder means that no temporary file was left beside the image.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);
}

// A write that cannot finish answers false and leaves the old file as it was.
TEST(TargaWriterTest, FailuresKeepTheOldFile) {
    ScratchFolder folder;
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(3, 3, 3, nullptr));
    fs::path target = folder / "frame.tga";
    WriteWholeFile(target, "old contents");

    // The temporary file cannot be made.
    fs::create_directory(folder / "frame.tga.tmp");
    // A folder occupies the temporary file's name, so opening it for writing fails before the
    // target is touched.
    EXPECT_FALSE(WriteTargaFile(image, Text(target), false));
    EXPECT_EQ(ReadWholeFile(target), "old contents");
    // Without this removal the next case would fail for the same reason and prove nothing about
    // the missing row.
    fs::remove(folder / "frame.tga.tmp");

    // An image with a row missing is not written.
    ImageFree(image.rows[4]);
    // The freed pointer is cleared at once, so the writer meets a null row and not a dangling one.
    image.rows[4] = nullptr;
    EXPECT_FALSE(WriteTargaFile(image, Text(target), false));
    EXPECT_EQ(ReadWholeFile(target), "old contents");

    // The target is a folder that holds a file: the rename fails and the temporary file goes.
    ImageBuffer whole;
    // A complete image is needed here, so that the target is the only possible cause of failure.
    ASSERT_TRUE(whole.Allocate(3, 3, 3, nullptr));
    fs::create_directories(folder / "busy.tga");
    WriteWholeFile(folder / "busy.tga" / "keep", "x");
    EXPECT_FALSE(WriteTargaFile(whole, Text(folder / "busy.tga"), false));
    EXPECT_TRUE(fs::exists(folder / "busy.tga" / "keep"));
    EXPECT_FALSE(fs::exists(folder / "busy.tga.tmp"));
}

// A write that fails halfway (here: the file-size limit) answers false; the old file stays.
TEST(TargaWriterTest, FailedWriteAnswersFalse) {
    ScratchFolder folder;
    ImageBuffer image;
    MakeWideImage(image, 4);
    fs::path target = folder / "frame.tga";
    WriteWholeFile(target, "old contents");

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default kills the process. With the signal
    // ignored, the write call returns an error that the writer can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays as saved, so the process may raise the
    // soft limit again. The 1500 pixels have no equal neighbours at 32 bits and need over 6000
    // bytes, so 1000 is reached partway.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = WriteTargaFile(image, Text(target), true);
    // The limit is restored before the signal handler, and both before any check, so that neither
    // the default signal action nor the small limit can affect what the test writes afterwards.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadWholeFile(target), "old contents");
    EXPECT_FALSE(fs::exists(folder / "frame.tga.tmp"));
    EXPECT_FALSE(WriteTargaFile(image, "", false));
}

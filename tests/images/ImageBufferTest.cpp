// The image record: pixel fetch per channel count, packed rows, gamma correction, allocation
// limits and bit planes.
#include "images/ImageBuffer.h"
#include "foundation/MemoryPool.h"
#include "images/BitPlanes.h"
#include "images/ImageRegion.h"
#include "images/PackedRow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Checks the image record on small images filled by hand, without any file. An image keeps one row
// per line and channel, reached by Row(y, c), and GetPixel joins the channels into one value with
// red in the low byte and alpha in the high one. Allocate has to succeed before rows or a palette
// are filled, and gamma is set before ApplyGamma reads it. The packing tests go through Pack,
// which makes room for the worst case, one header per 128 literal bytes, and then cuts the vector
// to the length PackRow returned.
std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> packed(bytes.size() + (bytes.size() + 127) / 128);
    packed.resize(PackRow(bytes.data(), packed.data(), bytes.size()));
    return packed;
}

} // namespace

TEST(ImageBufferTest, GetPixelPerChannelCount) {
    struct Case {
        int channels;
        std::vector<std::uint8_t> samples;
        std::uint32_t expected;
    };
    // Two channels are one 16-bit value, low byte first: blue in bits 0 to 4, green in 5 to 9, red
    // in 10 to 14. Alpha is 0xFF unless there is a fourth channel to give it.
    const Case cases[] = {
        {1, {0x80}, 0xFF808080},       // grey without a palette
        {2, {0xFF, 0x7F}, 0xFFFFFFFF}, // 0x7FFF
        {2, {0x1F, 0x00}, 0xFFFF0000}, // 0x001F: blue only
        {2, {0x00, 0x7C}, 0xFF0000FF}, // 0x7C00: red only
        {2, {0x10, 0x42}, 0xFF838383}, // 16 of 31 each: 16 x 255 / 31 = 131
        {3, {1, 2, 3}, 0xFF030201},    {4, {1, 2, 3, 4}, 0x04030201},
    };
    for (const Case& c : cases) {
        ImageBuffer image;
        ASSERT_TRUE(image.Allocate(1, 1, c.channels, nullptr));
        for (int i = 0; i < c.channels; ++i)
            image.Row(0, i)[0] = c.samples[i];
        EXPECT_EQ(image.GetPixel(0, 0), c.expected) << c.channels << " channels";
    }
}

TEST(ImageBufferTest, PaletteGivesTheEntryOfTheIndex) {
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(2, 1, 1, nullptr));
    ASSERT_TRUE(image.AllocatePalette());
    // Entries are three bytes, red first, so the last one starts at 765. Its green is not written,
    // nor is entry 17, and both are expected as zero.
    image.palette[3 * 255 + 0] = 9;
    image.palette[3 * 255 + 2] = 7;
    image.Row(0, 0)[0] = 255;
    image.Row(0, 0)[1] = 17;
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF070009u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF000000u);
}

TEST(ImageBufferTest, PackRowCases) {
    const std::uint8_t a = 'A', b = 'B';
    // A run of n bytes has the header 1 - n as a signed byte, so two give -1 or 0xFF; n literals
    // have the header n - 1.
    EXPECT_EQ(Pack({a, a, b}), (std::vector<std::uint8_t>{0xFF, a, 0x00, b}));
    // A run holds at most 128 bytes, header -127 or 0x81, which leaves a run of 2.
    std::vector<std::uint8_t> equal(130, a);
    EXPECT_EQ(Pack(equal), (std::vector<std::uint8_t>{0x81, a, 0xFF, a}));
    // A run of 3 inside a literal stretch ends the literal; a pair does not.
    EXPECT_EQ(Pack({1, 2, 3, 3, 3, 4}), (std::vector<std::uint8_t>{0x01, 1, 2, 0xFE, 3, 0x00, 4}));
    // Kept in the literal the pair makes 5 bytes; split into literal, run and literal it would
    // make 6.
    EXPECT_EQ(Pack({1, 2, 2, 3}), (std::vector<std::uint8_t>{0x03, 1, 2, 2, 3}));
    // Neighbours differ by 7, or by 8 from 255 to 256, so there is no run. The 300 bytes go out as
    // literals of 128, 128 and 44, with headers at 0, 129 and 258.
    std::vector<std::uint8_t> distinct(300);
    for (int i = 0; i < 300; ++i)
        distinct[i] = std::uint8_t(i * 7 + i / 256);
    std::vector<std::uint8_t> packed = Pack(distinct);
    ASSERT_EQ(packed.size(), 300u + 3);
    EXPECT_EQ(packed[0], 127);
    EXPECT_EQ(packed[129], 127);
    EXPECT_EQ(packed[258], 43);
}

// Random rows of few distinct values (long runs, pairs, literals) come back whole through
// UnpackRow and through GetPackedSample at every position.
TEST(ImageBufferTest, PackedRowsDecodeToTheSameBytes) {
    // The seed alone decides a row, so a seed named in a failure brings the same row back.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        std::vector<std::uint8_t> row(1 + random() % 700);
        int values = 1 + int(random() % 4);
        // Two times in three a byte repeats the one before it. Otherwise it is drawn from at most
        // four values, and with one value the whole row is zero.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = (i > 0 && random() % 3) ? row[i - 1] : std::uint8_t(random() % values);
        std::vector<std::uint8_t> packed = Pack(row);
        ASSERT_LE(packed.size(), row.size() + (row.size() + 127) / 128) << "seed " << seed;

        std::vector<std::uint8_t> unpacked(row.size());
        const std::uint8_t* source = packed.data();
        std::uint8_t* destination = unpacked.data();
        // UnpackRow returns true on an error and moves both pointers on, which is why they are
        // variables here and why the source can be compared with the packed end below.
        ASSERT_FALSE(UnpackRow(source, destination, std::ptrdiff_t(packed.size()),
                               std::ptrdiff_t(row.size())))
            << "seed " << seed;
        EXPECT_EQ(unpacked, row) << "seed " << seed;
        EXPECT_EQ(source, packed.data() + packed.size());
        for (std::size_t x = 0; x < row.size(); ++x)
            ASSERT_EQ(GetPackedSample(packed.data(), int(x)), row[x]) << "seed " << seed;
    }
}

TEST(ImageBufferTest, UnpackRowStopsAtEitherEnd) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> source;
        int destinationBytes;
        bool error;
    };
    // 0x05 announces six literals, 0x81 a run of 128 and 0xFD a run of four. 0x80 is a header
    // without data, so the pair after it fills both bytes.
    const Case cases[] = {
        {"literal longer than the source", {0x05, 1, 2}, 6, true},
        {"literal longer than the destination", {0x05, 1, 2, 3, 4, 5, 6}, 3, true},
        {"run longer than the destination", {0x81, 9}, 4, true},
        {"run without its byte", {0xFD}, 4, true},
        {"source ends before the destination is full", {0x81, 9}, 10, true},
        {"-128 is skipped", {0x80, 0xFF, 9}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Longer than the largest destination size in the cases, so the bytes behind that size
        // show any write past it.
        std::vector<std::uint8_t> out(16, 0xEE);
        const std::uint8_t* source = c.source.data();
        std::uint8_t* destination = out.data();
        EXPECT_EQ(
            UnpackRow(source, destination, std::ptrdiff_t(c.source.size()), c.destinationBytes),
            c.error);
        EXPECT_LE(destination - out.data(), c.destinationBytes);
        EXPECT_LE(source - c.source.data(), std::ptrdiff_t(c.source.size()));
        for (std::size_t i = c.destinationBytes; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xEE) << "written past the end at " << i;
    }
}

TEST(ImageBufferTest, PackRowsKeepsThePixels) {
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(200, 3, 4, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int c = 0; c < 4; ++c)
            for (int x = 0; x < 200; ++x)
                image.Row(y, c)[x] = std::uint8_t(y == 1 ? 7 : (x / (c + 1)) * (y + 3));
    std::vector<std::uint32_t> before;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 200; ++x)
            before.push_back(image.GetPixel(x, y));
    ASSERT_TRUE(image.PackRows());
    // The flag tells readers of the rows that they hold packets, so it is set before GetPixel is
    // called again.
    image.flags |= kImagePacked;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(image.GetPixel(x, y), before[std::size_t(y) * 200 + x]) << x << ", " << y;
}

TEST(ImageBufferTest, GammaOutOfRangeBecomesOne) {
    // The first three are outside the accepted range; 1 is inside it and changes nothing either.
    for (float gamma : {0.0f, -2.0f, 12.0f, 1.0f}) {
        ImageBuffer image;
        ASSERT_TRUE(image.Allocate(1, 1, 3, nullptr));
        std::memset(image.Row(0, 0), 64, 1);
        image.gamma = gamma;
        image.ApplyGamma(true);
        EXPECT_EQ(image.gamma, 1.0f);
        EXPECT_EQ(image.Row(0, 0)[0], 64);
    }
}

// Colours and palette colours are corrected; indices and alpha are not; the background only
// when asked.
TEST(ImageBufferTest, GammaCorrectsColoursOnly) {
    ImageBuffer rgba;
    ASSERT_TRUE(rgba.Allocate(1, 1, 4, nullptr));
    for (int c = 0; c < 4; ++c)
        rgba.Row(0, c)[0] = 64;
    rgba.gamma = 2.0f;
    rgba.backgroundColor = 0x00404040;
    rgba.ApplyGamma(false);
    // With gamma 2 a sample of 64 becomes sqrt(64 / 255) x 255 = 127.7, rounded to 128 or 0x80.
    // Alpha keeps its 0x40.
    EXPECT_EQ(rgba.GetPixel(0, 0), 0x40808080u);
    EXPECT_EQ(rgba.backgroundColor, 0x00404040u);

    ImageBuffer mapped;
    ASSERT_TRUE(mapped.Allocate(1, 1, 1, nullptr));
    ASSERT_TRUE(mapped.AllocatePalette());
    // Index and palette colour are both 64, so correcting the wrong one would show.
    mapped.Row(0, 0)[0] = 64;
    mapped.palette[3 * 64] = 64;
    mapped.gamma = 2.0f;
    mapped.backgroundColor = 0x00000040;
    mapped.ApplyGamma(true);
    EXPECT_EQ(mapped.Row(0, 0)[0], 64);
    EXPECT_EQ(mapped.palette[3 * 64], 128);
    EXPECT_EQ(mapped.backgroundColor, 0x00000080u);

    // Without a palette the single channel is the colour itself and is corrected.
    ImageBuffer grey;
    ASSERT_TRUE(grey.Allocate(1, 1, 1, nullptr));
    grey.Row(0, 0)[0] = 64;
    grey.gamma = 2.0f;
    grey.ApplyGamma(false);
    EXPECT_EQ(grey.Row(0, 0)[0], 128);

    // Five-bit fields: 8 of 31 becomes trunc(sqrt(8 / 31) x 31 + 0.5) = 16; bit 15 stays.
    ImageBuffer sixteen;
    ASSERT_TRUE(sixteen.Allocate(1, 1, 2, nullptr));
    // Red 8, green 31, blue 0 and bit 15. The ends of the range, 0 and 31, map to themselves, so
    // only red moves.
    unsigned p = 0x8000 | 8 << 10 | 31 << 5 | 0;
    sixteen.Row(0, 0)[0] = std::uint8_t(p);
    sixteen.Row(0, 1)[0] = std::uint8_t(p >> 8);
    sixteen.gamma = 2.0f;
    sixteen.ApplyGamma(false);
    unsigned q = sixteen.Row(0, 1)[0] << 8 | sixteen.Row(0, 0)[0];
    EXPECT_EQ(q, 0x8000u | 16 << 10 | 31 << 5 | 0);
}

TEST(ImageBufferTest, AllocateRefusesSizesItCannotHold) {
    // Zero, a negative size, a side over 32767 and a fifth channel are each refused. In the last
    // call each value is allowed alone, but the samples come to nearly 4 GiB.
    ImageBuffer image;
    EXPECT_FALSE(image.Allocate(0, 5, 3, nullptr));
    EXPECT_FALSE(image.Allocate(5, -1, 3, nullptr));
    EXPECT_FALSE(image.Allocate(32768, 1, 3, nullptr));
    EXPECT_FALSE(image.Allocate(5, 5, 5, nullptr));
    EXPECT_FALSE(image.Allocate(32767, 32767, 4, nullptr));
    EXPECT_EQ(image.rows, nullptr);
    ASSERT_TRUE(image.Allocate(3, 2, 4, nullptr));
    EXPECT_TRUE(IsImageComplete(&image));
    // Three by two pixels in four channels have 8 rows, so entry 5 exists. It is set to null after
    // the release so that nothing frees it twice.
    ImageFree(image.rows[5]);
    image.rows[5] = nullptr;
    EXPECT_FALSE(IsImageComplete(&image));
}

TEST(ImageBufferTest, SettingsAndRegionsAreCopied) {
    ImageBuffer source;
    source.flags |= kImagePremultiplied;
    source.backgroundColor = 0x123456;
    source.referenceValues[1] = 4.0f;
    source.regions = new ImageRegion;
    std::strcpy(source.regions->name, "first");
    source.regions->tag = 9;
    source.regions->values[3] = 77;
    source.regions->next = new ImageRegion;

    ImageBuffer copy;
    // The source has no pixels of its own: only settings and regions are taken from it, while size
    // and channels come from the arguments.
    ASSERT_TRUE(copy.Allocate(2, 2, 3, &source));
    EXPECT_TRUE(copy.flags & kImagePremultiplied);
    EXPECT_FALSE(copy.flags & kImagePacked);
    EXPECT_EQ(copy.backgroundColor, 0x123456u);
    EXPECT_EQ(copy.referenceValues[1], 4.0f);
    ASSERT_EQ(CountRegions(copy.regions), 2);
    // The copy has a list of its own, so changing or freeing one image's regions does not touch
    // the other's.
    EXPECT_NE(copy.regions, source.regions);
    EXPECT_STREQ(copy.regions->name, "first");
    EXPECT_EQ(copy.regions->values[3], 77u);
    // The tag is the one field checked here that is not carried over; the source has 9.
    EXPECT_EQ(copy.regions->tag, 0);
}

TEST(ImageBufferTest, BitPlanes) {
    BitPlanes planes;
    ASSERT_TRUE(planes.Allocate(17, 2, 3));
    // 17 pixels need 3 bytes, rounded up to whole 16-bit words.
    EXPECT_EQ(planes.rowBytes, 4);
    // Pixel (9, 1): byte 4 + 1, bit 6. Value 0b101: planes 0 and 2.
    planes.planes[0][5] = 0x40;
    planes.planes[2][5] = 0x40;
    EXPECT_EQ(planes.GetPixel(9, 1), 5u);
    EXPECT_EQ(planes.GetPixel(8, 1), 0u);
    EXPECT_FALSE(planes.Allocate(17, 2, 33));
    // A refused Allocate also gives up the planes held before, so the old 17 by 2 image is gone.
    EXPECT_EQ(planes.depth, 0);
    EXPECT_FALSE(planes.Allocate(0, 2, 3));
}

// The PICT reader on hand-made pictures: opcode data lengths, resolution, direct and indexed
// pixmaps, rows held to the picture and to their row bytes, colour tables and the pictures it
// refuses.
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/Pict.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The 512-byte header, the frame and the version 2 opcodes with an extended header opcode.
Bytes PictStart(int width, int height, int dotsPerInch = 72) {
    Bytes bytes;
    bytes.Fill(512).B16(0).B16(0).B16(0).B16(height).B16(width);
    bytes.B16(0x0011).B16(0x02FF).B16(0x0C00).B16(0xFFFE).B16(0);
    bytes.B32(std::uint32_t(dotsPerInch) << 16).B32(std::uint32_t(dotsPerInch) << 16);
    bytes.B16(0).B16(0).B16(height).B16(width).B32(0);
    return bytes;
}

// Opcodes start at even positions.
Bytes& Opcode(Bytes& bytes, int op) {
    if (bytes.Size() % 2)
        bytes.U8(0);
    return bytes.B16(op);
}

std::string End(Bytes bytes) {
    return Opcode(bytes, 0xFF).Str();
}

struct PixMapFields {
    int rowBytes;
    int top, left, bottom, right;
    int packType;
    int pixelSize;
    int componentCount;
};

Bytes& PixMap(Bytes& bytes, const PixMapFields& f) {
    bytes.B16(0x8000 | f.rowBytes).B16(f.top).B16(f.left).B16(f.bottom).B16(f.right);
    bytes.B16(0).B16(f.packType).B32(0).B32(72 << 16).B32(72 << 16);
    bytes.B16(f.pixelSize == 8 ? 0 : 16).B16(f.pixelSize).B16(f.componentCount).B16(8);
    return bytes.B32(0).B32(0).B32(0);
}

// A colour table whose entry i is (i, 255 - i, 7) for i below 256 and (1, 1, 1) beyond.
Bytes& ColorTable(Bytes& bytes, int entries) {
    bytes.B32(0).B16(0).B16(entries - 1);
    for (int i = 0; i < entries; ++i) {
        int red = i < 256 ? i : 1, green = i < 256 ? 255 - i : 1, blue = i < 256 ? 7 : 1;
        bytes.B16(i).B16(red * 0x101).B16(green * 0x101).B16(blue * 0x101);
    }
    return bytes;
}

Bytes& Rect(Bytes& bytes, int top, int left, int bottom, int right) {
    return bytes.B16(top).B16(left).B16(bottom).B16(right);
}

// A direct-colour pixmap opcode up to its first line.
Bytes& DirectPixMap(Bytes& bytes, const PixMapFields& f) {
    Opcode(bytes, 0x9A).B32(0xFF);
    PixMap(bytes, f);
    Rect(bytes, f.top, f.left, f.bottom, f.right);
    return Rect(bytes, f.top, f.left, f.bottom, f.right).B16(0);
}

// An unpacked indexed pixmap opcode up to its first line.
Bytes& IndexedPixMap(Bytes& bytes, const PixMapFields& f, int tableEntries) {
    Opcode(bytes, 0x90);
    ColorTable(PixMap(bytes, f), tableEntries);
    Rect(bytes, f.top, f.left, f.bottom, f.right);
    return Rect(bytes, f.top, f.left, f.bottom, f.right).B16(0);
}

int ReadPict(const std::string& bytes, ImageBuffer& image, unsigned flags = kLoadUnpacked) {
    return ReadFromMemory(ReadPictFile, bytes, image, flags);
}

} // namespace

TEST(PictReaderTest, OpcodesConsumeExactlyTheirData) {
    Bytes bytes = PictStart(2, 1);
    Opcode(bytes, 0x8050);
    Opcode(bytes, 0x8123).B32(5).Raw("\xFF\xFF\xFF\xFF\xFF");
    Opcode(bytes, 0x0300).Raw("\x00\xFF\x00\xFF\x00\xFF");
    Opcode(bytes, 0x00A1).B16(100).B16(3).Raw("\x00\xFF\x00");
    Opcode(bytes, 0x0028).B32(0).U8(3).Raw("abc");
    Opcode(bytes, 0x0070).B16(18).Fill(16, 0xFF);
    Opcode(bytes, 0x0001).B16(10).Fill(8, 0xFF);
    Opcode(bytes, 0x0012).B16(2).Fill(14, 0xFF);
    Opcode(bytes, 0x00B7);
    Opcode(bytes, 0x00D0).B32(2).Raw("\xFF\xFF");
    Opcode(bytes, 0x001B).B16(0x1234).B16(0x5678).B16(0x9ABC);
    ImageBuffer image;
    ASSERT_EQ(ReadPict(End(bytes), image, kLoadMetadata), kImageLoadOk);
    EXPECT_EQ(image.backgroundColor, 0x009A5612u);
    EXPECT_EQ(image.rows, nullptr); // no pixmap
}

TEST(PictReaderTest, ResolutionScalesTheFrame) {
    fs::path path = TestDataPath("images/pict/magick_direct_144dpi.pict");
    ReferenceImage reference = ReadPam(fs::path(path).replace_extension(".pam"));
    ImageBuffer image;
    ASSERT_EQ(ReadThroughLoader(path, image, kLoadUnpacked), kImageLoadOk);
    ASSERT_EQ(image.width, 2 * reference.width);
    ASSERT_EQ(image.height, 2 * reference.height);
    // The pixmap fills the top left; what it does not cover holds zeros: transparent black.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            bool covered = x < reference.width && y < reference.height;
            EXPECT_EQ(image.GetPixel(x, y), covered ? reference.At(x, y) : 0u) << x << ", " << y;
        }
}

TEST(PictReaderTest, DirectPlanesWithAndWithoutAlpha) {
    // Width 3, one packed line of 12 bytes: alpha 1 2 3, red 4 5 6, green 7 8 9, blue 10 11 12.
    Bytes four = PictStart(3, 1);
    DirectPixMap(four, {12, 0, 0, 1, 3, 4, 32, 4}).U8(13).U8(11);
    for (int v = 1; v <= 12; ++v)
        four.U8(v);
    ImageBuffer image;
    ASSERT_EQ(ReadPict(End(four), image), kImageLoadOk);
    EXPECT_EQ(image.channels, 4);
    EXPECT_EQ(image.GetPixel(0, 0), 0x010A0704u);
    EXPECT_EQ(image.GetPixel(2, 0), 0x030C0906u);

    // Three components: red, green and blue planes, fully opaque.
    Bytes three = PictStart(3, 1);
    DirectPixMap(three, {12, 0, 0, 1, 3, 4, 32, 3}).U8(10).U8(8);
    for (int v = 1; v <= 9; ++v)
        three.U8(v);
    ImageBuffer opaque;
    ASSERT_EQ(ReadPict(End(three), opaque), kImageLoadOk);
    EXPECT_EQ(opaque.GetPixel(0, 0), 0xFF070401u);
}

TEST(PictReaderTest, SixteenBitPixelsUnpackByWords) {
    // Width 4: one word run of four 0x7C00 pixels (pure red).
    Bytes bytes = PictStart(4, 1);
    DirectPixMap(bytes, {8, 0, 0, 1, 4, 3, 16, 3}).U8(3).U8(0xFD).U8(0x7C).U8(0x00);
    ImageBuffer image;
    ASSERT_EQ(ReadPict(End(bytes), image), kImageLoadOk);
    EXPECT_EQ(image.channels, 2);
    EXPECT_EQ(image.Row(0, 1)[3], 0x7C);
    EXPECT_EQ(image.Row(0, 0)[3], 0x00);
    EXPECT_EQ(image.GetPixel(3, 0), 0xFF0000FFu);
}

// A picture of one colour packs a 16-bit line into three bytes per 128 pixels; the check that
// the file can fill its frame must not refuse it.
TEST(PictReaderTest, OneColourSixteenBitPictureReads) {
    const int width = 1000, height = 100;
    Bytes bytes = PictStart(width, height);
    DirectPixMap(bytes, {2 * width, 0, 0, height, width, 0, 16, 3});
    for (int line = 0; line < height; ++line) {
        bytes.B16(3 * 8); // seven word runs of 128 and one of 104
        for (int run = 0; run < 8; ++run)
            bytes.U8(run < 7 ? 0x81 : 1 - 104).U8(0x7C).U8(0x00);
    }
    ImageBuffer image;
    ASSERT_EQ(ReadPict(End(bytes), image), kImageLoadOk);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(image.GetPixel(width - 1, height - 1), 0xFF0000FFu);
}

TEST(PictReaderTest, RowsKeepToThePictureAndTheirRowBytes) {
    // A picture of 9 x 3 and an indexed pixmap of lines -1 to 2 with 16 bytes per row and a
    // colour table of 300 entries: line -1 is dropped, rows 0 and 1 take the first 9 bytes of
    // their lines, row 2 stays index 0, and entries past 255 leave the palette alone.
    Bytes bytes = PictStart(9, 3);
    IndexedPixMap(bytes, {16, -1, 0, 2, 16, 0, 8, 1}, 300);
    for (int line = -1; line < 2; ++line)
        for (int x = 0; x < 16; ++x)
            bytes.U8((line + 1) * 16 + x);
    ImageBuffer image;
    ASSERT_EQ(ReadPict(End(bytes), image, 0), kImageLoadOk);
    ASSERT_TRUE(IsImageComplete(&image));
    auto entry = [](int i) { return 0xFF070000u | std::uint32_t(255 - i) << 8 | i; };
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(image.GetPixel(x, 0), entry(16 + x));
        EXPECT_EQ(image.GetPixel(x, 1), entry(32 + x));
        EXPECT_EQ(image.GetPixel(x, 2), entry(0));
    }
}

TEST(PictReaderTest, PixmapsInBandsFillOneImage) {
    Bytes bytes = PictStart(2, 2);
    IndexedPixMap(bytes, {2, 0, 0, 1, 2, 0, 8, 4}, 4).U8(1).U8(2);
    IndexedPixMap(bytes, {2, 1, 0, 2, 2, 0, 8, 4}, 4).U8(3).U8(0);
    ImageBuffer image;
    ASSERT_EQ(ReadPict(End(bytes), image, 0), kImageLoadOk);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF07FD02u);
    EXPECT_EQ(image.GetPixel(0, 1), 0xFF07FC03u);
}

TEST(PictReaderTest, RefusedPictures) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    Bytes bitMap = PictStart(8, 1);
    Opcode(bitMap, 0x98).B16(1).B16(0).B16(0).B16(1).B16(8).Fill(18).U8(1).U8(0xFF);
    Bytes tooManyLines = PictStart(8, 1);
    IndexedPixMap(tooManyLines, {8, 0, 0, 20000, 8, 0, 8, 1}, 1).Fill(8);
    Bytes longSkip = PictStart(8, 1);
    Opcode(longSkip, 0x8100).B32(0xFFFFFFFF);
    Bytes unpackedDirect32 = PictStart(2, 1);
    DirectPixMap(unpackedDirect32, {8, 0, 0, 1, 2, 1, 32, 3}).Fill(8);
    Bytes bigFrame = PictStart(30000, 30000);
    IndexedPixMap(bigFrame, {2, 0, 0, 1, 2, 0, 8, 1}, 1).U8(1).U8(2);
    const Case cases[] = {
        {"521 bytes", std::string(521, '\0')},
        {"a frame far larger than the file can fill", End(bigFrame)},
        {"an empty frame", End(PictStart(0, 5))},
        {"a frame wider than 32767 at 288 dpi", End(PictStart(10000, 5, 288))},
        {"a one-bit BitMap", End(bitMap)},
        {"more lines than the file holds", End(tooManyLines)},
        {"a length past the end of the file", End(longSkip)},
        {"unpacked 32-bit pixels", End(unpackedDirect32)},
        {"no end opcode", PictStart(8, 1).Str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectReadFails(ReadPictFile, c.bytes, kLoadMetadata, kImageLoadBadFile);
    }
}

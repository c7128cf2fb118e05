// The PCX reader on hand-made files: plane offsets, runs, the palette marker, size-only reads
// and the headers it refuses.
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/Pcx.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// A 128-byte header of a width x height image; the 16-colour palette has entry i = (i, 2i, 3i).
std::string PcxHeader(int width, int height, int bitsPerPixel, int planes, int bytesPerLine) {
    Bytes header;
    header.U8(10).U8(5).U8(1).U8(bitsPerPixel).U16(0).U16(0).U16(width - 1).U16(height - 1);
    header.U16(72).U16(72);
    for (int i = 0; i < 16; ++i)
        header.U8(i).U8(2 * i).U8(3 * i);
    header.U8(0).U8(planes).U16(bytesPerLine).U16(1);
    header.Fill(128 - header.Size());
    return header.Str();
}

int ReadPcx(const std::string& bytes, ImageBuffer& image, unsigned flags = kLoadUnpacked) {
    return ReadFromMemory(ReadPcxFile, bytes, image, flags);
}

} // namespace

TEST(PcxReaderTest, TrueColourPlanesStartAtBytesPerLine) {
    // Width 3 with 4 bytes per plane line: the fourth byte of each plane is padding. The red
    // plane is a run 0xC3 0x05 (three bytes 5) and an empty run 0xC0; the others are literal.
    std::string bytes =
        PcxHeader(3, 1, 8, 3, 4) + "\xC3\x05\xC0\x77\x63" + "\x01\x02\x03\x64" + "\xC3\x09\x65";
    ImageBuffer image;
    ASSERT_EQ(ReadPcx(bytes, image), kImageLoadOk);
    EXPECT_EQ(image.channels, 3);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF090105u);
    EXPECT_EQ(image.GetPixel(2, 0), 0xFF090305u);
}

TEST(PcxReaderTest, RunsStopAtTheEndOfTheirPlane) {
    // Two one-bit planes of 2 bytes: a run of 63 fills only plane 0, and plane 1 has its own
    // bytes. Pixel 0 is index 1, pixel 8 index 3.
    std::string bytes = PcxHeader(9, 1, 1, 2, 2) + "\xFF\x80"s + "\x00\x80"s;
    ImageBuffer image;
    ASSERT_EQ(ReadPcx(bytes, image), kImageLoadOk);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF030201u);
    EXPECT_EQ(image.GetPixel(8, 0), 0xFF090603u);
}

TEST(PcxReaderTest, PaletteMarkerCountsOnlyAfterTheHeader) {
    // One 8-bit plane. With the marker 769 bytes before the end the palette is the file's; a
    // file too short to hold header and palette, or without the marker, reads one-bit planes
    // with the header's 16 colours.
    std::string pixels = "\x80\x01"; // indices 0x80 and 1, or bits 1 0 0 0 ... of one plane
    std::string palette(768, '\0');
    palette[3 * 0x80] = '\x7F';
    std::string withMarker = PcxHeader(2, 1, 8, 1, 2) + pixels + '\x0C' + palette;
    std::string noMarker = PcxHeader(2, 1, 8, 1, 2) + pixels + '\x0B' + palette;
    std::string tooShort = PcxHeader(2, 1, 8, 1, 2) + pixels;
    std::string markerInHeader = PcxHeader(2, 1, 8, 1, 2);
    markerInHeader[100] = '\x0C';
    markerInHeader += pixels + std::string(769 - 28 - 2, '\0');

    ImageBuffer image;
    ASSERT_EQ(ReadPcx(withMarker, image), kImageLoadOk);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF00007Fu);
    for (const std::string& bytes : {noMarker, tooShort, markerInHeader}) {
        ImageBuffer planar;
        ASSERT_EQ(ReadPcx(bytes, planar), kImageLoadOk);
        EXPECT_EQ(planar.GetPixel(0, 0), 0xFF030201u); // header entry 1
        EXPECT_EQ(planar.GetPixel(1, 0), 0xFF000000u); // header entry 0
    }
}

TEST(PcxReaderTest, FourPlanesMakeSixteenColourIndices) {
    // Pixel 0 has bits in planes 0 and 3 (index 9), pixel 1 in plane 1 (index 2).
    std::string bytes =
        PcxHeader(2, 1, 1, 4, 2) + "\x80\x00"s + "\x40\x00"s + "\x00\x00"s + "\x80\x00"s;
    ImageBuffer image;
    ASSERT_EQ(ReadPcx(bytes, image), kImageLoadOk);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF1B1209u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF060402u);
}

TEST(PcxReaderTest, SizeOnlyAndMetadata) {
    ImageBuffer image;
    image.backgroundColor = 0x123456;
    ASSERT_EQ(ReadPcx(PcxHeader(300, 20, 8, 3, 300), image, kLoadSizeOnly | kLoadMetadata),
              kImageLoadOk);
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 20);
    EXPECT_EQ(image.rows, nullptr);
    EXPECT_EQ(image.backgroundColor, 0x00FFFFFFu);
}

TEST(PcxReaderTest, HostileHeadersFailBeforeAllocating) {
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    const Case cases[] = {
        {"manufacturer other than 10", "\x0B" + PcxHeader(2, 1, 8, 3, 2).substr(1) + "\1\2\3\4\5\6",
         kImageLoadNoMemory},
        {"bytes per line below the width", PcxHeader(9, 1, 8, 3, 8) + std::string(27, '\1'),
         kImageLoadNoMemory},
        {"plane bytes below the width's bits", PcxHeader(17, 1, 1, 1, 2) + std::string(3, '\1'),
         kImageLoadNoMemory},
        {"five planes", PcxHeader(8, 1, 1, 5, 2) + std::string(10, '\1'), kImageLoadNoMemory},
        {"no planes", PcxHeader(8, 1, 1, 0, 2) + std::string(10, '\1'), kImageLoadNoMemory},
        {"width beyond 32767", PcxHeader(40000, 1, 8, 3, 40000), kImageLoadNoMemory},
        {"lines the file cannot hold", PcxHeader(30000, 1000, 8, 3, 30000) + "\xFF\x01",
         kImageLoadBadFile},
        {"pixel data cut short", PcxHeader(4, 2, 8, 3, 4) + std::string(13, '\1'),
         kImageLoadBadFile},
        {"run cut short", PcxHeader(4, 1, 8, 3, 4) + std::string(11, '\1') + "\xC2",
         kImageLoadBadFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectReadFails(ReadPcxFile, c.bytes, 0, c.expected);
    }
}

// The ILBM reader on hand-made files: 32 planes, the group structure around the FORM, colour maps,
// the transparent colour and the files it refuses.
#include "images/Ilbm.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds ILBM files as byte strings in memory, gives them to ReadIlbmFile and checks the result
// code and what the ImageBuffer then holds. Everything is made of chunks: a four-letter id, a
// big-endian length, the payload and a pad byte if the payload is odd, which the length leaves
// out, so three bytes of payload take 12 in the file. A group is a chunk whose payload starts with
// a subtype, so groups nest by passing one's text to another. The header goes before the colour
// map and the pixels, as the tests that stop at the header need.
std::string Chunk(const char* id, const std::string& data) {
    Bytes bytes;
    bytes.Raw(std::string(id, 4)).B32(std::uint32_t(data.size())).Raw(data);
    if (data.size() % 2)
        bytes.U8(0);
    return bytes.Str();
}

// The subtype counts in the length, so a group without chunks still has length 4.
std::string Group(const char* id, const char* subtype, const std::string& chunks) {
    return Chunk(id, std::string(subtype, 4) + chunks);
}

// Comes to 20 bytes. The eighth byte pair ends with the fields a test varies: planes, compression
// and the transparent index.
std::string Bmhd(int width, int height, int planes, int compression, int transparent = 0) {
    Bytes bytes;
    bytes.B16(width).B16(height).B16(0).B16(0).U8(planes).U8(0).U8(compression).U8(0);
    bytes.B16(transparent).U8(10).U8(11).B16(width).B16(height);
    return Chunk("BMHD", bytes.Str());
}

// A colour map whose entry i is (i, 2i, 3i) modulo 256.
std::string Cmap(int entries) {
    Bytes bytes;
    // Entry 255 is (255, 254, 253), and entry 256 starts again at (0, 0, 0).
    for (int i = 0; i < entries; ++i)
        bytes.U8(i % 256).U8(2 * i % 256).U8(3 * i % 256);
    return Chunk("CMAP", bytes.Str());
}

// One line of two pixels of 1 plane, raw: indices 1 and 0.
std::string TwoPixelForm(const std::string& colourMap, int transparent = 0) {
    // A plane's line fills whole 16-bit words, so two pixels take two bytes. 0x80 sets the top
    // bit, the leftmost pixel. The length is passed with the text because a plain literal would
    // end at its zero byte.
    return Group("FORM", "ILBM",
                 Bmhd(2, 1, 1, 0, transparent) + colourMap +
                     Chunk("BODY", std::string("\x80\0", 2)));
}

int ReadIlbm(const std::string& bytes, ImageBuffer& image, unsigned flags = kLoadUnpacked) {
    return ReadFromMemory(ReadIlbmFile, bytes, image, flags);
}

} // namespace

TEST(IlbmReaderTest, ThirtyTwoPlanesMakeRedGreenBlueAndAlpha) {
    // Laid out as GetPixel returns them, red in the low byte and alpha in the high one: the first
    // is red 0x44, green 0x33, blue 0x22, alpha 0x11.
    const std::uint32_t values[2] = {0x11223344u, 0x80FF0001u};
    std::string body;
    for (int plane = 0; plane < 32; ++plane) {
        // Plane n holds bit n of both pixels, the left one in bit 7. Plane 0 gives 0x40, as 0x44
        // is even and 0x01 odd; plane 2 gives 0x80.
        int bits = int((values[0] >> plane) & 1) << 7 | int((values[1] >> plane) & 1) << 6;
        body += char(bits);
        body += '\0';
    }
    ImageBuffer image;
    ASSERT_EQ(ReadIlbm(Group("FORM", "ILBM", Bmhd(2, 1, 32, 0) + Chunk("BODY", body)), image, 0),
              kImageLoadOk);
    EXPECT_EQ(image.channels, 4);
    EXPECT_EQ(image.GetPixel(0, 0), values[0]);
    EXPECT_EQ(image.GetPixel(1, 0), values[1]);
}

TEST(IlbmReaderTest, GroupsAroundTheForm) {
    std::string form = TwoPixelForm(Cmap(2));
    ImageBuffer inCat;
    ASSERT_EQ(ReadIlbm(Group("CAT ", "ILBM", Group("LIST", "ILBM", "") + form), inCat),
              kImageLoadOk);
    // Index 1 is entry (1, 2, 3), so the empty LIST ahead of the FORM was stepped over.
    EXPECT_EQ(inCat.GetPixel(0, 0), 0xFF030201u);

    // A LIST at the top and a FORM of another kind read as success without pixels.
    for (const std::string& bytes : {Group("LIST", "ILBM", form), Group("FORM", "8SVX", "")}) {
        ImageBuffer image;
        EXPECT_EQ(ReadIlbm(bytes, image), kImageLoadOk);
        EXPECT_EQ(image.rows, nullptr);
    }
}

TEST(IlbmReaderTest, ColourMapKeepsItsFirst256Entries) {
    ImageBuffer image;
    ASSERT_EQ(ReadIlbm(TwoPixelForm(Cmap(300)), image), kImageLoadOk);
    ASSERT_NE(image.palette, nullptr);
    EXPECT_EQ(image.palette[3 * 255], 255);
    EXPECT_EQ(image.palette[3 * 255 + 1], 2 * 255 % 256);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF030201u);
}

TEST(IlbmReaderTest, TransparentColourIsTheBackgroundWithMetadataOnly) {
    ImageBuffer plain;
    ASSERT_EQ(ReadIlbm(TwoPixelForm(Cmap(4), 2), plain), kImageLoadOk);
    EXPECT_EQ(plain.backgroundColor, 0u);

    ImageBuffer withMetadata;
    ASSERT_EQ(ReadIlbm(TwoPixelForm(Cmap(4), 2), withMetadata, kLoadMetadata), kImageLoadOk);
    // Entry 2 is (2, 4, 6), with red in the low byte.
    EXPECT_EQ(withMetadata.backgroundColor, 0x060402u);

    // An index past the colour map leaves the colour; no colour map at all gives white.
    ImageBuffer outside;
    // A value set beforehand shows that the reader left the field alone.
    outside.backgroundColor = 0x123456;
    ASSERT_EQ(ReadIlbm(TwoPixelForm(Cmap(4), 9), outside, kLoadMetadata), kImageLoadOk);
    EXPECT_EQ(outside.backgroundColor, 0x123456u);
    ImageBuffer noMap;
    ASSERT_EQ(ReadIlbm(TwoPixelForm(""), noMap, kLoadMetadata), kImageLoadOk);
    EXPECT_EQ(noMap.backgroundColor, 0x00FFFFFFu);
}

TEST(IlbmReaderTest, SizeOnlyStopsAtTheHeader) {
    ImageBuffer image;
    // The FORM has no BODY, which a full read refuses, so success means that reading ended at
    // BMHD.
    ASSERT_EQ(ReadIlbm(Group("FORM", "ILBM", Bmhd(320, 200, 24, 1)), image, kLoadSizeOnly),
              kImageLoadOk);
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(image.channels, 3);
    EXPECT_EQ(image.rows, nullptr);
}

TEST(IlbmReaderTest, RefusedFiles) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The right size for a 2 by 1 image of one plane, so it is not the cause where a header is at
    // fault.
    std::string body = Chunk("BODY", std::string("\x80\0", 2));
    // The raw case needs 3 lines of 2 bytes and has 4 bytes. The packed one needs 38 x 8 x 100 =
    // 30400 bytes, while 1000 zeros are 500 literals of one byte each.
    const Case cases[] = {
        {"shorter than a chunk header", "FORM\0\0"},
        {"a top chunk other than a group", Chunk("BMHD", std::string(20, '\0'))},
        {"a PROP inside a FORM", Group("FORM", "ILBM", Group("PROP", "ILBM", "") + body)},
        {"a PROP inside a CAT", Group("CAT ", "ILBM", Group("PROP", "ILBM", ""))},
        {"no BODY", Group("FORM", "ILBM", Bmhd(2, 1, 1, 0))},
        {"width 0", Group("FORM", "ILBM", Bmhd(0, 1, 1, 0) + body)},
        {"16 planes", Group("FORM", "ILBM", Bmhd(2, 1, 16, 0) + body)},
        {"33 planes", Group("FORM", "ILBM", Bmhd(2, 1, 33, 0) + body)},
        {"a short BMHD", Group("FORM", "ILBM", Chunk("BMHD", std::string(10, '\0')) + body)},
        {"a short CAMG", Group("FORM", "ILBM", Bmhd(2, 1, 1, 0) + Chunk("CAMG", "ab") + body)},
        {"a raw BODY shorter than the image",
         Group("FORM", "ILBM", Bmhd(2, 3, 1, 0) + Chunk("BODY", std::string(4, '\0')))},
        {"a packed BODY shorter than the image",
         Group("FORM", "ILBM", Bmhd(300, 100, 8, 1) + Chunk("BODY", std::string(1000, '\0')))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectReadFails(ReadIlbmFile, c.bytes, 0, kImageLoadNoMemory);
    }
}

// The Targa reader against netpbm's and PIL's decodings of the fixtures, the extension area,
// and hostile headers.
#include "foundation/FileAccess.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/Targa.h"

#include "ImageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Every fixture but the extension-area ones decodes to its reference, packed and unpacked.
TEST(TargaReaderTest, FixturesReadAsTheIndependentDecodersDo) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(TestDataPath("images/targa"))) {
        fs::path path = entry.path();
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test. The hand_extension fixtures have tests of their own, because a reference
        // can hold colours as stored while the reader gives them divided back.
        if (path.extension() != ".tga" || path.stem().string().rfind("hand_extension", 0) == 0)
            continue;
        SCOPED_TRACE(path.filename().string());
        ReferenceImage reference = ReadPam(fs::path(path).replace_extension(".pam"));
        ASSERT_GT(reference.width, 0) << "no reference";
        for (unsigned flags : {0u, unsigned(kLoadUnpacked)}) {
            ImageBuffer image;
            // The packed pass sets kImagePacked on the image before the read, so the image's flag
            // and the load flags agree in both passes.
            if (!(flags & kLoadUnpacked))
                image.flags |= kImagePacked;
            ASSERT_EQ(ReadTargaPath(path, image, flags), kImageLoadOk);
            EXPECT_TRUE(IsImageComplete(&image));
            ExpectPixelsOf(image, reference);
        }
        ++checked;
    }
    // A loop over an empty folder would pass without checking anything. The count is a minimum, so
    // new fixtures can be added without touching it.
    EXPECT_GE(checked, 24);
}

TEST(TargaReaderTest, SizeOnlyStopsAfterTheHeader) {
    ImageBuffer image;
    ASSERT_EQ(ReadTargaPath(TestDataPath("images/targa/netpbm_wide_rle.tga"), image, kLoadSizeOnly),
              kImageLoadOk);
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 4);
    EXPECT_EQ(image.channels, 3);
    // The size and channels come from the header alone, and the null rows show that no pixel
    // memory was kept for them.
    EXPECT_EQ(image.rows, nullptr);
}

TEST(TargaReaderTest, FirstColourMapIndexPlacesTheEntries) {
    ImageBuffer image;
    ASSERT_EQ(
        ReadTargaPath(TestDataPath("images/targa/hand_cmap_first16_rle_topdown.tga"), image, 0),
        kImageLoadOk);
    // The checks below index the palette, so a null one has to end the test here.
    ASSERT_NE(image.palette, nullptr);
    // The map starts at index 16, so the 16 x 3 = 48 bytes before it belong to entries the file
    // never sets and have to be zero, not shifted colours.
    for (int i = 0; i < 16 * 3; ++i)
        EXPECT_EQ(image.palette[i], 0) << "byte " << i;
    // Entry 16 is the first colour of the map, red.
    EXPECT_EQ(image.palette[48], 255);
    EXPECT_EQ(image.palette[49], 0);
    EXPECT_EQ(image.palette[50], 0);
}

TEST(TargaReaderTest, ExtensionAreaGivesKeyColourAndGammaWithMetadata) {
    fs::path path = TestDataPath("images/targa/hand_extension_gamma_rle_topdown.tga");
    ReferenceImage reference = ReadPam(fs::path(path).replace_extension(".pam"));

    // Without kLoadMetadata the same file leaves gamma and key colour at 1 and 0, and its pixels
    // equal the reference uncorrected.
    ImageBuffer plain;
    ASSERT_EQ(ReadTargaPath(path, plain, 0), kImageLoadOk);
    EXPECT_EQ(plain.gamma, 1.0f);
    EXPECT_EQ(plain.backgroundColor, 0u);
    ExpectPixelsOf(plain, reference);

    // Key colour bytes 0, 30, 20, 10 (blue, green, red) and gamma 20/10: every colour level v
    // becomes trunc(sqrt(v / 255) x 255 + 0.5), the key colour included.
    ImageBuffer withMetadata;
    ASSERT_EQ(ReadTargaPath(path, withMetadata, kLoadMetadata), kImageLoadOk);
    EXPECT_EQ(withMetadata.gamma, 2.0f);
    // Gamma 2 means the exponent 1/2, hence the square root. Level 10 gives sqrt(10 / 255) x 255 =
    // 50.5, and adding 0.5 and truncating gives 50; 20 becomes 71 and 30 becomes 87.
    auto corrected = [](std::uint32_t v) {
        return std::uint32_t(std::sqrt(v / 255.0) * 255 + 0.5);
    };
    // Red sits in the low byte, so the levels 50, 71 and 87 make 0x00574732. The key colour's own
    // alpha byte, 0, is not carried over.
    EXPECT_EQ(withMetadata.backgroundColor,
              corrected(10) | corrected(20) << 8 | corrected(30) << 16);
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            std::uint32_t p = reference.At(x, y);
            // Each colour byte is corrected on its own and put back in its place; alpha is not
            // corrected but expected to be fully opaque.
            std::uint32_t expected = corrected(p & 0xFF) | corrected((p >> 8) & 0xFF) << 8 |
                                     corrected((p >> 16) & 0xFF) << 16 | 0xFF000000u;
            EXPECT_EQ(withMetadata.GetPixel(x, y), expected) << x << ", " << y;
        }
}

TEST(TargaReaderTest, PremultipliedColoursAreDividedBack) {
    fs::path path = TestDataPath("images/targa/hand_extension_premultiplied_raw_bottomup.tga");
    // This reference holds the colours as the file stores them, still multiplied by alpha, so the
    // test does the division itself.
    ReferenceImage stored = ReadPam(fs::path(path).replace_extension(".pam"));
    ImageBuffer image;
    ASSERT_EQ(ReadTargaPath(path, image, 0), kImageLoadOk);
    // The flag has to be clear once the colours are divided, or code that trusts it would treat
    // them as still multiplied.
    EXPECT_FALSE(image.flags & kImagePremultiplied);
    for (int y = 0; y < stored.height; ++y)
        for (int x = 0; x < stored.width; ++x) {
            std::uint32_t p = stored.At(x, y);
            std::uint32_t alpha = p >> 24;
            std::uint32_t expected = p;
            // Alpha 0 would mean dividing by zero, so such a pixel is expected exactly as stored.
            if (alpha != 0) {
                expected = p & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    // With alpha 128 a stored 64 becomes 64 / (128 / 255) = 127.5, which is
                    // truncated to 127.
                    float divided = ((p >> shift) & 0xFF) / (alpha / 255.0f);
                    // A stored level above its alpha goes past 255: 200 with alpha 100 gives 510.
                    // Without the limit the extra bit would spill into the next channel.
                    expected |= std::uint32_t(divided < 255.0f ? divided : 255.0f) << shift;
                }
            }
            EXPECT_EQ(image.GetPixel(x, y), expected) << x << ", " << y;
        }
}

TEST(TargaReaderTest, BackgroundIsWhiteWithoutExtensionArea) {
    // PIL writes the footer with no extension area (offset 0); netpbm writes no footer.
    for (const char* name :
         {"images/targa/pil_rgb_raw_topdown.tga", "images/targa/netpbm_rgb_raw.tga"}) {
        SCOPED_TRACE(name);
        ImageBuffer image;
        // An unusual starting value shows that the reader leaves gamma alone when there is no
        // extension area, while the background is still set, even in a size-only read.
        image.gamma = 1.5f;
        ASSERT_EQ(ReadTargaPath(TestDataPath(name), image, kLoadMetadata | kLoadSizeOnly),
                  kImageLoadOk);
        EXPECT_EQ(image.backgroundColor, 0x00FFFFFFu);
        EXPECT_EQ(image.gamma, 1.5f);
    }
}

TEST(TargaReaderTest, ContentTests) {
    struct Case {
        const char* name;
        bool isFile;
        bool isHeader;
    };
    const Case cases[] = {
        {"images/targa/pil_rgb_rle_topdown.tga", true, true},     // footer
        {"images/targa/netpbm_rgb_rle.tga", false, true},         // no footer
        {"images/targa/netpbm_cmap15_rle.tga", false, true},      // 8-bit indices
        {"images/targa/hand_rgb16_raw_topdown.tga", false, true}, // 16 bits
        {"images/make_fixtures.py", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int handle = OpenFileHandle(Text(TestDataPath(c.name)), kFileRead);
        ASSERT_GE(handle, 0);
        // Both tests share one open handle, so the header test has to answer correctly wherever
        // the footer test leaves the file position.
        EXPECT_EQ(IsTargaFile(handle), c.isFile);
        EXPECT_EQ(IsTargaHeader(handle), c.isHeader);
        CloseFileHandle(handle);
    }
}

namespace {

// The 26-byte footer: two 32-bit offsets, extension area first, then the 16-character signature, a
// full stop and a zero byte. Offset 0 means the area is absent.
const std::string kFooterNoExtension =
    Bytes().U32(0).U32(0).Raw("TRUEVISION-XFILE").U8('.').U8(0).Str();

// With a valid footer in place, a case fails for its header or data and not for the footer. The
// two "cut short" pixel cases go without it, because its 26 bytes would count as pixels: 40 + 26
// is more than the 48 that 4 x 4 pixels need.
std::string Pad(std::string bytes) {
    return bytes + kFooterNoExtension;
}

} // namespace

// Broken and hostile files fail with the reader's code, allocate nothing they do not hold and
// leave no pixels.
TEST(TargaReaderTest, HostileFilesFailCleanly) {
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    // One whole 24-bit pixel. The 1 x 1 cases of image type 5 and 32 therefore hold all their
    // data, and only the type can make them fail.
    const std::string rgbPixel = "\x01\x02\x03";
    // The expected code tells the stage of the failure: kImageLoadBadFile for a file too short for
    // a footer or an extension offset outside it, kImageLoadNoMemory for faults in the header,
    // colour map or pixels.
    const Case cases[] = {
        {"shorter than the footer", TargaHeaderBytes(2, 1, 1, 24).substr(0, 10), kImageLoadBadFile},
        {"extension area past the end",
         TargaHeaderBytes(2, 1, 1, 24) + rgbPixel +
             Bytes().U32(5000).U32(0).Raw("TRUEVISION-XFILE").U8('.').U8(0).Str(),
         kImageLoadBadFile},
        {"zero width", Pad(TargaHeaderBytes(2, 0, 4, 24)), kImageLoadNoMemory},
        {"zero height", Pad(TargaHeaderBytes(2, 4, 0, 24)), kImageLoadNoMemory},
        {"width beyond 32767", Pad(TargaHeaderBytes(2, 40000, 1, 24)), kImageLoadNoMemory},
        {"more pixel memory than allowed", Pad(TargaHeaderBytes(10, 32767, 32767, 32)),
         kImageLoadNoMemory},
        {"raw pixels the file does not hold", Pad(TargaHeaderBytes(2, 1000, 1000, 24) + rgbPixel),
         kImageLoadNoMemory},
        {"run-length lines the file does not hold",
         Pad(TargaHeaderBytes(10, 20000, 20000, 24) + "\xFF" + rgbPixel), kImageLoadNoMemory},
        {"pixel depth 64", Pad(TargaHeaderBytes(2, 2, 2, 64) + std::string(32, '\0')),
         kImageLoadNoMemory},
        {"pixel depth 0", Pad(TargaHeaderBytes(2, 2, 2, 0) + std::string(4, '\0')),
         kImageLoadNoMemory},
        {"image type 5", Pad(TargaHeaderBytes(5, 1, 1, 24) + rgbPixel), kImageLoadNoMemory},
        {"image type 32", Pad(TargaHeaderBytes(32, 1, 1, 24) + rgbPixel), kImageLoadNoMemory},
        {"image ID longer than the file",
         TargaHeaderBytes(2, 1, 1, 24, 0x20, 0, 0, 0, 0, 255) + std::string(10, '\0'),
         kImageLoadNoMemory},
        {"colour-map entries of 12 bits",
         Pad(TargaHeaderBytes(1, 1, 1, 8, 0x20, 1, 0, 2, 12) + std::string(5, '\0')),
         kImageLoadNoMemory},
        {"colour map of 65535 entries, cut short",
         Pad(TargaHeaderBytes(1, 1, 1, 8, 0x20, 1, 0, 65535, 24) + std::string(30, '\0')),
         kImageLoadNoMemory},
        {"raw pixels cut short", TargaHeaderBytes(2, 4, 4, 24) + std::string(40, '\x07'),
         kImageLoadNoMemory},
        {"run-length packet cut short",
         TargaHeaderBytes(10, 4, 2, 24) + "\x83\x01\x02\x03" + "\x03\x01\x02\x03\x04",
         kImageLoadNoMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectReadFails(ReadTargaFile, c.bytes, 0, c.expected);
    }
}

TEST(TargaReaderTest, RunLengthPacketsStopAtTheLineEnd) {
    // A run of 128 on a line of 3, then a raw packet of the second line: the run is cut at the
    // line's end and the second line keeps its own pixels.
    std::string bytes = TargaHeaderBytes(10, 3, 2, 24) + "\xFF" + std::string("\x10\x20\x30") +
                        "\x02" + "\x01\x02\x03\x04\x05\x06\x07\x08\x09";
    ImageBuffer image;
    // Packet byte 0xFF is a run of 0x7F + 1 = 128 pixels, of which 3 fit. If the other 125 carried
    // over, they would paint the second line too. Byte 0x02 then starts a raw packet of 3 pixels.
    ASSERT_EQ(ReadTargaBytes(Pad(bytes), image, kLoadUnpacked), kImageLoadOk);
    // The file stores blue, green, red and GetPixel keeps red lowest, so the bytes 10 20 30 read
    // in the same order in the hexadecimal value.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(image.GetPixel(x, 0), 0xFF102030u);
    EXPECT_EQ(image.GetPixel(0, 1), 0xFF010203u);
    EXPECT_EQ(image.GetPixel(2, 1), 0xFF070809u);
}

TEST(TargaReaderTest, IndicesBeyondTheColourMapReadBlack) {
    // A map of two entries, and one that starts beyond 255: pixels index unset entries.
    std::string twoEntries =
        TargaHeaderBytes(1, 2, 1, 8, 0x20, 1, 0, 2, 24) + "\x01\x02\x03\x04\x05\x06" + "\x01\xC8";
    std::string offTheEnd =
        TargaHeaderBytes(1, 1, 1, 8, 0x20, 1, 300, 1, 24) + "\x01\x02\x03" + "\xFF";
    ImageBuffer image;
    ASSERT_EQ(ReadTargaBytes(Pad(twoEntries), image, 0), kImageLoadOk);
    // Index 1 is the second entry, bytes 4 5 6. Index 0xC8 = 200 lies past the two entries and
    // reads as opaque black.
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF040506u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF000000u);
    ImageBuffer beyond;
    // The only entry is number 300, out of reach of an 8-bit index, so even the highest index,
    // 255, finds black.
    ASSERT_EQ(ReadTargaBytes(Pad(offTheEnd), beyond, 0), kImageLoadOk);
    EXPECT_EQ(beyond.GetPixel(0, 0), 0xFF000000u);
}

// Pictures out of and into display buffers: 24-bit bitmaps checked against an independent BMP
// decoder, images of separate channels, and the renderer's resolved picture.
#include "TestDisplayDriver.h"
#include "TestSupport.h"
#include "display/D3DGABuffer.h"
#include "images/DibBlock.h"
#include "images/ImageBuffer.h"
#include "render/FrameBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Red, green and blue of the test picture at (x, y).
std::uint32_t Pattern(int x, int y) {
    // For the 60 x 50 buffer the largest values are 59 * 4 = 236 and 49 * 5 = 245, so red and
    // green each fit their byte without spilling into the next.
    return std::uint32_t(x * 4) << 16 | std::uint32_t(y * 5) << 8 | std::uint32_t((x + y) & 0xFF);
}

// The pixels are opaque while Pattern leaves the top byte 0, so comparisons with Pattern must
// leave the alpha out.
std::unique_ptr<D3DGABuffer> PatternBuffer(D3DGADriver& driver) {
    auto buffer = std::make_unique<D3DGABuffer>(driver);
    EXPECT_EQ(buffer->Create(60, 50, false, true), 1);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            buffer->Picture().Row(y)[x] = 0xFF000000 | Pattern(x, y);
    return buffer;
}

// Rounds the three bytes per pixel up to a multiple of 4. A width of 37 needs 111 bytes and gets
// 112, while 32 needs 96 and gets no padding.
std::size_t Stride(int width) {
    return (std::size_t(width) * 3 + 3) & ~std::size_t{3};
}

// A block of any width, rows padded to 4 bytes, every byte 0xEE.
std::vector<std::uint8_t> MakeBlock(int width, int height) {
    // The header is copied over the first bytes afterwards. The 0xEE left in the rows shows later
    // which bytes were not written.
    std::vector<std::uint8_t> bytes(sizeof(DibHeader) + Stride(width) * height, 0xEE);
    DibHeader header;
    header.width = width;
    header.height = height;
    header.imageSize = static_cast<std::uint32_t>(Stride(width) * height);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// The block behind a BMP file header, as a file.
std::filesystem::path WriteBmp(const ScratchFolder& folder,
                               const std::vector<std::uint8_t>& block) {
    const std::uint32_t size = static_cast<std::uint32_t>(14 + block.size());
    // The pixels start after the 14 bytes of file header and the 40 bytes of the block's own
    // header.
    const std::uint32_t offset = 54;
    std::string file = "BM";
    // The format wants its numbers low byte first. Copying them straight from memory gives that on
    // a little-endian machine.
    file.append(reinterpret_cast<const char*>(&size), 4);
    file.append(4, '\0');
    file.append(reinterpret_cast<const char*>(&offset), 4);
    file.append(reinterpret_cast<const char*>(block.data()), block.size());
    const std::filesystem::path path = folder / "picture.bmp";
    WriteWholeFile(path, file);
    return path;
}

// Width, height and the 0xRRGGBB pixels of a BMP file as Debian's Pillow reads it.
std::vector<std::uint32_t> DecodeWithPil(const std::filesystem::path& path, int& width,
                                         int& height) {
    // Sends the size as one line of text and then three raw bytes per pixel, top row first.
    static const char* kScript = "import sys\n"
                                 "from PIL import Image\n"
                                 "image = Image.open(sys.argv[1]).convert('RGB')\n"
                                 "sys.stdout.buffer.write(b'%d %d\\n' % image.size)\n"
                                 "sys.stdout.buffer.write(image.tobytes())\n";
    bool ok = false;
    const std::string output = RunProgram({"/usr/bin/python3", "-c", kScript, path.string()}, ok);
    // The first newline ends the size line. Later bytes of the same value are pixel data, so the
    // search must not start from the end.
    const std::size_t newline = output.find('\n');
    width = height = 0;
    // A failed run answers size 0 x 0 and no pixels, which the caller's size checks turn into a
    // failure.
    if (!ok || newline == std::string::npos)
        return {};
    std::istringstream(output.substr(0, newline)) >> width >> height;
    const std::string raster = output.substr(newline + 1);
    std::vector<std::uint32_t> pixels;
    // Each char goes through an unsigned byte first. Where char is signed, 0xFF would otherwise
    // widen to all ones and spoil the other channels.
    for (std::size_t i = 0; i + 2 < raster.size(); i += 3)
        pixels.push_back(std::uint32_t(std::uint8_t(raster[i])) << 16 |
                         std::uint32_t(std::uint8_t(raster[i + 1])) << 8 |
                         std::uint8_t(raster[i + 2]));
    return pixels;
}

TEST(DisplayBitmaps, ReadToDIBDecodesAlikeInAnIndependentReader) {
    InstalledDisplayDriver display;
    auto buffer = PatternBuffer(display.Driver());
    // A width of 32 has rows without padding, and 37 has one spare byte per row.
    for (int width : {32, 37}) {
        const int height = 20;
        std::vector<std::uint8_t> block = MakeBlock(width, height);
        ASSERT_EQ(buffer->ReadToDIB(reinterpret_cast<DibBlock*>(block.data())), 1);
        // The top picture row is stored last; padding stays as it was.
        const std::uint8_t* lastRow = block.data() + 40 + Stride(width) * (height - 1);
        // The rows hold blue, green, red, so the first byte of a pixel is its blue.
        EXPECT_EQ(lastRow[0], Pattern(0, 0) & 0xFF);
        if (Stride(width) > std::size_t(width) * 3) {
            EXPECT_EQ(lastRow[width * 3], 0xEE);
        }
        ScratchFolder folder;
        int decodedWidth, decodedHeight;
        const std::vector<std::uint32_t> pixels =
            DecodeWithPil(WriteBmp(folder, block), decodedWidth, decodedHeight);
        ASSERT_EQ(decodedWidth, width);
        ASSERT_EQ(decodedHeight, height);
        ASSERT_EQ(pixels.size(), std::size_t(width) * height);
        int mismatches = 0;
        // Every pixel is compared, but only the first four mismatches are reported, so a shifted
        // picture does not flood the log.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[y * width + x] != Pattern(x, y) && ++mismatches < 5)
                    ADD_FAILURE() << width << " wide: pixel " << x << "," << y;
    }
}

TEST(DisplayBitmaps, ReadToDIBCopiesOnlyPixelsBothSidesHave) {
    InstalledDisplayDriver display;
    auto buffer = PatternBuffer(display.Driver());
    // The block is larger than the 60 x 50 buffer both ways, so the pixels beyond the buffer keep
    // the zeros they had from AllocDib24.
    DibBlock* wide = AllocDib24(80, 70);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(buffer->ReadToDIB(wide), 1);
    // Column 59 of row 49 is the last pixel both sides have, and + 2 picks its red byte. Column 60
    // and row 50 are the first ones outside.
    EXPECT_EQ(wide->TopDownRow(49)[59 * 3 + 2], Pattern(59, 49) >> 16);
    EXPECT_EQ(wide->TopDownRow(49)[60 * 3], 0);
    EXPECT_EQ(wide->TopDownRow(50)[0], 0);
    FreeDib(wide);
    EXPECT_EQ(buffer->ReadToDIB(nullptr), 0);
}

TEST(DisplayBitmaps, ReadToChannelsAgrees) {
    InstalledDisplayDriver display;
    auto buffer = PatternBuffer(display.Driver());
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(37, 20, 4, nullptr));
    // With four channels the last is filled with 255 for every pixel. A picture with a single
    // channel is refused below.
    ASSERT_EQ(buffer->ReadToChannels(&image), 1);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 37; ++x) {
            const std::uint32_t expected = Pattern(x, y);
            ASSERT_EQ(image.Row(y, 0)[x], expected >> 16) << x << "," << y;
            ASSERT_EQ(image.Row(y, 1)[x], (expected >> 8) & 0xFF);
            ASSERT_EQ(image.Row(y, 2)[x], expected & 0xFF);
            ASSERT_EQ(image.Row(y, 3)[x], 255);
        }
    }
    ImageBuffer gray;
    ASSERT_TRUE(gray.Allocate(10, 10, 1, nullptr));
    EXPECT_EQ(buffer->ReadToChannels(&gray), 0);
}

TEST(DisplayBitmaps, DrawDIBThenReadToDIBRoundTrips) {
    InstalledDisplayDriver display;
    D3DGABuffer buffer(display.Driver());
    ASSERT_EQ(buffer.Create(60, 50, false, true), 1);
    buffer.Picture().Fill(buffer.Picture().Bounds(), 0xFF123456);
    FrameBuffer frame;
    // Both ends are included, so 0 to 36 by 0 to 19 is a frame of 37 x 20.
    ASSERT_TRUE(frame.SetRegion(0, 0, 36, 19, false));
    ASSERT_TRUE(frame.AllocImage());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 37; ++x)
            frame.PutImagePixel(x, y,
                                {std::uint8_t(x * 4), std::uint8_t(y * 5), std::uint8_t(x + y), 0});
    ASSERT_EQ(buffer.DrawDIB(&frame), 1);
    // The drawn pixel has a top byte of 0, unlike the 0xFF of the fill, so it equals Pattern
    // without a mask.
    EXPECT_EQ(buffer.Picture().Row(19)[36], Pattern(36, 19));
    // Only the frame's own pixels: its bitmap's padding columns and the rest stay.
    EXPECT_EQ(buffer.Picture().Row(0)[37], 0xFF123456u);
    EXPECT_EQ(buffer.Picture().Row(20)[0], 0xFF123456u);

    std::vector<std::uint8_t> block = MakeBlock(37, 20);
    ASSERT_EQ(buffer.ReadToDIB(reinterpret_cast<DibBlock*>(block.data())), 1);
    const DibBlock* image = frame.Image();
    // The two blocks may pad their rows differently, so each row is found with its own row length
    // and only the 37 * 3 = 111 bytes of picture are compared.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(std::memcmp(block.data() + 40 + Stride(37) * y,
                              image->Pixels() + image->RowBytes() * y, 37 * 3),
                  0)
            << y;
    FrameBuffer empty;
    // A frame for which no image was allocated has nothing to draw, and the call answers 0.
    EXPECT_EQ(buffer.DrawDIB(&empty), 0);
}

} // namespace

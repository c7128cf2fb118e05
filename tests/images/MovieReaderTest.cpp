// Movies read back by the program's own reader: the writer's full-frame, lossless and lossy
// movies against their source pictures, positions reached out of order, a movie cut in its last
// frame, and files that are no movie or declare more than they hold.
#include "TestSupport.h"

#include "foundation/ProfileHelpers.h"
#include "images/AviSettings.h"
#include "images/AviWriter.h"
#include "images/FourCC.h"
#include "images/MovieReader.h"
#include "images/YuvPixels.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using ReaderFrame = std::unique_ptr<DibBlock, void (*)(DibBlock*)>;

// Red on the top half, blue on the bottom half, a green column at x = 1, lightened by `shade`:
// a flipped or shifted reading shows, and so does a frame read in place of another.
ReaderFrame ReaderMarkedFrame(int width, int height, int shade = 0) {
    // FreeDib is the deleter, so the block is released when the returned pointer goes. The loops
    // run to the block's own Width, which can exceed the width asked for, so that padding columns
    // hold known pixels too.
    ReaderFrame frame(AllocDib24(width, height), FreeDib);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame->TopDownRow(y);
        for (int x = 0; x < frame->Width(); ++x) {
            std::uint8_t* bgr = row + 3 * x;
            // Bytes are blue, green, red. Shade 4 makes the unmarked channels 80; shades up to 12
            // stay within a byte, while 13 would give 260 and wrap round to 4.
            bgr[0] = std::uint8_t(y >= height / 2 ? 255 : 20 * shade);
            bgr[1] = std::uint8_t(x == 1 ? 255 : 20 * shade);
            bgr[2] = std::uint8_t(y < height / 2 ? 255 : 20 * shade);
        }
    }
    return frame;
}

// The frame as the reader gives it: top-down words 0xffRRGGBB.
std::vector<std::uint32_t> ReaderPixelsOf(const DibBlock& frame) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < frame.Height(); ++y) {
        // The cast is there to call TopDownRow on a const frame; the row is only read.
        const std::uint8_t* row = const_cast<DibBlock&>(frame).TopDownRow(y);
        for (int x = 0; x < frame.Width(); ++x)
            pixels.push_back(0xFF000000u | row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x]);
    }
    return pixels;
}

// The largest difference of a channel; the alpha byte must be 255 throughout.
int ReaderWorstDifference(const std::vector<std::uint32_t>& read,
                          const std::vector<std::uint32_t>& expected) {
    // A size mismatch is reported but does not stop the function, so the loop is bounded by the
    // shorter of the two.
    EXPECT_EQ(read.size(), expected.size());
    int worst = 0;
    for (std::size_t i = 0; i < std::min(read.size(), expected.size()); ++i) {
        EXPECT_EQ(read[i] >> 24, 0xFFu) << i;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(
                worst, std::abs(int(read[i] >> shift & 0xFF) - int(expected[i] >> shift & 0xFF)));
    }
    return worst;
}

// Gives the tests a scratch folder and known movie settings. AviSettings is state shared by the
// whole program: Write changes its handler and one test its key frame interval, so the fixture
// sets it up before each test and puts fixed values back afterwards.
class MovieReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        // The profile is emptied before LoadAviSettings runs, so that nothing an earlier test left
        // there can reach the settings.
        DefaultMemoryProfile().Clear();
        LoadAviSettings();
    }
    void TearDown() override { AviSettings() = {kHandlerFullFrames, 15, 7500, 0, 0}; }
    // Writes `frames` into `name` at 25 frames a second with the compressor `handler`.
    std::string Write(const char* name, std::uint32_t handler,
                      const std::vector<const DibBlock*>& frames) {
        // The handler is passed through the shared settings, not as an argument, and stays set
        // after the call.
        AviSettings().handler = handler;
        const std::string path = (scratch_ / name).string();
        // Frames are numbered from 1: with three frames the first argument runs 1, 2, 3 while the
        // third stays 3, so the last call is the one where the two are equal.
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(WriteMovieFrame(float(i + 1), 1, float(frames.size()), 1, 25,
                                      String(path.c_str()), *frames[i]),
                      1);
        return path;
    }
    ScratchFolder scratch_;
};

TEST_F(MovieReaderTest, MoviesDecodeToTheirSourcePictures) {
    // Eight by two pixels of three bytes make 48 bytes, so the first picture holds the values 0 to
    // 47 and the second 48 to 95. No byte value occurs twice, which shows any byte read from the
    // wrong place.
    ReaderFrame goldenFirst(AllocDib24(8, 2), FreeDib), goldenSecond(AllocDib24(8, 2), FreeDib);
    for (int i = 0; i < 48; ++i) {
        goldenFirst->Pixels()[i] = std::uint8_t(i);
        goldenSecond->Pixels()[i] = std::uint8_t(48 + i);
    }
    ReaderFrame five = ReaderMarkedFrame(5, 6), sixteen = ReaderMarkedFrame(16, 16);
    // The frames are borrowed pointers, owned by the variables above, which outlive the table. A
    // tolerance of 0 demands exact pixels from full frames and FFV1; MJPEG is lossy, and a channel
    // may be off by up to 64.
    struct Case {
        const char* name;
        std::string path;
        std::vector<const DibBlock*> frames;
        int width, tolerance;
    } cases[] = {
        {"golden",
         TestDataPath("images/avi/two_frames.avi").string(),
         {goldenFirst.get(), goldenSecond.get()},
         8,
         0},
        // Five pixels are padded to eight.
        {"five wide",
         Write("Five.avi", kHandlerFullFrames, {five.get(), five.get(), five.get()}),
         {five.get(), five.get(), five.get()},
         8,
         0},
        {"FFV1",
         Write("Ffv1.avi", FourCC("FFV1"), {sixteen.get(), sixteen.get()}),
         {sixteen.get(), sixteen.get()},
         16,
         0},
        {"MJPEG",
         Write("Mjpeg.avi", FourCC("MJPG"), {sixteen.get(), sixteen.get()}),
         {sixteen.get(), sixteen.get()},
         16,
         64},
    };
    for (const Case& c : cases) {
        MovieReader reader;
        ASSERT_TRUE(reader.Open(c.path)) << c.name;
        EXPECT_EQ(reader.Width(), c.width) << c.name;
        EXPECT_EQ(reader.Height(), c.frames[0]->Height()) << c.name;
        EXPECT_EQ(reader.FrameCount(), int(c.frames.size())) << c.name;
        EXPECT_EQ(reader.Rate(), 25) << c.name;
        EXPECT_EQ(reader.Scale(), 1) << c.name;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            ASSERT_EQ(reader.ReadFrame(int(i)), MovieFrameResult::Frame) << c.name << " " << i;
            EXPECT_LE(ReaderWorstDifference(reader.Pixels(), ReaderPixelsOf(*c.frames[i])),
                      c.tolerance)
                << c.name << " " << i;
        }
        // Positions count from 0, so the frame count itself is the first position past the end,
        // and it has to answer End rather than Error.
        EXPECT_EQ(reader.ReadFrame(int(c.frames.size())), MovieFrameResult::End) << c.name;
    }
}

// The fuzzing seeds were written by ffmpeg, one per codec that the writer offers: each reads as
// ffmpeg decodes it, within what the two conversions of subsampled colour differ by.
TEST_F(MovieReaderTest, MoviesOfAnotherWriterReadAsFfmpegDecodesThem) {
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("images/avi/seeds")))
        if (entry.path().extension() == ".avi")
            seeds.push_back(entry.path());
    // The exact count keeps the test honest: with an empty folder the loops below would have
    // nothing to check and the test would pass.
    ASSERT_EQ(seeds.size(), 10u);
    // One run of ffmpeg decodes them all, each into a file of its own.
    std::vector<std::string> arguments = {"ffmpeg", "-v", "error"};
    // Inputs are numbered in the order given, so -map i below picks seeds[i], and the output path
    // that follows it takes that seed's name.
    for (const std::filesystem::path& seed : seeds)
        arguments.insert(arguments.end(), {"-i", seed.string()});
    for (std::size_t i = 0; i < seeds.size(); ++i)
        arguments.insert(arguments.end(),
                         {"-map", std::to_string(i), "-f", "rawvideo", "-pix_fmt", "bgra",
                          (scratch_ / (seeds[i].stem().string() + ".raw")).string()});
    bool ok = false;
    RunProgram(arguments, ok);
    ASSERT_TRUE(ok);
    for (const std::filesystem::path& seed : seeds) {
        const std::string name = seed.filename().string();
        const std::string decoded = ReadWholeFile(scratch_ / (seed.stem().string() + ".raw"));
        MovieReader reader;
        ASSERT_TRUE(reader.Open(seed.string())) << name;
        ASSERT_EQ(reader.Width(), 16) << name;
        ASSERT_EQ(reader.Height(), 16) << name;
        EXPECT_EQ(reader.FrameCount(), 3) << name;
        // The rate is compared as a quotient because a writer may store five frames a second as
        // any pair with that ratio.
        EXPECT_EQ(reader.Rate() / reader.Scale(), 5) << name;
        // Three pictures of 16 by 16 pixels at four bytes make 3072 bytes. Checking this first
        // keeps the copies below in range; frame 1 starts at byte 1024.
        ASSERT_EQ(decoded.size(), 3u * 16 * 16 * 4) << name;
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_EQ(reader.ReadFrame(frame), MovieFrameResult::Frame) << name << " " << frame;
            // Bytes in the order blue, green, red, alpha form the words 0xAARRGGBB on a
            // little-endian machine, the layout the reader gives.
            std::vector<std::uint32_t> theirs(16 * 16);
            std::memcpy(theirs.data(), decoded.data() + frame * theirs.size() * 4,
                        theirs.size() * 4);
            // The differences are averaged over the picture's 768 colour samples, so a few strong
            // errors at colour edges are allowed. The division drops the fraction: a total of 5375
            // still gives 6, and 5376 gives 7 and fails.
            long total = 0;
            for (std::size_t i = 0; i < theirs.size(); ++i)
                for (int shift = 0; shift < 24; shift += 8)
                    total += std::abs(int(reader.Pixels()[i] >> shift & 0xFF) -
                                      int(theirs[i] >> shift & 0xFF));
            EXPECT_LE(total / (16 * 16 * 3), 6) << name << " " << frame;
        }
        EXPECT_EQ(reader.ReadFrame(3), MovieFrameResult::End) << name;
    }
}

// Writes twelve pictures that differ in shade, then reads them in a mixed order and identifies
// each result by the source picture it is closest to. Comparing against all twelve shows which
// frame was delivered in place of the right one, which a plain tolerance would not.
TEST_F(MovieReaderTest, PositionsAreReachedInAnyOrderThroughTheKeyFrameBefore) {
    std::vector<ReaderFrame> frames;
    std::vector<const DibBlock*> blocks;
    for (int shade = 0; shade < 12; ++shade) {
        frames.push_back(ReaderMarkedFrame(32, 16, shade));
        blocks.push_back(frames.back().get());
    }
    // An interval shorter than the movie puts key frames inside it as well as at the start, so a
    // jump has to find the right one to decode from.
    AviSettings().keyFrameEvery = 5;
    for (std::uint32_t handler : {kHandlerFullFrames, FourCC("FMP4")}) {
        const std::string path = Write("Shades.avi", handler, blocks);
        MovieReader reader;
        ASSERT_TRUE(reader.Open(path)) << handler;
        EXPECT_EQ(reader.FrameCount(), 12);
        // The order mixes jumps ahead (2 to 11), jumps back (7 to 2) and single steps (3 to 4, 9
        // to 10), all on one open reader, so state left by one read is there for the next.
        for (int index : {7, 2, 11, 3, 4, 0, 9, 10}) {
            ASSERT_EQ(reader.ReadFrame(index), MovieFrameResult::Frame) << handler << " " << index;
            EXPECT_EQ(reader.CurrentFrame(), index);
            // The lossy codec blurs the marks, but the picture is nearest to its own shade.
            int nearest = -1;
            double nearestDifference = 1e9;
            // Only the blue byte is compared. The bottom half is 255 in every shade, so the top
            // half decides: neighbouring shades differ there by 20 a pixel, or 5120 over its 256
            // pixels.
            for (int shade = 0; shade < 12; ++shade) {
                const std::vector<std::uint32_t> expected = ReaderPixelsOf(*blocks[shade]);
                double difference = 0;
                for (std::size_t i = 0; i < expected.size(); ++i)
                    difference +=
                        std::abs(int(reader.Pixels()[i] & 0xFF) - int(expected[i] & 0xFF));
                if (difference < nearestDifference) {
                    nearestDifference = difference;
                    nearest = shade;
                }
            }
            EXPECT_EQ(nearest, index) << handler;
        }
    }
}

TEST_F(MovieReaderTest, AMovieCutInItsLastFrameGivesItsWholeFramesThenTheEnd) {
    std::vector<ReaderFrame> frames;
    for (int shade = 0; shade < 3; ++shade)
        frames.push_back(ReaderMarkedFrame(8, 4, shade));
    const std::string path =
        Write("Cut.avi", kHandlerFullFrames, {frames[0].get(), frames[1].get(), frames[2].get()});
    // The index (16 bytes an entry) goes, and half of the last frame's 96 bytes.
    std::string bytes = ReadWholeFile(path);
    // The index is an 8-byte chunk header and three entries, 56 bytes in all. A frame of 8 by 4
    // pixels is 96 bytes, so taking 48 more leaves the last one half there.
    bytes.resize(bytes.size() - 8 - 3 * 16 - 48);
    WriteWholeFile(path, bytes);
    // The first pass reads from the start; the second asks for frame 1 at once, so the reader has
    // to reach it without having read frame 0.
    for (bool inOrder : {true, false}) {
        MovieReader reader;
        ASSERT_TRUE(
            reader.OpenMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        if (inOrder) {
            ASSERT_EQ(reader.ReadFrame(0), MovieFrameResult::Frame);
        }
        ASSERT_EQ(reader.ReadFrame(1), MovieFrameResult::Frame) << inOrder;
        EXPECT_EQ(reader.Pixels(), ReaderPixelsOf(*frames[1]));
        EXPECT_EQ(reader.ReadFrame(2), MovieFrameResult::End) << inOrder;
        // By now the cut frame has been asked for and found incomplete, and the count is down to
        // the two whole frames. Going back to frame 0 must still work after that End.
        EXPECT_EQ(reader.FrameCount(), 2);
        ASSERT_EQ(reader.ReadFrame(0), MovieFrameResult::Frame) << inOrder;
        EXPECT_EQ(reader.Pixels(), ReaderPixelsOf(*frames[0]));
    }
    MovieReader fromFile;
    ASSERT_TRUE(fromFile.Open(path));
    // Here the cut frame is the first one requested, and from a file instead of memory.
    EXPECT_EQ(fromFile.ReadFrame(2), MovieFrameResult::End);
    // Cut before its first frame, a movie has nothing to show.
    MovieReader headerOnly;
    // The first 240 bytes are enough for opening to succeed, so the lack of frames shows only at
    // the first read.
    ASSERT_TRUE(headerOnly.OpenMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), 240));
    EXPECT_EQ(headerOnly.ReadFrame(0), MovieFrameResult::End);
}

TEST_F(MovieReaderTest, AFrameThatCannotBeDecodedKeepsTheLastGoodOne) {
    ReaderFrame first = ReaderMarkedFrame(16, 16, 0), other = ReaderMarkedFrame(16, 16, 4);
    std::string bytes =
        ReadWholeFile(Write("Blank.avi", FourCC("MJPG"), {first.get(), other.get(), other.get()}));
    // Position 1 is the middle frame, which leaves a good frame on either side of the damaged one.
    ASSERT_TRUE(BlankMovieFrame(bytes, 1));
    MovieReader reader;
    ASSERT_TRUE(
        reader.OpenMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(reader.ReadFrame(0), MovieFrameResult::Frame);
    // This has to be a copy: a reference to the reader's own pixels would follow a change made by
    // the failed read, and the comparison below could not notice it.
    const std::vector<std::uint32_t> good = reader.Pixels();
    EXPECT_EQ(reader.ReadFrame(1), MovieFrameResult::Error);
    // A failed read leaves both position and pixels at frame 0, so the two keep describing the
    // same picture.
    EXPECT_EQ(reader.CurrentFrame(), 0);
    EXPECT_EQ(reader.Pixels(), good);
    ASSERT_EQ(reader.ReadFrame(2), MovieFrameResult::Frame);
    // Shade 4 puts 80 where the first picture has 0, which is more than the 64 allowed, so a
    // leftover first picture would not pass for this one.
    EXPECT_LE(ReaderWorstDifference(reader.Pixels(), ReaderPixelsOf(*other)), 64);
}

TEST_F(MovieReaderTest, WhatIsNoMovieOrDeclaresMoreThanItHoldsIsRefused) {
    const std::string golden = ReadWholeFile(TestDataPath("images/avi/two_frames.avi"));
    // Returns a copy of the golden movie with four bytes replaced, low byte first: 30000 is
    // written as 30 75 00 00. The offsets fit this one file's layout and have to be worked out
    // again if it changes.
    auto patched = [&golden](std::size_t offset, std::uint32_t value) {
        std::string bytes = golden;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char(value >> 8 * i);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a text", "This is no movie at all, only words."},
        {"a Targa header", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x02\0\x18\x20", 18)},
        // The bitmap header's width and height, then the stream's length in frames.
        {"huge frames", patched(176, 30000)},
        {"frames larger than the file", patched(180, 64)},
        {"more frames than chunks", patched(140, 0x7FFFFFFF)},
    };
    for (const Case& c : cases) {
        MovieReader reader;
        EXPECT_FALSE(reader.OpenMemory(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                       c.bytes.size()))
            << c.name;
        // After a refused open the reader must still answer calls, with End and not with a frame
        // or an error.
        EXPECT_EQ(reader.ReadFrame(0), MovieFrameResult::End) << c.name;
    }
    MovieReader reader;
    EXPECT_FALSE(reader.Open((scratch_ / "missing.avi").string()));
    // A folder is a path that exists but holds no movie. The same reader is used for all three
    // paths, so one failed open must not disturb the next.
    EXPECT_FALSE(reader.Open(scratch_.Path().string()));
    WriteWholeFile(scratch_ / "Text.avi", "RIFF but not really");
    EXPECT_FALSE(reader.Open((scratch_ / "Text.avi").string()));
}

// Every layout and range against BT.601 worked out in floating point: a width past one block of
// the vectorised code and odd sizes, so that the last partial block and the last colour sample
// of a row and of the picture are read; levels from end to end, so that clamping shows.
TEST(YuvPixelsTest, PicturesOfEveryLayoutAndRangeMatchBt601) {
    constexpr int width = 37, height = 5;
    std::vector<std::uint8_t> luma(width * height), cb(width * height), cr(width * height);
    for (int i = 0; i < width * height; ++i) {
        // The odd multipliers make the bytes wrap round without repeating within the 185 samples,
        // so each plane covers low and high levels in a mixed order.
        luma[i] = std::uint8_t(i * 37 + 11);
        cb[i] = std::uint8_t(i * 91 + 3);
        cr[i] = std::uint8_t(i * 53 + 200);
    }
    // The vertical shift is either 0 or equal to the horizontal one, which gives full colour,
    // colour halved across, and colour halved both ways.
    for (int shift : {0, 1})
        for (int shiftY : {0, shift})
            for (bool fullRange : {true, false}) {
                // The width is rounded up so that an odd last column has a colour sample: 37
                // pixels need 19, and pixel 36 reads sample 18. The planes are allocated at full
                // size, so the smaller layouts use just their beginning.
                const int colourWidth = (width + shift) >> shift;
                const YuvPlanes planes = {luma.data(), cb.data(), cr.data(), width,    colourWidth,
                                          colourWidth, shift,     shiftY,    fullRange};
                std::vector<std::uint32_t> pixels(width * height);
                YuvToPixels(planes, width, height, pixels.data());
                int worst = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const int colour = (y >> shiftY) * colourWidth + (x >> shift);
                        // Video range spreads colour over 224 levels and brightness over 219
                        // starting at 16, so both are stretched to 255 before the matrix is
                        // applied; full range needs no stretching.
                        const double u = (cb[colour] - 128) * (fullRange ? 1 : 255 / 224.0);
                        const double v = (cr[colour] - 128) * (fullRange ? 1 : 255 / 224.0);
                        const double l = fullRange ? luma[y * width + x]
                                                   : (luma[y * width + x] - 16) * 255 / 219.0;
                        // The order is blue, green, red, so that index 0 matches the lowest byte
                        // of the pixel word.
                        const double expected[] = {l + 1.772 * u, l - 0.344136 * u - 0.714136 * v,
                                                   l + 1.402 * v};
                        const std::uint32_t pixel = pixels[y * width + x];
                        ASSERT_EQ(pixel >> 24, 0xFFu) << x << "," << y;
                        for (int channel = 0; channel < 3; ++channel)
                            worst = std::max(worst,
                                             int(std::abs(double(pixel >> (8 * channel) & 0xFF) -
                                                          std::clamp(std::round(expected[channel]),
                                                                     0.0, 255.0))));
                    }
                // The expected value is rounded and clamped to a byte first, so a difference of 1
                // leaves room just for the rounding of integer arithmetic.
                EXPECT_LE(worst, 1) << shift << " " << shiftY << " " << fullRange;
            }
    // Video range ends at 16 and 235.
    const std::uint8_t levels[] = {16, 235}, grey[] = {128, 128};
    // Both colour planes are 128, which is neutral, so brightness alone decides: 16 gives 0, and
    // 235 gives 219 * 255 / 219 = 255. These two must be exact, without the tolerance of 1 used
    // above.
    const YuvPlanes video = {levels, grey, grey, 2, 2, 2, 0, 0, false};
    std::uint32_t ends[2];
    YuvToPixels(video, 2, 1, ends);
    EXPECT_EQ(ends[0], 0xFF000000u);
    EXPECT_EQ(ends[1], 0xFFFFFFFFu);
}

} // namespace

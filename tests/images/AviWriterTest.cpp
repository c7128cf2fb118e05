// Movies of rendered frames: the compressor settings and their choice, the frame range and the
// writer's life, full-frame files byte for byte and walked chunk by chunk, movies checked by
// ffprobe and decoded by ffmpeg, compressed movies, failures that leave no file or a playable
// one, and playing a movie.
#include "ImageTestSupport.h"
#include "IndependentReaders.h"
#include "TestSupport.h"

#include "foundation/ProfileHelpers.h"
#include "images/AviSettings.h"
#include "images/AviWriter.h"
#include "images/MovieFile.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>

namespace {

using Frame = std::unique_ptr<DibBlock, void (*)(DibBlock*)>;

// AllocDib24 rounds the width up to a multiple of 4, so `frame->Width()` can be larger than
// `width`: 5 gives 8. The returned pointer owns the block and releases it through FreeDib. The
// helpers below use it without a null check, so pass sizes that AllocDib24 accepts.
Frame MakeFrame(int width, int height) {
    return Frame(AllocDib24(width, height), FreeDib);
}

// Red on the top half, blue on the bottom half, a green column at x = 1: a flipped or shifted
// movie shows.
Frame MarkedFrame(int width, int height) {
    Frame frame = MakeFrame(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame->TopDownRow(y);
        // Runs to the rounded width, not `width`, so the padding columns are painted too. Tests
        // that compare a padded movie with AsDecoded therefore compare marked pixels there, not
        // black.
        for (int x = 0; x < frame->Width(); ++x) {
            std::uint8_t* bgr = row + 3 * x;
            // Bytes are stored blue, green, red. With height 6, rows 0 to 2 are red and rows 3 to
            // 5 blue; with height 1, `height / 2` is 0 and the single row is blue.
            bgr[0] = y >= height / 2 ? 255 : 0;
            bgr[1] = x == 1 ? 255 : 0;
            bgr[2] = y < height / 2 ? 255 : 0;
        }
    }
    return frame;
}

// Flat 16-pixel blocks, each of its own colour, so that lossy encoders keep them closely and a
// flipped or shifted movie still shows; `shade` tells frames apart.
Frame BlockFrame(int width, int height, int shade) {
    Frame frame = MakeFrame(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame->TopDownRow(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* bgr = row + 3 * x;
            // Shade 0 gives blue 90 and shade 1 gives 130; from shade 5 on the sum passes 255 and
            // wraps. Green cycles through 40, 100, 160 and red through 40, 90, 140, 190, so a 64
            // by 48 frame has twelve different blocks before the pattern repeats.
            bgr[0] = std::uint8_t(90 + 40 * shade);
            bgr[1] = std::uint8_t(40 + 60 * (y / 16 % 3));
            bgr[2] = std::uint8_t(40 + 50 * (x / 16 % 4));
        }
    }
    return frame;
}

// Unpacks the code from its lowest byte up: 541215044 is 0x20424944, which gives "DIB " with its
// trailing space.
std::string HandlerText(std::uint32_t handler) {
    std::string text;
    for (int shift = 0; shift < 32; shift += 8)
        text += char(handler >> shift & 0xFF);
    return text;
}

// The bytes in stored order, bottom row first and padding included, which is how a full-frame
// chunk holds them. Use AsDecoded to compare with ffmpeg's output instead.
std::string FrameBytes(const DibBlock& frame) {
    return std::string(reinterpret_cast<const char*>(frame.Pixels()), frame.header.imageSize);
}

class Movies : public ::testing::Test {
protected:
    // The settings outlive a test, so the profile is emptied before they are loaded; in the other
    // order, values saved by an earlier test would come back.
    void SetUp() override {
        host_ = &FreshHost();
        DefaultMemoryProfile().Clear();
        LoadAviSettings();
    }
    // A test that stops at a failed ASSERT can leave the writer open or the size limit lowered,
    // and both would carry over into the next test. This runs before `scratch_` is destroyed, so
    // the movie is closed while its folder is still there.
    void TearDown() override {
        CloseAviWriter();
        SetMovieSizeLimit(0x7FFFFFFF);
    }
    String Path(const char* name) { return String((scratch_ / name).string().c_str()); }
    // Writes `frames` as the range 1..n step 1.
    int WriteAll(const String& path, const std::vector<const DibBlock*>& frames, int fps = 25) {
        // Stops at the first frame that returns 0 and passes that result on. The last frame equals
        // the end of the range, which closes the writer, so a caller can read the file at once. An
        // empty list returns 1 and writes nothing.
        int result = 1;
        for (std::size_t i = 0; i < frames.size() && result; ++i)
            result =
                WriteMovieFrame(float(i + 1), 1, float(frames.size()), 1, fps, path, *frames[i]);
        return result;
    }
    // ffprobe's frame count, width and height of the video stream.
    std::string Probe(const String& path) {
        bool ok = false;
        // `-count_frames` makes ffprobe read the stream and count, so the number does not rest on
        // what the header claims. The result reads width, height, frames, as in "8,6,3", whatever
        // order the entries are asked for in.
        std::string out = RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                      "v:0", "-show_entries", "stream=nb_read_frames,width,height",
                                      "-of", "csv=p=0", path.CStr()},
                                     ok);
        EXPECT_TRUE(ok);
        return out.substr(0, out.find_first_of("\r\n"));
    }
    // ffmpeg's decoding of every frame, as top-down RGB rows.
    std::string Decode(const String& path) {
        bool ok = false;
        // Raw rgb24 has no headers or row padding, so the output is width * height * 3 bytes a
        // frame with the frames back to back. Callers check that size before they index into it.
        std::string out = RunProgram({"ffmpeg", "-v", "error", "-i", path.CStr(), "-f", "rawvideo",
                                      "-pix_fmt", "rgb24", "-"},
                                     ok);
        EXPECT_TRUE(ok);
        return out;
    }

    // Points at the host from the latest FreshHost call. A test that asks for another one has to
    // store it here again, or its message counts would be read from the wrong host.
    HeadlessHost* host_ = nullptr;
    ScratchFolder scratch_;
};

// The frame as ffmpeg gives it back: top-down rows of red, green, blue.
std::string AsDecoded(const DibBlock& frame) {
    std::string rgb;
    for (int y = 0; y < frame.Height(); ++y) {
        // The cast is there just to call TopDownRow; the row is read and not changed.
        const std::uint8_t* row = const_cast<DibBlock&>(frame).TopDownRow(y);
        for (int x = 0; x < frame.Width(); ++x)
            rgb += {char(row[3 * x + 2]), char(row[3 * x + 1]), char(row[3 * x])};
    }
    return rgb;
}

TEST_F(Movies, SettingsComeFromTheProfileWithTheirDefaults) {
    const CompressorSettings& settings = AviSettings();
    EXPECT_EQ(settings.handler, 541215044u);
    EXPECT_EQ(settings.keyFrameEvery, 15);
    EXPECT_EQ(settings.quality, 7500);
    EXPECT_EQ(settings.bytesPerSecond, 0);
    EXPECT_EQ(settings.flags, 0);

    AviSettings().quality = 9000;
    // The profile keeps the handler as a decimal number: "MJPG" packed from the low byte up is
    // 0x47504A4D, or 1196444237.
    AviSettings().handler = FourCC("MJPG");
    SaveAviSettings();
    String text;
    EXPECT_STREQ(PrefsReadString(text, "AVI", "Quality", "").CStr(), "9000");
    EXPECT_STREQ(PrefsReadString(text, "AVI", "Handler", "").CStr(), "1196444237");
    // Wipes the values in memory, so that the 9000 and MJPG checked below must have come from the
    // profile.
    AviSettings() = {};
    LoadAviSettings();
    EXPECT_EQ(AviSettings().quality, 9000);
    EXPECT_EQ(AviSettings().handler, FourCC("MJPG"));
}

TEST_F(Movies, TheCompressorChoiceChangesTheSettingsOnlyWhenConfirmed) {
    // An empty answer stands for a cancelled dialog; the handler must stay at the default that
    // SetUp loaded.
    host_->ScriptCompressorAnswer(std::nullopt);
    ChooseAviCompressor();
    EXPECT_EQ(AviSettings().handler, kHandlerFullFrames);
    ASSERT_EQ(host_->CompressorChoicesShown().size(), 1u);
    const std::vector<CompressorChoice> choices = host_->CompressorChoicesShown()[0];
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices[0].handler, kHandlerFullFrames);
    bool mjpeg = false;
    for (const CompressorChoice& choice : choices)
        mjpeg = mjpeg || choice.handler == FourCC("MJPG");
    EXPECT_TRUE(mjpeg);

    // The five values differ from the defaults, so a field that is not copied back shows up in the
    // checks below.
    host_->ScriptCompressorAnswer(CompressorSettings{FourCC("MJPG"), 5, 8000, 100000, 3});
    ChooseAviCompressor();
    EXPECT_EQ(AviSettings().handler, FourCC("MJPG"));
    EXPECT_EQ(AviSettings().keyFrameEvery, 5);
    EXPECT_EQ(AviSettings().quality, 8000);
    EXPECT_EQ(AviSettings().bytesPerSecond, 100000);
    EXPECT_EQ(AviSettings().flags, 3);
}

TEST_F(Movies, AFrameRangeWithAStepWritesEveryFrameOnceAndCloses) {
    Frame frame = MarkedFrame(8, 4);
    const String path = Path("Range.avi");
    int written = 0;
    // Visits 1, 4, 7 and 10. These are exact as floats, so the last one equals the end of the
    // range and closes the writer; after the other three it must still be open.
    for (float f = 1; f <= 10; f += 3) {
        EXPECT_EQ(WriteMovieFrame(f, 1, 10, 3, 30, path, *frame), 1) << f;
        ++written;
        EXPECT_EQ(IsAviWriterOpen(), f < 10) << f;
    }
    EXPECT_EQ(written, 4);
    EXPECT_EQ(WalkRiffMovie(ReadWholeFile(path.CStr())).size(), 4u);
}

TEST_F(Movies, AFullFrameMovieIsTheHandMadeFileByteForByte) {
    Frame first = MakeFrame(8, 2), second = MakeFrame(8, 2);
    // 8 by 2 pixels of 3 bytes make 48 bytes. The first frame holds 0 to 47 and the second 48 to
    // 95, so no value repeats and a byte that is moved or taken from the other frame shows.
    for (int i = 0; i < 48; ++i) {
        first->Pixels()[i] = std::uint8_t(i);
        second->Pixels()[i] = std::uint8_t(48 + i);
    }
    const String path = Path("Two.avi");
    ASSERT_EQ(WriteAll(path, {first.get(), second.get()}), 1);
    const std::string bytes = ReadWholeFile(path.CStr());
    EXPECT_EQ(bytes, ReadWholeFile(TestDataPath("images/avi/two_frames.avi")));
    const std::vector<std::string> frames = WalkRiffMovie(bytes);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], FrameBytes(*first));
    EXPECT_EQ(frames[1], FrameBytes(*second));
}

TEST_F(Movies, FfmpegReadsFullFramesTheRightWayUp) {
    Frame frame = MarkedFrame(5, 6);
    const String path = Path("Five.avi");
    ASSERT_EQ(WriteAll(path, {frame.get(), frame.get(), frame.get()}), 1);
    EXPECT_EQ(WalkRiffMovie(ReadWholeFile(path.CStr())).size(), 3u);
    // Five pixels are padded to eight.
    EXPECT_EQ(Probe(path), "8,6,3");
    const std::string expected = AsDecoded(*frame);
    EXPECT_EQ(Decode(path), expected + expected + expected);
}

TEST_F(Movies, CompressedMoviesDecodeToTheirFrames) {
    struct Case {
        const char* handler;
        std::uint32_t code;
        int tolerance;
    };
    Frame frame = MarkedFrame(16, 16);
    // MJPG is lossy, and the one-pixel green column is hard on it, hence the wide tolerance. FFV1
    // is lossless and must return the exact pixels.
    for (Case c : {Case{"MJPG", FourCC("MJPG"), 64}, Case{"FFV1", FourCC("FFV1"), 0}}) {
        AviSettings().handler = c.code;
        const String path = Path(c.handler);
        ASSERT_EQ(WriteAll(path, {frame.get(), frame.get()}), 1) << c.handler;
        EXPECT_EQ(Probe(path), "16,16,2") << c.handler;
        const std::string decoded = Decode(path);
        const std::string expected = AsDecoded(*frame);
        ASSERT_EQ(decoded.size(), 2 * expected.size()) << c.handler;
        int worst = 0;
        // Both frames are the same, so the index wraps round one expected frame. The casts matter
        // where char is signed: 255 would otherwise read as -1 and differ from 0 by just 1.
        for (std::size_t i = 0; i < decoded.size(); ++i)
            worst = std::max(worst, std::abs(std::uint8_t(decoded[i]) -
                                             std::uint8_t(expected[i % expected.size()])));
        EXPECT_LE(worst, c.tolerance) << c.handler;
    }
    EXPECT_TRUE(host_->Messages().empty());
}

// Each compressor offered writes movies that ffprobe counts and ffmpeg decodes to their frames,
// within the largest difference of a channel listed for it; one offered without an entry in the
// list has not been shown to work. Sizes that it cannot take are refused before a frame is
// encoded.
class OfferedCompressor : public Movies, public ::testing::WithParamInterface<std::uint32_t> {};

// GoogleTest calls this while it registers the tests, before any SetUp has run, so the list must
// not depend on what the fixture prepares.
std::vector<std::uint32_t> OfferedHandlers() {
    std::vector<std::uint32_t> handlers;
    for (const CompressorChoice& choice : AviCompressorChoices())
        handlers.push_back(choice.handler);
    return handlers;
}

TEST_P(OfferedCompressor, WritesMoviesThatDecodeToTheirFrames) {
    const std::map<std::string, int> tolerances = {
        {"DIB ", 0}, {"MJPG", 4}, {"FMP4", 4}, {"H264", 4}, {"FFV1", 0}, {"HFYU", 0},
        {"MPNG", 0}, {"ZMBV", 0}, {"ULRA", 0}, {"cvid", 4}, {"MSVC", 8}, {"azpr", 8},
    };
    const std::string code = HandlerText(GetParam());
    // The key includes trailing spaces, as in "DIB ". An entry for a compressor that is not
    // offered is simply not used.
    const auto tolerance = tolerances.find(code);
    ASSERT_NE(tolerance, tolerances.end()) << code << " is offered";
    struct Size {
        int width, height;
        bool mustWrite;
    };
    // The first size must be written by each compressor; the other two may be refused, but then
    // with exactly the message and missing file checked below. The widths are multiples of 4, so
    // no padding is added and ffprobe reports the size asked for.
    for (const Size size : {Size{64, 48, true}, Size{20, 7, false}, Size{4, 1, false}}) {
        const std::string which =
            code + " " + std::to_string(size.width) + "x" + std::to_string(size.height);
        host_ = &FreshHost();
        AviSettings().handler = GetParam();
        Frame first = BlockFrame(size.width, size.height, 0);
        Frame second = BlockFrame(size.width, size.height, 1);
        const String path = Path("Offered.avi");
        if (WriteAll(path, {first.get(), second.get()}) == 0) {
            EXPECT_FALSE(size.mustWrite) << which;
            ASSERT_EQ(host_->Messages().size(), 1u) << which;
            EXPECT_EQ(host_->Messages()[0].text, "AVIMakeCompressedStream error: -22.") << which;
            EXPECT_FALSE(std::filesystem::exists(path.CStr())) << which;
            continue;
        }
        EXPECT_TRUE(host_->Messages().empty()) << which;
        EXPECT_EQ(Probe(path),
                  std::to_string(size.width) + "," + std::to_string(size.height) + ",2")
            << which;
        const std::string expected = AsDecoded(*first) + AsDecoded(*second);
        const std::string decoded = Decode(path);
        ASSERT_EQ(decoded.size(), expected.size()) << which;
        int worst = 0;
        for (std::size_t i = 0; i < decoded.size(); ++i)
            worst = std::max(worst, std::abs(std::uint8_t(decoded[i]) - std::uint8_t(expected[i])));
        EXPECT_LE(worst, tolerance->second) << which;
        // The next size reuses this name, and a refusal is checked by the file not existing; a
        // movie left here would fail that check.
        std::filesystem::remove(path.CStr());
    }
}

INSTANTIATE_TEST_SUITE_P(Movies, OfferedCompressor, ::testing::ValuesIn(OfferedHandlers()),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names. The index keeps them distinct when two codes clean up to the
                             // same text: "DIB " at index 0 becomes "DIB__0".
                             std::string name = HandlerText(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST_F(Movies, ACompressorThatCannotWriteTheFramesIsReportedAndLeavesTheOldFile) {
    struct Case {
        std::uint32_t handler;
        int width, height;
    } cases[] = {
        {FourCC("azpr"), 4, 1},   // one pixel high: the encoder aborts the process
        {FourCC("cvid"), 8, 2},   // takes only whole 4 by 4 blocks
        {FourCC("H263"), 8, 2},   // not offered: takes only the standard picture sizes
        {FourCC("theo"), 16, 16}, // not offered: its movies are not read back whole
    };
    const String path = Path("Old.avi");
    for (const Case& c : cases) {
        host_ = &FreshHost();
        WriteWholeFile(path.CStr(), "old movie");
        AviSettings().handler = c.handler;
        Frame frame = MarkedFrame(c.width, c.height);
        // The range runs to 2, so an accepted first frame would leave the writer open. Finding it
        // closed is therefore the result of the refusal, not of reaching the end.
        EXPECT_EQ(WriteMovieFrame(1, 1, 2, 1, 25, path, *frame), 0) << HandlerText(c.handler);
        EXPECT_FALSE(IsAviWriterOpen()) << HandlerText(c.handler);
        EXPECT_EQ(ReadWholeFile(path.CStr()), "old movie") << HandlerText(c.handler);
        ASSERT_EQ(host_->Messages().size(), 1u) << HandlerText(c.handler);
        // `rfind` with position 0 tests for a prefix, so any negative error code passes.
        EXPECT_EQ(host_->Messages()[0].text.rfind("AVIMakeCompressedStream error: -", 0), 0u)
            << host_->Messages()[0].text;
        // Counts the entries in the folder: the old movie must be the sole one, with no partial or
        // temporary file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path()), {}), 1)
            << HandlerText(c.handler);
    }
}

TEST_F(Movies, AFileThatCannotBeMadeIsReported) {
    Frame frame = MarkedFrame(8, 2);
    EXPECT_EQ(WriteMovieFrame(1, 1, 1, 1, 25, Path("missing/folder.avi"), *frame), 0);
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "AVIFileOpen errror: 2.");
    EXPECT_EQ(host_->Messages()[0].caption, "Vesk 3D Animation");
}

TEST_F(Movies, AFailingFrameClosesAPlayableMovieOfTheFramesBefore) {
    Frame frame = MarkedFrame(8, 2), other = MarkedFrame(16, 2);
    const String path = Path("Cut.avi");
    EXPECT_EQ(WriteMovieFrame(1, 1, 5, 1, 25, path, *frame), 1);
    EXPECT_EQ(WriteMovieFrame(2, 1, 5, 1, 25, path, *frame), 1);
    // The frame is 16 pixels wide in a movie begun at 8, and is refused. The range goes on to 5,
    // so it is this failure that closes the file, with the two earlier frames kept.
    EXPECT_EQ(WriteMovieFrame(3, 1, 5, 1, 25, path, *other), 0);
    EXPECT_FALSE(IsAviWriterOpen());
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "AVIStreamWrite error 22.");
    EXPECT_EQ(host_->Messages()[0].caption, "VFW Error");
    EXPECT_EQ(WalkRiffMovie(ReadWholeFile(path.CStr())).size(), 2u);
    EXPECT_EQ(Probe(path), "8,2,2");
}

TEST_F(Movies, AMovieIsClosedBeforeItPassesTheSizeLimit) {
    // The RIFF size is 224 bytes of headers and index header, and 72 a frame with its chunk
    // header and index entry.
    Frame frame = MarkedFrame(8, 2);
    // A frame is 8 * 2 * 3 = 48 bytes of pixels, 8 of chunk header and 16 of index entry, which
    // makes 72. Three frames come to 440, exactly the limit, so reaching it is allowed; a fourth
    // would make 512 and is refused.
    SetMovieSizeLimit(224 + 3 * 72);
    const String path = Path("Limit.avi");
    int result = 1, frames = 0;
    for (float f = 1; result && f <= 10; ++f) {
        result = WriteMovieFrame(f, 1, 10, 1, 25, path, *frame);
        // The result is 1 for a written frame and 0 for the refused one, so the sum counts the
        // frames and the 0 ends the loop.
        frames += result;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(IsAviWriterOpen());
    EXPECT_EQ(WalkRiffMovie(ReadWholeFile(path.CStr())).size(), 3u);
    EXPECT_EQ(Probe(path), "8,2,3");
}

TEST_F(Movies, PlayingAMovieGoesToTheHost) {
    // No such movie was made in the scratch folder: the path goes to the host, and the host's
    // answer decides the result.
    EXPECT_TRUE(PlayMovie(Path("Any.avi")));
    EXPECT_EQ(host_->MoviesPlayed().size(), 1u);
    host_->SetPlayMovieResult(false);
    EXPECT_FALSE(PlayMovie(Path("Any.avi")));
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text,
              "Unable to play [" + (scratch_ / "Any.avi").string() + "] AVI.");
}

} // namespace

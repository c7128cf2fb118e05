// The program's outputs read by independent programs: Targa frames by netpbm's tgatoppm (the
// bundled example project's among them), a movie's frames counted by ffprobe, a DXF file read
// and audited by Debian's ezdxf. A stop after the second frame keeps exactly the frames that
// were finished, and no temporary file.
#include "RendererRun.h"

#include "BuildOutputs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kSmallShot = {"--width", "160", "--height", "120"};

std::vector<std::string> ShotArguments(const std::filesystem::path& output,
                                       std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = kSmallShot;
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.insert(arguments.end(),
                     {"--output", output.string(), ExamplePath("Shot.prj").string()});
    return arguments;
}

// tgatoppm's reading of the file, empty when it refuses it.
std::string TargaAsPpm(const std::filesystem::path& file) {
    bool ok = false;
    std::string ppm = RunProgram({"tgatoppm", file.string()}, ok);
    return ok ? ppm : std::string();
}

// The red, green and blue bytes of pixel (x, y) of a picture tgatoppm read.
std::string PixelAt(const std::string& ppm, int width, int height, int x, int y) {
    const std::size_t pixels = std::size_t(width) * height * 3;
    if (ppm.size() < pixels)
        return std::string();
    return ppm.substr(ppm.size() - pixels + (std::size_t(y) * width + x) * 3, 3);
}

bool IsPicture(const std::string& ppm, int width, int height) {
    const std::string header =
        "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    return ppm.compare(0, header.size(), header) == 0 &&
           ppm.size() == header.size() + std::size_t(width) * height * 3;
}

// The frames ffprobe decodes from the movie; -1 when it cannot read it.
int MovieFrames(const std::filesystem::path& movie) {
    bool ok = false;
    const std::string count =
        RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                    "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", movie.string()},
                   ok);
    return ok && !count.empty() ? std::stoi(count) : -1;
}

std::vector<std::string> NumberedFrames(const std::string& base, int count,
                                        const std::string& extension) {
    std::vector<std::string> names;
    for (int frame = 1; frame <= count; ++frame)
        names.push_back(base + std::to_string(frame) + extension);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RenderedOutput, ThreeTargaFramesReadByNetpbm) {
    ScratchFolder scratch;
    RendererResult result = RunRenderer(ShotArguments(scratch / "Shot.tga", {"--end", "3"}));
    ASSERT_EQ(result.status, 0) << result.AllLines();
    EXPECT_EQ(result.FrameLines(), 3) << result.AllLines();
    ASSERT_EQ(FilesIn(scratch.Path()), NumberedFrames("Shot", 3, ".tga"));
    // The lines name the files written: the first line the first and the last, each frame's
    // line its own.
    const auto named = [&](int frame) {
        return (scratch / ("Shot" + std::to_string(frame) + ".tga")).string();
    };
    ASSERT_FALSE(result.errorLines.empty());
    EXPECT_NE(result.errorLines.front().find(named(1) + " ... " + named(3)), std::string::npos)
        << result.errorLines.front();
    int frame = 0;
    for (const std::string& line : result.errorLines)
        if (line.rfind("Frame: ", 0) == 0) {
            ++frame;
            const std::string name = named(frame);
            EXPECT_TRUE(line.size() > name.size() &&
                        line.compare(line.size() - name.size(), name.size(), name) == 0)
                << line;
        }
    std::vector<std::string> pictures;
    for (int frame = 1; frame <= 3; ++frame) {
        pictures.push_back(TargaAsPpm(scratch / ("Shot" + std::to_string(frame) + ".tga")));
        EXPECT_TRUE(IsPicture(pictures.back(), 160, 120)) << "frame " << frame;
    }
    // The box is lifted between the first and the last frame.
    EXPECT_NE(pictures[0], pictures[2]);
    // Every frame, the first too, shows the camera's background colour round the box.
    for (const std::string& picture : pictures)
        EXPECT_EQ(PixelAt(picture, 160, 120, 0, 0), std::string("\x20\x40\x80", 3));
}

// A model file alone is rendered from the front, fitted to the frame: the model fills the
// middle and leaves the corners to the background.
TEST(RenderedOutput, AModelFromTheFront) {
    ScratchFolder scratch;
    RendererResult result =
        RunRenderer({"--width", "160", "--height", "120", "--end", "1", "--output",
                     (scratch / "Box.tga").string(), ExamplePath("Box.mdl").string()});
    ASSERT_EQ(result.status, 0) << result.AllLines();
    const std::string picture = TargaAsPpm(scratch / "Box1.tga");
    ASSERT_TRUE(IsPicture(picture, 160, 120));
    const std::string corner = PixelAt(picture, 160, 120, 0, 0);
    EXPECT_EQ(PixelAt(picture, 160, 120, 159, 119), corner);
    for (auto [x, y] : {std::pair{80, 60}, std::pair{30, 10}, std::pair{129, 109}})
        EXPECT_NE(PixelAt(picture, 160, 120, x, y), corner) << x << ", " << y;
}

// The bundled example project, rendered as a new user first renders it: at its first frame and
// at its last the camera shows the boxes lit, whole inside the picture, and at the last the
// lifted box stands clear above the one left below.
TEST(RenderedOutput, TheExampleProjectShowsItsBoxesLitAtEveryEnd) {
    constexpr int kWidth = 160, kHeight = 120, kMargin = 4;
    const std::string background("\x20\x40\x80", 3);
    for (int frame : {1, 30}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ScratchFolder scratch;
        const std::string at = std::to_string(frame);
        RendererResult result =
            RunRenderer({"--width", std::to_string(kWidth), "--height", std::to_string(kHeight),
                         "--start", at, "--end", at, "--output", (scratch / "Studio.tga").string(),
                         ExamplePath("Studio.prj").string()});
        ASSERT_EQ(result.status, 0) << result.AllLines();
        const std::string picture = TargaAsPpm(scratch / ("Studio" + at + ".tga"));
        ASSERT_TRUE(IsPicture(picture, kWidth, kHeight));
        int shown = 0, lit = 0, left = kWidth, right = -1, top = kHeight, bottom = -1;
        std::vector<bool> rowShows(kHeight, false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::string pixel = PixelAt(picture, kWidth, kHeight, x, y);
                if (pixel == background)
                    continue;
                ++shown;
                int brightest = 0;
                for (char channel : pixel)
                    brightest = std::max(brightest, int(static_cast<unsigned char>(channel)));
                lit += brightest > 160;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                rowShows[std::size_t(y)] = true;
            }
        EXPECT_GT(shown, kWidth * kHeight / 50);
        EXPECT_GT(lit, shown / 4);
        EXPECT_TRUE(left >= kMargin && top >= kMargin && right < kWidth - kMargin &&
                    bottom < kHeight - kMargin)
            << left << ", " << top << " to " << right << ", " << bottom;
        if (frame == 30) {
            EXPECT_NE(std::find(rowShows.begin() + top, rowShows.begin() + bottom, false),
                      rowShows.begin() + bottom)
                << "no gap between the boxes";
        }
    }
}

// The example box given the example material instead of its coloured group: its front face, ten
// units square, holds a corner of each of four of the material's cells, light and dark in turn.
TEST(RenderedOutput, AModelGivenTheExampleMaterialShowsItsCells) {
    ScratchFolder scratch;
    const std::filesystem::path material = scratch / "Marble.mat";
    WriteWholeFile(material, ReadWholeFile(ExamplePath("Marble.mat")));
    std::string box = ReadWholeFile(ExamplePath("Box.mdl"));
    const auto group = box.find("[GROUP]"), groupEnd = box.find("[ENDGROUP]\r\n");
    ASSERT_TRUE(group != std::string::npos && groupEnd != std::string::npos);
    box.erase(group, groupEnd + 12 - group);
    box.insert(box.find("[PATCHES]"),
               "[MATERIALSHORTCUT]\r\nName=Shortcut to Marble\r\nShortcutTo=" + material.string() +
                   "\r\n[ENDMATERIALSHORTCUT]\r\n");
    WriteWholeFile(scratch / "MarbleBox.mdl", box);
    RendererResult result =
        RunRenderer({"--width", "160", "--height", "120", "--end", "1", "--output",
                     (scratch / "MarbleBox.tga").string(), (scratch / "MarbleBox.mdl").string()});
    ASSERT_EQ(result.status, 0) << result.AllLines();
    const std::string picture = TargaAsPpm(scratch / "MarbleBox1.tga");
    ASSERT_TRUE(IsPicture(picture, 160, 120));
    auto brightness = [&](int x, int y) {
        const std::string rgb = PixelAt(picture, 160, 120, x, y);
        return static_cast<unsigned char>(rgb[0]) + static_cast<unsigned char>(rgb[1]) +
               static_cast<unsigned char>(rgb[2]);
    };
    // The middles of the face's quarters: the lower left and upper right are the light cells.
    const int lowerLeft = brightness(55, 85), upperRight = brightness(105, 35);
    const int upperLeft = brightness(55, 35), lowerRight = brightness(105, 85);
    EXPECT_GT(std::min(lowerLeft, upperRight), std::max(upperLeft, lowerRight) + 150)
        << lowerLeft << " " << upperRight << " " << upperLeft << " " << lowerRight;
}

TEST(RenderedOutput, ThreeFrameMovieCountedByFfprobe) {
    ScratchFolder scratch;
    RendererResult result = RunRenderer(ShotArguments(scratch / "Shot.avi", {"--end", "3"}));
    ASSERT_EQ(result.status, 0) << result.AllLines();
    EXPECT_EQ(result.FrameLines(), 3);
    ASSERT_EQ(FilesIn(scratch.Path()), std::vector<std::string>{"Shot.avi"});
    EXPECT_EQ(MovieFrames(scratch / "Shot.avi"), 3);
}

TEST(RenderedOutput, ModelToDxfReadAndAuditedByEzdxf) {
    ScratchFolder scratch;
    const std::filesystem::path dxf = scratch / "Box.dxf";
    RendererResult result = RunRenderer({"--dxf", dxf.string(), ExamplePath("Box.mdl").string()});
    ASSERT_EQ(result.status, 0) << result.AllLines();
    ASSERT_EQ(FilesIn(scratch.Path()), std::vector<std::string>{"Box.dxf"});
    // Debian's own python3 sees Debian's ezdxf, whatever python3 comes first on the path.
    bool ok = false;
    const std::string report =
        RunProgram({"/usr/bin/python3", "-c",
                    "import sys, ezdxf\n"
                    "document = ezdxf.readfile(sys.argv[1])\n"
                    "auditor = document.audit()\n"
                    "faces = document.modelspace().query('3DFACE')\n"
                    "layers = {face.dxf.layer for face in faces}\n"
                    "print(len(auditor.errors), len(faces) > 0, sorted(layers))\n",
                    dxf.string()},
                   ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(report, "0 True ['2']\n");
}

// A stop lands in the frame after the second line: the frames finished before it stay, every
// one readable, the one in progress is not written; a frame whose writing was done just before
// the stop but whose line had not come yet may be among them.
TEST(RenderedOutput, StopAfterTheSecondFrameKeepsTheFinishedFrames) {
    struct Case {
        const char* output;
        int signal;
        int times;
    } cases[] = {{"Shot.tga", SIGINT, 3}, {"Shot.avi", SIGINT, 1}, {"Shot.tga", SIGTERM, 1}};
    for (const Case& c : cases) {
        ScratchFolder scratch;
        RendererResult result =
            RunRenderer(ShotArguments(scratch / c.output), 2, c.signal, c.times);
        EXPECT_EQ(result.status, 130) << c.output << "\n" << result.AllLines();
        const int lines = result.FrameLines();
        EXPECT_GE(lines, 2) << c.output;
        EXPECT_LT(lines, 30) << c.output;
        const std::vector<std::string> files = FilesIn(scratch.Path());
        if (std::string(c.output) == "Shot.avi") {
            ASSERT_EQ(files, std::vector<std::string>{"Shot.avi"});
            const int frames = MovieFrames(scratch / "Shot.avi");
            EXPECT_TRUE(frames == lines || frames == lines + 1) << frames << " " << lines;
            continue;
        }
        const int written = static_cast<int>(files.size());
        EXPECT_TRUE(written == lines || written == lines + 1) << written << " " << lines;
        ASSERT_EQ(files, NumberedFrames("Shot", written, ".tga"));
        for (const std::string& file : files)
            EXPECT_TRUE(IsPicture(TargaAsPpm(scratch / file), 160, 120)) << file;
    }
}

// The example shot with its spot's shadows taken from a shadow map, the box lifting and opening
// under it: frame 15 rendered alone is frame 15 of a run from 14, pixel for pixel (without
// dither, which is random). The map is made of the scene as the frame poses it, not as the frame
// before left it.
TEST(RenderedOutput, AShadowMappedFrameAloneIsThatFrameOfARun) {
    ScratchFolder scratch;
    for (const char* name : {"Shot.cho", "Box.mdl", "Lift.act"})
        WriteWholeFile(scratch / name, ReadWholeFile(ExamplePath(name)));
    std::string project = ReadWholeFile(ExamplePath("Shot.prj"));
    const std::string casts = "CastShadows=TRUE\r\n";
    const auto at = project.find(casts);
    ASSERT_NE(at, std::string::npos);
    project.insert(at + casts.size(), "UseShadowMaps=TRUE\r\n");
    WriteWholeFile(scratch / "Shot.prj", project);
    std::vector<std::string> frames;
    for (const char* start : {"14", "15"}) {
        const std::filesystem::path output = scratch / (std::string("From") + start + "_.tga");
        std::vector<std::string> arguments = kSmallShot;
        arguments.insert(arguments.end(), {"--start", start, "--end", "15", "--quality", "final",
                                           "--shadows", "--no-dither", "--output", output.string(),
                                           (scratch / "Shot.prj").string()});
        RendererResult result = RunRenderer(arguments);
        ASSERT_EQ(result.status, 0) << result.AllLines();
        frames.push_back(TargaAsPpm(scratch / (std::string("From") + start + "_15.tga")));
        ASSERT_TRUE(IsPicture(frames.back(), 160, 120)) << start;
    }
    EXPECT_TRUE(frames[0] == frames[1]);
}

// The reference scene in final quality with everything on: one thread and all threads give the
// same bytes.
TEST(RenderedOutput, OneThreadAndAllThreadsRenderTheSameBytes) {
    ScratchFolder scratch;
    const std::string scene = std::string(BenchScenesFolder()) + "/Reference.prj";
    std::vector<std::string> files;
    for (const char* threads : {"1", ""}) {
        const std::filesystem::path output = scratch / (*threads ? "One.tga" : "All.tga");
        std::vector<std::string> arguments = {
            "--width",     "640",           "--height",  "480",       "--start",
            "1",           "--end",         "1",         "--quality", "final",
            "--antialias", "--reflections", "--shadows", "--output",  output.string()};
        if (*threads)
            arguments.insert(arguments.end(), {"--threads", threads});
        arguments.push_back(scene);
        RendererResult result = RunRenderer(arguments);
        ASSERT_EQ(result.status, 0) << result.AllLines();
        files.push_back(ReadWholeFile(output.parent_path() / (output.stem().string() + "1.tga")));
        ASSERT_TRUE(IsPicture(TargaAsPpm(output.parent_path() / (output.stem().string() + "1.tga")),
                              640, 480));
    }
    EXPECT_TRUE(files[0] == files[1]) << "the renders differ";
}

} // namespace

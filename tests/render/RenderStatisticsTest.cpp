// The frame counts, average time and frame lines of a render to files.
#include "render/output/RenderStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RenderStatistics, FramesInRange) {
    struct Case {
        int start, end, step, frames;
    } cases[] = {
        {1, 30, 1, 30}, {1, 6, 2, 3},  {1, 1, 1, 1},   {5, 3, 1, 0},
        {3, 2, 2, 0},   {1, 30, 0, 0}, {1, 30, -1, 0}, {1, 32767, 32767, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramesInRange(c.start, c.end, c.step), c.frames)
            << c.start << " to " << c.end << " step " << c.step;
}

TEST(RenderStatistics, FrameLines) {
    struct Case {
        float frame;
        unsigned int seconds;
        const char* line;
    } cases[] = {
        {12, 75, "Frame: 12\t Time:  0:01:15"},
        // A frame of under half a second reads as every zero time does.
        {12.75f, 0, "Frame: 12\t Time: - - : - - : - -"},
        {1, 3725, "Frame: 1\t Time:  1:02:05"},
        // The last frame a range may hold is written whole.
        {32768, 1, "Frame: 32768\t Time:  0:00:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(FrameLine(c.frame, c.seconds).CStr()), c.line) << c.frame;
}

TEST(RenderStatistics, CountsFollowTheFramesOfTheRange) {
    RenderStatistics statistics;
    statistics.Reset(100.7, 1, 6, 2);
    EXPECT_EQ(statistics.GetCounts().framesInRange, 3);
    EXPECT_EQ(statistics.GetCounts().renderStart, 100.7);

    // The first frame took 75.1 seconds: the average is that frame's time.
    statistics.BeginFrame(100.7);
    String line = statistics.EndFrame(175.8, 1, 1, 2);
    EXPECT_STREQ(line.CStr(), "Frame: 1\t Time:  0:01:15");
    RenderStatistics::Counts counts = statistics.GetCounts();
    EXPECT_EQ(counts.framesDone, 1);
    EXPECT_NEAR(counts.average, 75.1, 1e-9);

    statistics.BeginFrame(175.8);
    statistics.EndFrame(185.8, 3, 1, 2);
    counts = statistics.GetCounts();
    EXPECT_EQ(counts.framesDone, 2);
    EXPECT_NEAR(counts.average, 42.55, 1e-9);
    ASSERT_EQ(statistics.FrameLines().size(), 2u);
    EXPECT_STREQ(statistics.FrameLines()[1].CStr(), "Frame: 3\t Time:  0:00:10");

    statistics.Reset(200, 1, 30, 1);
    EXPECT_TRUE(statistics.FrameLines().empty());
    EXPECT_EQ(statistics.GetCounts().framesDone, 0);
}

// Frames of a fraction of a second each are timed as they ran, and the seconds the Stop question
// stood open count for neither the frame nor the render.
TEST(RenderStatistics, ShortFramesAndAPauseAreTimedAsTheyRan) {
    RenderStatistics statistics;
    statistics.Reset(10.9, 1, 30, 1);
    const double frames[][2] = {{10.9, 11.1}, {11.1, 11.4}, {11.4, 12.3}};
    std::vector<std::string> lines;
    for (const auto& frame : frames) {
        statistics.BeginFrame(frame[0]);
        lines.push_back(statistics.EndFrame(frame[1], static_cast<float>(lines.size() + 1), 1, 1)
                            .CStr());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Frame: 1\t Time: - - : - - : - -",
                                               "Frame: 2\t Time: - - : - - : - -",
                                               "Frame: 3\t Time:  0:00:01"}));
    EXPECT_NEAR(statistics.GetCounts().average, 0.4667, 1e-3);

    // Frame 4 renders 2 seconds, waits 40 for the answer, then renders 3 more.
    statistics.BeginFrame(12.3);
    statistics.Pause(14.3);
    EXPECT_TRUE(statistics.GetCounts().paused);
    statistics.Resume(54.3);
    EXPECT_STREQ(statistics.EndFrame(57.3, 4, 1, 1).CStr(), "Frame: 4\t Time:  0:00:05");
    EXPECT_NEAR(statistics.GetCounts().average, 6.4 / 4, 1e-9);
}

} // namespace

// The frame counts, average time and frame lines of a render to files.
#include "render/RenderStatistics.h"

#include <gtest/gtest.h>

#include <string>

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
        {12.75f, 0, "Frame: 12\t Time: - - : - - : - -"},
        {1, 3725, "Frame: 1\t Time:  1:02:05"},
        // The frame is written as a 16-bit number.
        {32768, 1, "Frame: -32768\t Time:  0:00:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(FrameLine(c.frame, c.seconds).CStr()), c.line) << c.frame;
}

TEST(RenderStatistics, CountsFollowTheFramesOfTheRange) {
    RenderStatistics statistics;
    statistics.Reset(100.7, 1, 6, 2);
    EXPECT_EQ(statistics.GetCounts().framesInRange, 3);
    EXPECT_EQ(statistics.GetCounts().renderStart, 100);

    // The first frame took 75 seconds: the average is that frame's time.
    statistics.BeginFrame(100.7);
    String line = statistics.EndFrame(175.2, 1, 1, 2);
    EXPECT_STREQ(line.CStr(), "Frame: 1\t Time:  0:01:15");
    RenderStatistics::Counts counts = statistics.GetCounts();
    EXPECT_EQ(counts.framesDone, 1);
    EXPECT_EQ(counts.average, 75);

    statistics.BeginFrame(175.2);
    statistics.EndFrame(185.0, 3, 1, 2);
    counts = statistics.GetCounts();
    EXPECT_EQ(counts.framesDone, 2);
    EXPECT_EQ(counts.average, 42); // trunc((185 - 100 + 0.5) / 2)
    ASSERT_EQ(statistics.FrameLines().size(), 2u);
    EXPECT_STREQ(statistics.FrameLines()[1].CStr(), "Frame: 3\t Time:  0:00:10");

    statistics.Reset(200, 1, 30, 1);
    EXPECT_TRUE(statistics.FrameLines().empty());
    EXPECT_EQ(statistics.GetCounts().framesDone, 0);
}

} // namespace

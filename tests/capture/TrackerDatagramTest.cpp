// The network tracker's datagram text read into the sample table: the announced line count,
// runs of line ends, records of 5 and 7 numbers, transmitter offsets frame after frame, fewer
// lines than announced, bad headers, and the line splitter that gives its text back.
#include "capture/TrackerDatagram.h"
#include "capture/TrackerRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int ReadDatagramText(std::string text, SensorSample* samples, const float* offsets) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return ReadTrackerDatagram(buffer.data(), samples, offsets);
}

TEST(TrackerDatagrams, ResultsOfTheReadTable) {
    struct Case {
        std::string text;
        int result;
        int filled; // the sample index whose X became 1, or -1
    };
    const Case cases[] = {
        {"UT 1 L 300 H 60 R 80\r\n0010 1 2 3\r\n0011 4 5 6\r\n0110 7 8 9\r\n", kDatagramRead, 0},
        // Runs of line ends, and empty lines, are passed over.
        {"UT 1 L 300 H 60 R 80\r\n\r\n\n0010 1 2 3\n\n\r\r0011 4 5 6\r\n0110 7 8 9", kDatagramRead,
         0},
        // Every status is read.
        {"UT 1 L 140 H 60 R 80\r\n0000 1 2 3\r\n", kDatagramRead, 0},
        {"UT 1 L 140 H 60 R 80\r\n0010 1 2 3 4 5\r\n", kDatagramMalformed, -1},
        // Fewer lines than announced: malformed at the first missing one, those before stored.
        {"UT 1 L 300 H 60 R 80\r\n0010 1 2 3\r\n", kDatagramMalformed, 0},
        {"UT 1 L 2147483707 H 60 R 1\r\n0010 1 2 3\r\n", kDatagramMalformed, 0},
        // A negative count reads nothing.
        {"UT 1 L 60 H 300 R 80\r\n0010 1 2 3\r\n", kDatagramRead, -1},
        {"UT 1 L 300 H 60 R 0\r\n0010 1 2 3\r\n", kDatagramBadHeader, -1},
        {"UT 1 L 300 H 60\r\nR 80 0010 1 2 3\r\n", kDatagramBadHeader, -1},
        {"", kDatagramBadHeader, -1},
        {"\r\n\r\n", kDatagramBadHeader, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SensorSample samples[kSensorSampleCount];
        EXPECT_EQ(ReadDatagramText(c.text, samples, nullptr), c.result);
        for (int i = 0; i < kSensorSampleCount; ++i)
            EXPECT_EQ(samples[i].position[0] == 1, i == c.filled) << i;
    }
}

TEST(TrackerDatagrams, SevenNumbersAndTheOffsetOfTransmitterTwoOnEveryFrame) {
    SensorSample samples[kSensorSampleCount];
    float offsets[kTransmitterOffsetCount] = {};
    offsets[2] = -10;
    const std::string frame = "UT 1 L 140 H 60 R 80\r\n0211 1 2 3 0.5 0.5 0.5 0.5\r\n";
    for (int repeat = 0; repeat < 2; ++repeat) {
        ASSERT_EQ(ReadDatagramText(frame, samples, offsets), kDatagramRead);
        EXPECT_EQ(samples[5].position[0], 1);
        EXPECT_EQ(samples[5].position[1], -8);
        EXPECT_EQ(samples[5].position[2], 3);
        for (float q : samples[5].quaternion)
            EXPECT_EQ(q, 0.5f);
    }
    // Transmitter 0 has no offset entry.
    offsets[0] = 100;
    ASSERT_EQ(ReadDatagramText("UT 1 L 140 H 60 R 80\r\n0001 1 2 3\r\n", samples, offsets),
              kDatagramRead);
    EXPECT_EQ(samples[1].position[1], 2);
}

TEST(TrackerDatagrams, TheSplitterSkipsDelimitersAndGivesTheLastEndBack) {
    char text[] = "\r\nfirst\r\n\nsecond\rthird";
    LineTokenCursor cursor;
    EXPECT_STREQ(NextLineToken(text, "\r\n", cursor), "first");
    EXPECT_STREQ(NextLineToken(nullptr, "\r\n", cursor), "second");
    EXPECT_STREQ(text + 2, "first\r\n\nsecond");
    EXPECT_STREQ(NextLineToken(nullptr, "\r\n", cursor), "third");
    EXPECT_STREQ(NextLineToken(nullptr, "\r\n", cursor), "");
    EXPECT_STREQ(NextLineToken(nullptr, "\r\n", cursor), "");
}

} // namespace

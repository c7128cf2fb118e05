// The tracker's header and record lines as the scanner reads them: counts formed in 64 bits,
// the 3, 4, 6 or 7 numbers of a record, what makes a record malformed, and where the numbers
// and the transmitter offsets go in the sample.
#include "capture/TrackerRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TrackerHeaders, CountsOfTheHeaderTable) {
    struct Case {
        std::string line;
        bool parsed;
        std::int64_t count;
    };
    const Case cases[] = {
        {"Frame 1 Length 300 Header 60 Record 80", true, 3},
        {"Frame 1 Length 300 Header 60 Record 80\r\n", true, 3},
        {"  Frame\t7   Length 300 Header 60 Record 80 and more", true, 3},
        {"F -1 L +299 H 60 R 80", true, 2},
        {"F 1 L 300 H 60 R 0", true, 0},
        // L below H: a negative count, which reads no record.
        {"F 1 L 10 H 60 R 20", true, -2},
        // Far too large values saturate instead of wrapping into a count.
        {"F 1 L 99999999999999999999999 H -99999999999999999999 R 1", true, std::int64_t{1} << 61},
        {"F 1 L 300 H 60", false, 0},
        {"F 1 L 300 H 60 R x", false, 0},
        {"F one L 300 H 60 R 80", false, 0},
        {"F 1 L - H 60 R 80", false, 0},
        {"", false, 0},
        {std::string("F 1 L 300 H 60 R\0 80", 20), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TrackerHeader header;
        ASSERT_EQ(ParseTrackerHeader(c.line, header), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(TrackerRecordCount(header), c.count);
        }
    }
    std::int64_t length = 0;
    EXPECT_TRUE(ParseTrackerLengthField("UltraTrak 12 Length 1700 ...", length));
    EXPECT_EQ(length, 1700);
    EXPECT_FALSE(ParseTrackerLengthField("UltraTrak 12 Length", length));
}

TEST(TrackerRecordLines, ItemsNumbersAndMalformedRecords) {
    struct Case {
        std::string line;
        bool parsed;
        int transmitter, sensor;
        char status;
        int count;
        float first, last;
    };
    const Case cases[] = {
        {"0211 1.5 -2 3e1", true, 2, 1, '1', 3, 1.5f, 30},
        {"03*0 0.5 0.5 0.5 0.5\r\n", true, 3, 0, '*', 4, 0.5f, 0.5f},
        {"0100 1 2 3 4 5 6", true, 1, 0, '0', 6, 1, 6},
        {"0910 1 2 3 0.5 0.5 0.5 0.5 8 9", true, 9, 0, '1', 7, 1, 0.5f},
        // The scanner's way: a digit may follow white space, a character is any character.
        {"x 1 1 +1 -2 3", true, 1, 1, ' ', 3, 1, 3},
        {"0211 1 2 3abc", true, 2, 1, '1', 3, 1, 3},
        {"0211 1 2 3x4", true, 2, 1, '1', 3, 1, 3},
        {"0211 1 2 3 4 5x6", false, 0, 0, 0, 0, 0, 0},
        {"0211 1e+006 2 3", true, 2, 1, '1', 3, 1e6f, 3},
        {"0211 1e-50 2 3", true, 2, 1, '1', 3, 0, 3},
        {"0211 1 2 3 4 5", false, 0, 0, 0, 0, 0, 0},
        {"0211 1 2", false, 0, 0, 0, 0, 0, 0},
        {"0211", false, 0, 0, 0, 0, 0, 0},
        {"0-11 1 2 3", false, 0, 0, 0, 0, 0, 0},
        {"02110 1 2 3", true, 2, 1, '1', 3, 1, 3},
        {"0211 +-1 2 3", false, 0, 0, 0, 0, 0, 0},
        // A number that is not finite makes the record malformed.
        {"0211 nan 2 3", false, 0, 0, 0, 0, 0, 0},
        {"0211 1 inf 3", false, 0, 0, 0, 0, 0, 0},
        {"0211 1 2 1e39", false, 0, 0, 0, 0, 0, 0},
        {"0211 1 2 3 4 5 6 -1e300", false, 0, 0, 0, 0, 0, 0},
        // A zero byte ends the text.
        {std::string("0211 1 2\0 3", 11), false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TrackerRecord record;
        ASSERT_EQ(ParseTrackerRecord(c.line, record), c.parsed);
        if (!c.parsed)
            continue;
        EXPECT_EQ(record.transmitter, c.transmitter);
        EXPECT_EQ(record.sensor, c.sensor);
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(record.numberCount, c.count);
        EXPECT_EQ(record.numbers[0], c.first);
        EXPECT_EQ(record.numbers[record.numberCount - 1], c.last);
    }
}

TEST(TrackerRecordLines, TheSampleTakesTheNumbersByTheirCountAndTheOffsetOnY) {
    float offsets[kTransmitterOffsetCount] = {};
    offsets[2] = -10;
    struct Case {
        const char* line;
        int index;
        SensorSample expected;
    };
    const Case cases[] = {
        {"0211 1 2 3", 5, {0, {1, -8, 3}, {9, 9, 9}, {9, 9, 9, 9}}},
        {"0211 1 2 3 10 20 30", 5, {0, {1, -8, 3}, {10, 20, 30}, {9, 9, 9, 9}}},
        {"0211 1 2 3 0.5 0.1 0.2 0.3", 5, {0, {1, -8, 3}, {9, 9, 9}, {0.5f, 0.1f, 0.2f, 0.3f}}},
        // No position: the last one keeps its Y.
        {"0211 0.5 0.1 0.2 0.3", 5, {0, {9, 9, 9}, {9, 9, 9}, {0.5f, 0.1f, 0.2f, 0.3f}}},
        // Transmitter 0 has no offset.
        {"0001 1 2 3", 1, {0, {1, 2, 3}, {9, 9, 9}, {9, 9, 9, 9}}},
        {"0910 1 2 3", 18, {0, {1, 2, 3}, {9, 9, 9}, {9, 9, 9, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TrackerRecord record;
        ASSERT_TRUE(ParseTrackerRecord(c.line, record));
        EXPECT_EQ(record.SampleIndex(), c.index);
        SensorSample sample{0, {9, 9, 9}, {9, 9, 9}, {9, 9, 9, 9}};
        StoreTrackerRecord(record, sample, offsets);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(sample.position[i], c.expected.position[i]) << i;
            EXPECT_FLOAT_EQ(sample.angles[i], c.expected.angles[i]) << i;
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(sample.quaternion[i], c.expected.quaternion[i]) << i;
    }
}

} // namespace

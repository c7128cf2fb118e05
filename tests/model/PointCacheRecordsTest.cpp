// The shared table of control points' screen caches.
#include "model/PointCacheRecords.h"
#include "foundation/MemoryPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

// Records are distinct across pages, come back zero-filled, lowest first, and a page whose
// records are all given back returns its memory.
TEST(PointCacheRecords, RecordsAreReusedLowestFirstAndEmptyPagesGoBack) {
    const std::size_t poolBefore = GetPoolTotal();
    const std::size_t inUse = PointCacheRecordsInUse();
    std::vector<std::uint32_t> records;
    for (int i = 0; i < 40000; ++i) {
        records.push_back(TakePointCacheRecord());
        ASSERT_NE(records.back(), kNoCacheRecord);
        PointCacheRecordAt(records.back()).screenStamp = 7;
    }
    EXPECT_EQ(std::set<std::uint32_t>(records.begin(), records.end()).size(), records.size());
    EXPECT_GT(GetPoolTotal(), poolBefore);
    EXPECT_EQ(PointCacheRecordsInUse(), inUse + records.size());

    const std::uint32_t lowest = records.front();
    ReleasePointCacheRecord(records[20000]);
    ReleasePointCacheRecord(lowest);
    const std::uint32_t again = TakePointCacheRecord();
    EXPECT_EQ(again, lowest);
    EXPECT_EQ(PointCacheRecordAt(again).screenStamp, 0u);
    records.front() = again;
    records[20000] = TakePointCacheRecord();

    for (std::uint32_t record : records)
        ReleasePointCacheRecord(record);
    EXPECT_EQ(GetPoolTotal(), poolBefore);
    EXPECT_EQ(PointCacheRecordsInUse(), inUse);
}

// A take that finds no memory answers no record and takes nothing.
TEST(PointCacheRecords, ATakeWithoutMemoryTakesNothing) {
    const std::size_t inUse = PointCacheRecordsInUse();
    FailNextPointCacheTakes(2);
    EXPECT_EQ(TakePointCacheRecord(), kNoCacheRecord);
    std::uint32_t records[3];
    EXPECT_FALSE(TakePointCacheRecords(records, 3));
    EXPECT_EQ(PointCacheRecordsInUse(), inUse);
    EXPECT_TRUE(TakePointCacheRecords(records, 3));
    for (std::uint32_t record : records)
        ReleasePointCacheRecord(record);
}

// What the code using the table can do wrong stops the program with a message naming the
// record's fault instead of handing one record to two points: a second release, a release of a
// record never taken, and a write through a released record (found at the next take, or under
// AddressSanitizer reported at the write itself).
TEST(PointCacheRecordsDeathTest, MisusesStopTheProgramAndSaySo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        std::function<void(std::uint32_t record)> misuse;
        const char* message;
    } cases[] = {
        {"a double release",
         [](std::uint32_t record) {
             ReleasePointCacheRecord(record);
             ReleasePointCacheRecord(record);
         },
         "was released twice"},
        {"a release of a record never taken",
         [](std::uint32_t record) { ReleasePointCacheRecord(record + 1000); },
         "was released but was never taken"},
        {"a tangent written after the release",
         [](std::uint32_t record) {
             PointCacheRecord& stale = PointCacheRecordAt(record);
             ReleasePointCacheRecord(record);
             stale.inTangent.y = 1;
             TakePointCacheRecord();
         },
         "was written after it was released|use-after-poison"},
        {"a screen stamp written after the release",
         [](std::uint32_t record) {
             PointCacheRecord& stale = PointCacheRecordAt(record);
             ReleasePointCacheRecord(record);
             stale.screenStamp = 12345;
             TakePointCacheRecord();
         },
         "free-list link is broken|use-after-poison"},
    };
    // Another record keeps the page, so that the misused record stays in it.
    const std::uint32_t keeper = TakePointCacheRecord();
    for (const auto& misuse : cases) {
        SCOPED_TRACE(misuse.name);
        const std::uint32_t record = TakePointCacheRecord();
        ASSERT_NE(record, kNoCacheRecord);
        EXPECT_DEATH(misuse.misuse(record), misuse.message);
        ReleasePointCacheRecord(record);
    }
    ReleasePointCacheRecord(keeper);
}

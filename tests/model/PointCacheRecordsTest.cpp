// The shared table of control points' screen caches.
#include "model/PointCacheRecords.h"
#include "foundation/MemoryPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// Records are distinct across pages, come back zero-filled, lowest first, and a page whose
// records are all given back returns its memory.
TEST(PointCacheRecords, RecordsAreReusedLowestFirstAndEmptyPagesGoBack) {
    const std::size_t poolBefore = GetPoolTotal();
    std::vector<std::uint32_t> records;
    for (int i = 0; i < 40000; ++i) {
        records.push_back(TakePointCacheRecord());
        ASSERT_NE(records.back(), kNoCacheRecord);
        PointCacheRecordAt(records.back()).screenStamp = 7;
    }
    EXPECT_EQ(std::set<std::uint32_t>(records.begin(), records.end()).size(), records.size());
    EXPECT_GT(GetPoolTotal(), poolBefore);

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
}

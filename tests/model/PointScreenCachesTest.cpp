// The shared table of control points' screen caches.
#include "model/PointScreenCaches.h"
#include "foundation/MemoryPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// Records are distinct across pages, come back zero-filled, lowest first, and a page whose
// records are all given back returns its memory.
TEST(PointScreenCaches, RecordsAreReusedLowestFirstAndEmptyPagesGoBack) {
    const std::size_t poolBefore = GetPoolTotal();
    std::vector<std::uint32_t> records;
    for (int i = 0; i < 40000; ++i) {
        records.push_back(TakePointScreenCache());
        ASSERT_NE(records.back(), kNoScreenCache);
        PointScreenCacheAt(records.back()).stamp = 7;
    }
    EXPECT_EQ(std::set<std::uint32_t>(records.begin(), records.end()).size(), records.size());
    EXPECT_GT(GetPoolTotal(), poolBefore);

    const std::uint32_t lowest = records.front();
    ReleasePointScreenCache(records[20000]);
    ReleasePointScreenCache(lowest);
    const std::uint32_t again = TakePointScreenCache();
    EXPECT_EQ(again, lowest);
    EXPECT_EQ(PointScreenCacheAt(again).stamp, 0u);
    records.front() = again;
    records[20000] = TakePointScreenCache();

    for (std::uint32_t record : records)
        ReleasePointScreenCache(record);
    EXPECT_EQ(GetPoolTotal(), poolBefore);
}

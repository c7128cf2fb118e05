// The point cache table taken from and given back to by several threads at once, as the
// parallel fill's workers and the render workers of different models do. The test also builds
// alone under ThreadSanitizer with the table and the pools only (tests/CMakeLists.txt).
#include "model/PointCacheRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

// Each thread takes records one by one and in batches, gives some back and takes again, writing
// its own mark into every record it holds; no record is ever held by two threads, each finds
// its marks as it wrote them, and all are given back in the end.
TEST(PointCacheThreads, ThreadsTakingAndGivingBackAtOnceNeverShareARecord) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    constexpr std::size_t kBatch = 64;
    const std::size_t inUse = PointCacheRecordsInUse();
    std::vector<std::vector<std::uint32_t>> held(kThreads);
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto mark = [t](std::uint32_t record) {
                return static_cast<std::uint32_t>(t) << 24 | (record & 0xFFFFFF);
            };
            std::vector<std::uint32_t>& mine = held[t];
            for (int round = 0; round < kRounds; ++round) {
                for (std::size_t i = 0; i < kBatch; ++i)
                    mine.push_back(TakePointCacheRecord());
                std::uint32_t batch[kBatch];
                if (TakePointCacheRecords(batch, kBatch))
                    mine.insert(mine.end(), batch, batch + kBatch);
                for (std::uint32_t record : mine) {
                    if (record == kNoCacheRecord)
                        faults[t] = "a take found no memory";
                    else if (PointCacheRecordAt(record).screenStamp == 0)
                        PointCacheRecordAt(record).screenStamp = mark(record);
                }
                // Every other record back, so that the others take them.
                std::vector<std::uint32_t> kept;
                for (std::size_t i = 0; i < mine.size(); ++i) {
                    const std::uint32_t record = mine[i];
                    if (record != kNoCacheRecord &&
                        PointCacheRecordAt(record).screenStamp != mark(record))
                        faults[t] = "record " + std::to_string(record) + " holds another's mark";
                    if (i % 2 == 0)
                        ReleasePointCacheRecord(record);
                    else
                        kept.push_back(record);
                }
                mine.swap(kept);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::uint32_t> all;
    std::size_t count = 0;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(faults[t], "") << "thread " << t;
        all.insert(held[t].begin(), held[t].end());
        count += held[t].size();
    }
    EXPECT_EQ(all.size(), count) << "records held by two threads";
    for (const std::vector<std::uint32_t>& mine : held)
        for (std::uint32_t record : mine)
            ReleasePointCacheRecord(record);
    EXPECT_EQ(PointCacheRecordsInUse(), inUse);
}

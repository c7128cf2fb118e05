// The device's kept band threads: every step of a run once, on its own thread, whatever the
// counts of the runs before, and what the steps wrote seen when the run returns.
#include "display/BandWorkers.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(BandWorkers, EveryStepRunsOnceOnAThreadOfItsOwnAcrossRunsOfAnyCount) {
    BandWorkers workers;
    for (int round = 0; round < 50; ++round) {
        for (std::size_t count : {8u, 2u, 5u, 1u, 0u, 3u, 8u}) {
            std::vector<int> runs(count, 0);
            std::vector<std::thread::id> threads(count);
            workers.Run(count, [&](std::size_t index) {
                ++runs[index];
                threads[index] = std::this_thread::get_id();
            });
            for (std::size_t index = 0; index < count; ++index) {
                ASSERT_EQ(runs[index], 1) << "count " << count << ", step " << index;
            }
            if (count > 0) {
                EXPECT_EQ(threads[0], std::this_thread::get_id());
            }
            EXPECT_EQ(std::set<std::thread::id>(threads.begin(), threads.end()).size(), count);
        }
    }
}

} // namespace

// Tasks on the waiting worker threads: each task runs once whoever calls and however many
// threads call at once, a task may wait for the one before it, and a task may hand out tasks of
// its own.
#include "foundation/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(WorkerThreads, EveryTaskRunsOnceAlsoWithSeveralCallersAtOnce) {
    constexpr int kCallers = 4;
    constexpr int kRounds = 50;
    for (int count : {0, 1, 2, 8, 33}) {
        std::vector<std::vector<std::atomic<int>>> runs(kCallers);
        for (auto& callerRuns : runs)
            callerRuns = std::vector<std::atomic<int>>(static_cast<std::size_t>(count));
        std::vector<std::thread> callers;
        for (int c = 0; c < kCallers; ++c)
            callers.emplace_back([&, c] {
                for (int round = 0; round < kRounds; ++round)
                    ForEachTask(count, [&](int i) { ++runs[c][static_cast<std::size_t>(i)]; });
            });
        for (std::thread& caller : callers)
            caller.join();
        for (int c = 0; c < kCallers; ++c)
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(runs[c][static_cast<std::size_t>(i)], kRounds)
                    << "count " << count << ", caller " << c << ", task " << i;
    }
}

TEST(WorkerThreads, TasksThatWaitForTheOneBeforeThemAllFinish) {
    // More tasks than there are cores: whichever threads take them, each waits only for a task
    // that has started. A hang is caught by the suite's time limit.
    for (int count : {2, 9, 64}) {
        std::vector<std::atomic<bool>> done(static_cast<std::size_t>(count));
        ForEachTask(count, [&](int i) {
            if (i > 0)
                while (!done[static_cast<std::size_t>(i) - 1].load())
                    std::this_thread::yield();
            done[static_cast<std::size_t>(i)] = true;
        });
        EXPECT_TRUE(done.back().load()) << "count " << count;
    }
}

TEST(WorkerThreads, ATaskMayHandOutTasksOfItsOwn) {
    std::atomic<int> inner{0};
    ForEachTask(8, [&](int) { ForEachTask(8, [&](int) { ++inner; }); });
    EXPECT_EQ(inner, 64);
}

} // namespace

// The gate between ray queries and purges: a purge never runs while any thread is inside a
// query, whichever threads come and go.
#include "render/SubdivisionStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// What a purge takes away for its duration; a query must never see it gone.
std::atomic<bool> gateGuardedMemoryThere{true};
std::atomic<int> gatePurgesRun{0};

void GateTestPurge() {
    gateGuardedMemoryThere.store(false);
    std::this_thread::yield();
    gateGuardedMemoryThere.store(true);
    gatePurgesRun.fetch_add(1);
}

} // namespace

TEST(QueryGate, NoPurgeRunsInsideAQueryOfAnyThreadThreadsComingAndGoing) {
    std::atomic<int> seenGone{0};
    std::atomic<bool> stop{false};
    // Threads that end and are replaced leave their announcements to newcomers.
    auto generation = [&](int queries) {
        for (int i = 0; i < queries; ++i) {
            RayQueryScope outer;
            RayQueryScope nested;
            if (!gateGuardedMemoryThere.load())
                seenGone.fetch_add(1);
            std::this_thread::yield();
            if (!gateGuardedMemoryThere.load())
                seenGone.fetch_add(1);
        }
    };
    std::thread purger([&] {
        while (!stop.load()) {
            RunWithoutQueries(GateTestPurge);
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> workers;
        for (int worker = 0; worker < 4; ++worker)
            workers.emplace_back(generation, 200);
        for (std::thread& worker : workers)
            worker.join();
    }
    stop.store(true);
    purger.join();
    EXPECT_EQ(seenGone.load(), 0);
    EXPECT_GT(gatePurgesRun.load(), 0);
}

TEST(QueryGate, APurgeAskedForInsideAQueryRunsWhenTheQueryLeaves) {
    const int before = gatePurgesRun.load();
    {
        RayQueryScope scope;
        RunWithoutQueries(GateTestPurge);
        EXPECT_EQ(gatePurgesRun.load(), before);
    }
    EXPECT_EQ(gatePurgesRun.load(), before + 1);
}

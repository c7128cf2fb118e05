// One pool taken from and given back to by several threads at once, as the user-interface thread
// and the render workers do. The test also builds alone under ThreadSanitizer with the pools and
// the point cache table only (tests/CMakeLists.txt), so that a read of a chunk's filing outside
// the pool's lock, against a write under it, fails there.
#include "foundation/MemoryPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

// A chunk's blocks are freed by one thread while another takes from or frees into the same
// chunk, which files the chunk again under the pool's lock.
TEST(MemoryPoolThreads, ManyThreadsAllocateAndFreeInOnePoolAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kSteps = 20000;
    MemoryPool pool;
    std::size_t baseline = GetPoolTotal();
    std::atomic<int> dirtyBlocks{0}, overwrittenBlocks{0}, failedAllocations{0};
    auto work = [&](int seed) {
        std::mt19937 random(seed);
        const unsigned char mark = static_cast<unsigned char>(seed + 1);
        struct Held {
            unsigned char* bytes;
            std::size_t size;
        };
        std::vector<Held> held;
        auto release = [&](std::size_t index) {
            Held h = held[index];
            if (!std::all_of(h.bytes, h.bytes + h.size, [&](unsigned char b) { return b == mark; }))
                ++overwrittenBlocks;
            PoolFree(pool, h.bytes);
            held[index] = held.back();
            held.pop_back();
        };
        for (int step = 0; step < kSteps; ++step) {
            if (held.size() >= 64 || (!held.empty() && random() % 3 == 0)) {
                release(random() % held.size());
                continue;
            }
            // Mostly small records, now and then one that needs a chunk of its own.
            std::size_t size = random() % 500 == 0 ? 40000 : 1 + random() % 600;
            auto* bytes = static_cast<unsigned char*>(PoolAlloc(pool, size));
            if (!bytes) {
                ++failedAllocations;
                continue;
            }
            if (!std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; }))
                ++dirtyBlocks;
            std::memset(bytes, mark, size);
            held.push_back({bytes, size});
        }
        while (!held.empty())
            release(held.size() - 1);
    };
    std::vector<std::thread> threads;
    for (int seed = 0; seed < kThreads; ++seed)
        threads.emplace_back(work, seed);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failedAllocations.load(), 0);
    EXPECT_EQ(dirtyBlocks.load(), 0);
    EXPECT_EQ(overwrittenBlocks.load(), 0);
    EXPECT_TRUE(pool.HoldsNoChunk());
    EXPECT_EQ(GetPoolTotal(), baseline);
}

TEST(MemoryPoolThreads, ThreadsThatFindAnEmptyPoolAtOnceLeaveItOneChunk) {
    // Each makes a chunk before taking the pool's lock; all but the first to come back find
    // room in that one and give theirs back.
    constexpr int kThreads = 8;
    MemoryPool pool;
    const std::size_t baseline = GetPoolTotal();
    std::atomic<int> waiting{kThreads};
    std::vector<void*> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            for (--waiting; waiting > 0;)
                std::this_thread::yield();
            blocks[i] = PoolAlloc(pool, 100);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(GetPoolTotal(), baseline + kPoolChunkSize + kSystemChunkPrefix);
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
    for (void* block : blocks) {
        EXPECT_NE(block, nullptr);
        PoolFree(pool, block);
    }
    EXPECT_TRUE(pool.HoldsNoChunk());
    EXPECT_EQ(GetPoolTotal(), baseline);
}

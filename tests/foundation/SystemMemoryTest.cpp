// The pools' system memory: every size comes zero-filled and aligned to a cache line, also where it
// reuses memory given back written all over or pages made ahead, and pages shared by many
// chunks are given back; containers on it.
#include "foundation/SystemMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef VESK_USE_POOLS
constexpr bool kPools = true;
#else
constexpr bool kPools = false;
#endif

bool ZeroFilled(const void* memory, std::size_t amount) {
    const auto* bytes = static_cast<const unsigned char*>(memory);
    return std::all_of(bytes, bytes + amount, [](unsigned char byte) { return byte == 0; });
}

TEST(SystemMemory, EverySizeComesZeroFilledAlsoWhenItReusesMemory) {
    // Each size taken more often than a huge page holds of it, so that pages fill and empty,
    // and the pages one size left empty are cut anew for the next:
    // standard chunks, large pool blocks, a patch block's worth, the larger slots at and past
    // their ends, a whole page's slot, just more than it, and more than one huge page.
    const struct {
        std::size_t amount;
        int count;
    } cases[] = {{100, 150},  {32784, 150}, {40000, 150}, {54608, 150},
                 {55168, 80}, {55169, 40},  {139776, 40}, {299584, 20},
                 {699000, 8}, {2097088, 3}, {2097089, 3}, {std::size_t{3} << 20, 3}};
    for (const auto& [amount, count] : cases) {
        SCOPED_TRACE("amount " + std::to_string(amount));
        for (int round = 0; round < 2; ++round) {
            std::vector<void*> chunks;
            for (int i = 0; i < count; ++i) {
                void* chunk = TakeSystemMemory(amount);
                ASSERT_NE(chunk, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % kSystemMemoryAlignment, 0u);
                EXPECT_TRUE(ZeroFilled(chunk, amount)) << "chunk " << i << ", round " << round;
                chunks.push_back(chunk);
            }
            // Given back in an order other than taken, written all over.
            std::reverse(chunks.begin() + count / 3, chunks.end());
            for (void* chunk : chunks) {
                std::memset(chunk, 0xA5, amount);
                GiveBackSystemMemory(chunk, amount);
            }
        }
    }
}

// A client that asks for the room of its amount can use all of it, and asking again for that
// room sets aside no more.
TEST(SystemMemory, TheRoomOfAnAmountIsAllUsable) {
    for (std::size_t amount : {std::size_t{1}, std::size_t{32784}, std::size_t{196632},
                               std::size_t{393296}, std::size_t{2097089}, std::size_t{3} << 20}) {
        SCOPED_TRACE("amount " + std::to_string(amount));
        const std::size_t room = SystemMemoryRoom(amount);
        EXPECT_GE(room, amount);
        EXPECT_EQ(SystemMemoryRoom(room), room);
        for (int round = 0; round < 2; ++round) {
            void* memory = TakeSystemMemory(room);
            ASSERT_NE(memory, nullptr);
            EXPECT_TRUE(ZeroFilled(memory, room)) << "round " << round;
            std::memset(memory, 0x5A, room);
            GiveBackSystemMemory(memory, room);
        }
    }
}

TEST(SystemMemory, ThreadsTakingSlotsWhilePagesAreMadeGetEachTheirOwn) {
    // Two sizes that share no page, taken by eight threads at once for many pages' worth:
    // every slot comes zero-filled and keeps its owner's mark until it is given back. Without
    // pages made ahead, with a few made ahead on a thread of their own (a second reserve made
    // meanwhile leaves the first as it is), and after the reserve ended with pages unused.
    constexpr int kThreads = 8;
    constexpr int kSlotsEach = 40;
    auto takeOnEightThreads = [] {
        std::vector<int> spoiled(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&spoiled, t] {
                const std::size_t amount = t % 2 == 0 ? 32784 : 139776;
                const auto mark = static_cast<unsigned char>(t + 1);
                std::vector<unsigned char*> taken;
                for (int i = 0; i < kSlotsEach; ++i) {
                    auto* bytes = static_cast<unsigned char*>(TakeSystemMemory(amount));
                    if (!bytes || !ZeroFilled(bytes, amount)) {
                        ++spoiled[t];
                        continue;
                    }
                    std::memset(bytes, mark, amount);
                    taken.push_back(bytes);
                }
                for (unsigned char* bytes : taken) {
                    if (!std::all_of(bytes, bytes + amount,
                                     [&](unsigned char b) { return b == mark; }))
                        ++spoiled[t];
                    GiveBackSystemMemory(bytes, amount);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        return spoiled;
    };
    const std::vector<int> none(kThreads, 0);
    EXPECT_EQ(takeOnEightThreads(), none) << "no reserve";
    {
        const FreshPageReserve reserve(3);
        const FreshPageReserve second(5);
        EXPECT_EQ(takeOnEightThreads(), none) << "with a reserve";
        // Time for the reserve to fault pages in that nobody takes before it ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(takeOnEightThreads(), none) << "after the reserve";
}

// Within a reuse scope the pages of a large block given back serve the slots taken next, which
// come zero-filled however the block was written; after the scope all goes as before.
TEST(SystemMemory, AReuseScopeTakesSlotsFromPagesGivenBack) {
    constexpr std::size_t kLarge = std::size_t{6} << 20;
    constexpr std::size_t kSlot = 32784;
    for (bool scoped : {true, false}) {
        SCOPED_TRACE(scoped ? "in a scope" : "without one");
        std::vector<void*> slots;
        bool reused = false;
        {
            std::optional<SystemMemoryReuse> reuse;
            if (scoped)
                reuse.emplace();
            auto* large = static_cast<char*>(TakeSystemMemory(kLarge));
            ASSERT_NE(large, nullptr);
            std::memset(large, 0xA5, kLarge);
            GiveBackSystemMemory(large, kLarge);
            // More slots than the spare pages kept without a scope hold.
            for (int i = 0; i < 200; ++i) {
                auto* slot = static_cast<char*>(TakeSystemMemory(kSlot));
                ASSERT_NE(slot, nullptr);
                EXPECT_TRUE(ZeroFilled(slot, kSlot)) << "slot " << i;
                std::memset(slot, 0x5A, kSlot);
                reused = reused || (slot >= large && slot < large + kLarge);
                slots.push_back(slot);
            }
        }
        for (void* slot : slots)
            GiveBackSystemMemory(slot, kSlot);
        // Without the pools every request goes to the runtime library.
        if (scoped && kPools) {
            EXPECT_TRUE(reused);
        }
    }
}

// A table growing from the runtime library's memory into huge pages and back keeps its values:
// each block goes back to where it came from (the memory checkers' build sees a mismatch).
TEST(SystemMemory, ContainerGrowsAcrossItsSourcesKeepingItsValues) {
    std::vector<std::uint32_t, SystemMemoryAllocator<std::uint32_t>> values;
    for (std::uint32_t i = 0; i < 700000; ++i)
        values.push_back(i * 7);
    for (std::uint32_t i = 0; i < values.size(); i += 997)
        ASSERT_EQ(values[i], i * 7) << "at " << i;
    values.resize(100);
    values.shrink_to_fit();
    EXPECT_EQ(values.back(), 99u * 7);
}

} // namespace

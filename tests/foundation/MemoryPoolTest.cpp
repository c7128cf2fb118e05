// The pools' choice of chunk and first fit in it, splitting, merging, zero fill, poisoning and
// chunk accounting, the arena, and the memory limit's purge protocol. Pools of the tests' own keep
// the algorithm under test in every build, also where the named entries hand each block to the
// runtime library.
#include "foundation/MemoryPool.h"

#include "foundation/MemoryPoison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sizes on this host: a chunk's block area and what a standard chunk costs in the total.
constexpr std::size_t kCapacity = kPoolChunkSize - kChunkHeaderSize;
constexpr std::size_t kChunkCost = kPoolChunkSize + kSystemChunkPrefix;
static_assert(kCapacity == 32720 && kChunkCost == 32784);

bool AllZero(const char* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count, [](char c) { return c == 0; });
}

// A pool of the test's own. It ends by freeing what it still holds and checking that every chunk
// went back to the runtime library.
class OwnPool {
public:
    OwnPool() = default;
    OwnPool(const OwnPool&) = delete;
    OwnPool& operator=(const OwnPool&) = delete;
    ~OwnPool() {
        for (char* block : live_)
            PoolFree(pool_, block);
        EXPECT_TRUE(pool_.HoldsNoChunk());
        EXPECT_EQ(GetPoolTotal(), baseline_);
    }

    char* Alloc(std::size_t size) {
        char* block = static_cast<char*>(PoolAlloc(pool_, size));
        if (block)
            live_.push_back(block);
        return block;
    }
    // A request whose block (header included) is exactly `blockSize` bytes.
    char* Block(std::size_t blockSize) { return Alloc(blockSize - kBlockHeaderSize); }
    void Free(char* block) {
        live_.erase(std::find(live_.begin(), live_.end(), block));
        PoolFree(pool_, block);
    }
    // Carves a new chunk into blocks of the given sizes, then takes the rest of it, so that the
    // chunk has no free block left. The pool's other chunks must be full.
    std::vector<char*> FillNewChunk(const std::vector<std::size_t>& blockSizes) {
        std::vector<char*> blocks;
        std::size_t used = 0;
        for (std::size_t size : blockSizes) {
            blocks.push_back(Block(size));
            used += size;
        }
        Block(kCapacity - used);
        return blocks;
    }

    MemoryPool& Pool() { return pool_; }
    std::size_t Baseline() const { return baseline_; }

private:
    MemoryPool pool_;
    std::size_t baseline_ = GetPoolTotal();
    std::vector<char*> live_;
};

TEST(MemoryPool, BlocksFollowOneAnotherAlignedAndRoundedWithTheirHeaders) {
    struct Case {
        std::size_t request, blockSize;
    } cases[] = {{0, 16}, {1, 32}, {16, 32}, {17, 48}, {100, 128}, {512, 528}};
    OwnPool pool;
    for (const Case& c : cases) {
        SCOPED_TRACE("request " + std::to_string(c.request));
        char* block = pool.Alloc(c.request);
        char* next = pool.Alloc(0);
        ASSERT_TRUE(block && next);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPoolAlignment, 0u);
        EXPECT_EQ(static_cast<std::size_t>(next - block), c.blockSize);
    }
}

TEST(MemoryPool, FirstFitWalksFreeBlocksFromTheHighestAddressAndSplits) {
    OwnPool pool;
    // a, c and e become free; b and d keep them apart.
    std::vector<char*> blocks = pool.FillNewChunk({64, 64, 128, 64, 64});
    char *a = blocks[0], *c = blocks[2], *e = blocks[4];
    pool.Free(a);
    pool.Free(c);
    pool.Free(e);
    EXPECT_EQ(pool.Block(64), e);
    EXPECT_EQ(pool.Block(64), c);      // the lower part of c
    EXPECT_EQ(pool.Block(64), c + 64); // the rest of c, still above a
    EXPECT_EQ(pool.Block(64), a);
    char* fresh = pool.Block(64); // nothing free is left: a new chunk
    EXPECT_TRUE(fresh < a || fresh >= a + kCapacity);
    EXPECT_EQ(GetPoolTotal(), pool.Baseline() + 2 * kChunkCost);
}

// However many chunks the pool holds, a block goes to the chunk whose largest free block is the
// smallest that fits, and a new chunk comes only when none fits.
TEST(MemoryPool, BlockGoesToTheChunkWhoseLargestFreeBlockIsTheSmallestThatFits) {
    constexpr std::size_t kSlot = 2048;
    OwnPool pool;
    std::vector<std::vector<char*>> chunks;
    for (int i = 0; i < 64; ++i)
        chunks.push_back(pool.FillNewChunk(std::vector<std::size_t>(15, kSlot)));
    // Holes of one slot in chunk 7, two in chunk 40, three in chunk 21 and five in chunk 58.
    for (auto [chunk, slots] : {std::pair{7, 1}, {40, 2}, {21, 3}, {58, 5}})
        for (int slot = 0; slot < slots; ++slot)
            pool.Free(chunks[chunk][slot]);
    struct Case {
        std::size_t blockSize;
        int chunk, slot; // where the block starts; chunk -1: in a new chunk
    } cases[] = {
        {2 * kSlot, 40, 0},       // exactly chunk 40's hole
        {3 * kSlot - 128, 21, 0}, // leaves 128 bytes in chunk 21
        {kSlot, 7, 0},            // exactly chunk 7's hole
        {4 * kSlot, 58, 0},       // leaves one slot in chunk 58
        {kSlot, 58, 4},           // that slot
        {2 * kSlot, -1, 0},       // no chunk has room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("block of " + std::to_string(c.blockSize));
        const std::size_t total = GetPoolTotal();
        char* block = pool.Block(c.blockSize);
        if (c.chunk < 0) {
            EXPECT_EQ(GetPoolTotal(), total + kChunkCost);
            continue;
        }
        EXPECT_EQ(block, chunks[c.chunk][c.slot]);
        EXPECT_EQ(GetPoolTotal(), total);
    }
}

// Chunks made for blocks larger than a standard chunk's area share one list; a block goes to
// one of them only where it fits.
TEST(MemoryPool, LargeBlockGoesToALargeChunkWhereItFits) {
    OwnPool pool;
    ASSERT_NE(NewPoolChunk(pool.Pool(), 50000), nullptr);
    ASSERT_NE(NewPoolChunk(pool.Pool(), 40000), nullptr); // filed last, searched first
    const std::size_t total = GetPoolTotal();
    EXPECT_NE(pool.Block(45000), nullptr);
    EXPECT_NE(pool.Block(40000), nullptr);
    EXPECT_EQ(GetPoolTotal(), total);
    EXPECT_NE(pool.Block(40000), nullptr);
    EXPECT_GT(GetPoolTotal(), total);
}

TEST(MemoryPool, FreeBlockIsTakenWholeWhenTheRestWouldBeNoMoreThanAHeader) {
    struct Case {
        std::size_t freeSize, blockSize;
        bool cut;
    } cases[] = {{64, 64, false}, {80, 64, false}, {96, 64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("free block " + std::to_string(c.freeSize));
        OwnPool pool;
        char* gap = pool.FillNewChunk({c.freeSize})[0];
        pool.Free(gap);
        EXPECT_EQ(pool.Block(c.blockSize), gap);
        // A header-only block lands in the rest only when the free block was cut.
        char* tiny = pool.Block(16);
        EXPECT_EQ(tiny == gap + c.blockSize, c.cut);
        // Spare bytes of an uncut block still count as free: the pool gives the chunk back.
    }
}

TEST(MemoryPool, ReusedMemoryReadsBackZero) {
    OwnPool pool;
    ASSERT_NE(pool.Alloc(40), nullptr);
    char* block = pool.Alloc(200);
    std::memset(block, 0xAB, 200);
    pool.Free(block);
    char* again = pool.Alloc(200);
    ASSERT_EQ(again, block);
    EXPECT_TRUE(AllZero(again, 200));
}

TEST(MemoryPool, FreedBlocksArePoisonedForTheSanitizerUntilTakenAgain) {
    if (!kPoisonsMemory)
        GTEST_SKIP() << "only the sanitizer build sees poisoned memory";
    OwnPool pool;
    std::vector<char*> blocks = pool.FillNewChunk({64, 64, 64});
    for (char* block : blocks)
        EXPECT_FALSE(IsPoisonedMemory(block) || IsPoisonedMemory(block + 47));
    pool.Free(blocks[1]);
    EXPECT_TRUE(IsPoisonedMemory(blocks[1]) && IsPoisonedMemory(blocks[1] + 47));
    EXPECT_FALSE(IsPoisonedMemory(blocks[0] + 47) || IsPoisonedMemory(blocks[2]));
    EXPECT_DEATH(*static_cast<volatile char*>(blocks[1] + 8) = 1, "use-after-poison");
    // Merged with the block below it, its header is inside the free space too.
    pool.Free(blocks[0]);
    EXPECT_TRUE(IsPoisonedMemory(blocks[1] - kBlockHeaderSize));
    char* again = pool.Block(128);
    ASSERT_EQ(again, blocks[0]);
    EXPECT_FALSE(IsPoisonedMemory(again) || IsPoisonedMemory(again + 111));
}

TEST(MemoryPool, ThreeAdjacentFreedBlocksMergeInAnyOrder) {
    const int orders[][3] = {{0, 2, 1}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        OwnPool pool;
        // The fourth block stays allocated, and the rest of the chunk is taken.
        std::vector<char*> blocks = pool.FillNewChunk({64, 64, 64, 64});
        for (char* block : blocks)
            std::memset(block, 0x5A, 64 - kBlockHeaderSize);
        for (int index : order)
            pool.Free(blocks[index]);
        // Only one free block of all three together can hold this.
        char* merged = pool.Block(3 * 64);
        ASSERT_EQ(merged, blocks[0]);
        EXPECT_TRUE(AllZero(merged, 3 * 64 - kBlockHeaderSize));
    }
}

TEST(MemoryPool, EmptyChunkIsGivenBackAndLowersTheTotal) {
    OwnPool pool;
    char* first = pool.Alloc(8);
    char* second = pool.Alloc(8);
    EXPECT_EQ(GetPoolTotal(), pool.Baseline() + kChunkCost);
    pool.Free(first);
    EXPECT_EQ(GetPoolTotal(), pool.Baseline() + kChunkCost);
    pool.Free(second);
    EXPECT_EQ(GetPoolTotal(), pool.Baseline());
    EXPECT_TRUE(pool.Pool().HoldsNoChunk());
}

// Chunks at the front, in the middle and at the end of the pool's list empty in every order;
// each leaves at once, the others keep serving, and the total follows.
TEST(MemoryPool, ChunksEmptiedInAnyOrderLeaveThePool) {
    constexpr std::size_t kHalfChunk = kCapacity / 2 / kPoolAlignment * kPoolAlignment;
    const int orders[][4] = {{1, 2, 0, 3}, {0, 3, 1, 2}, {3, 0, 2, 1}, {2, 1, 3, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]) + std::to_string(order[3]));
        OwnPool pool;
        // Two blocks fill a chunk, so that chunk i holds blocks 2i and 2i+1.
        std::vector<char*> blocks;
        for (int i = 0; i < 8; ++i)
            blocks.push_back(pool.Block(kHalfChunk));
        EXPECT_EQ(GetPoolTotal(), pool.Baseline() + 4 * kChunkCost);
        std::size_t chunksLeft = 4;
        for (int chunk : order) {
            pool.Free(blocks[2 * chunk]);
            pool.Free(blocks[2 * chunk + 1]);
            --chunksLeft;
            EXPECT_EQ(GetPoolTotal(), pool.Baseline() + chunksLeft * kChunkCost);
            // The chunks left still serve: a block freed and taken again comes back in place.
            for (int other = 0; other < 4 && chunksLeft > 0; ++other) {
                if (std::find(order, order + 4 - chunksLeft, other) != order + 4 - chunksLeft)
                    continue;
                char* block = blocks[2 * other];
                pool.Free(block);
                EXPECT_EQ(pool.Block(kHalfChunk), block);
            }
        }
        EXPECT_TRUE(pool.Pool().HoldsNoChunk());
    }
}

TEST(MemoryPool, LargeRequestGetsAChunkOfExactlyItsBlockAndHeader) {
    struct Case {
        std::size_t request, chunkSize;
    } cases[] = {
        {kCapacity - kBlockHeaderSize, kPoolChunkSize}, // 32704: the largest that fits
        {kCapacity - kBlockHeaderSize + 1, 32736 + kChunkHeaderSize},
        {40000, 40016 + kChunkHeaderSize},
    };
    OwnPool pool;
    for (const Case& c : cases) {
        SCOPED_TRACE("request " + std::to_string(c.request));
        char* block = pool.Alloc(c.request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(GetPoolTotal(), pool.Baseline() + c.chunkSize + kSystemChunkPrefix);
        EXPECT_TRUE(AllZero(block, c.request));
        pool.Free(block);
        EXPECT_EQ(GetPoolTotal(), pool.Baseline());
    }
}

// Blocks cut from a chunk of their own however much room the others have: they follow one
// another zero-filled, and they are freed like any other block.
TEST(MemoryPool, BlocksInANewChunkFollowOneAnotherInAChunkOfTheirOwn) {
    OwnPool pool;
    pool.Alloc(8);
    constexpr std::size_t kHalf = kCapacity / 2 - 64;
    void* blocks[2] = {};
    ASSERT_TRUE(PoolAllocInNewChunk(pool.Pool(), kHalf, blocks, 2));
    EXPECT_EQ(GetPoolTotal(), pool.Baseline() + 2 * kChunkCost);
    const std::size_t blockSize = (kHalf + kBlockHeaderSize + 15) / 16 * 16;
    EXPECT_EQ(static_cast<char*>(blocks[1]), static_cast<char*>(blocks[0]) + blockSize);
    for (void* block : blocks)
        EXPECT_TRUE(AllZero(static_cast<char*>(block), kHalf));
    for (void* block : blocks)
        PoolFree(pool.Pool(), block);
    EXPECT_EQ(GetPoolTotal(), pool.Baseline() + kChunkCost);
    EXPECT_FALSE(PoolAllocInNewChunk(pool.Pool(), 16, blocks, 0));
}

TEST(MemoryPool, BlockOfAnotherPoolIsIgnored) {
    OwnPool pool;
    char* mine = pool.Alloc(32);
    OwnPool other; // ends first, while `pool` still holds its chunk
    char* foreign = other.Alloc(32);
    std::size_t total = GetPoolTotal();
    PoolFree(pool.Pool(), foreign);
    PoolFree(other.Pool(), mine);
    EXPECT_EQ(GetPoolTotal(), total);
    EXPECT_NE(pool.Alloc(32), mine); // still allocated
    EXPECT_NE(other.Alloc(32), foreign);
}

TEST(Arena, RoundsRequestsAndStartsAgainAfterAReset) {
    ResetArena();
    char* first = static_cast<char*>(ArenaAlloc(5));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<char*>(ArenaAlloc(1)), first + kPoolAlignment);
    std::size_t withFirstBlock = GetPoolTotal();
    // Two blocks more; what the first had left is not used again.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(ArenaAlloc(20000), nullptr);
    EXPECT_EQ(GetPoolTotal(), withFirstBlock + 2 * kChunkCost);
    ResetArena();
    EXPECT_EQ(GetPoolTotal(), withFirstBlock);
    EXPECT_EQ(ArenaAlloc(16), first);
}

TEST(Arena, RefusesMoreThanABlockHoldsAndLeavesNoRoom) {
    constexpr std::size_t kLargest = kPoolChunkSize - kPoolAlignment; // after the block link
    ResetArena();
    char* first = static_cast<char*>(ArenaAlloc(16));
    EXPECT_EQ(ArenaAlloc(kLargest + 1), nullptr);
    EXPECT_EQ(ArenaAlloc(SIZE_MAX), nullptr);
    std::size_t total = GetPoolTotal();
    // The failure left no room: even a small request opens a new block.
    char* next = static_cast<char*>(ArenaAlloc(16));
    EXPECT_NE(next, first + kPoolAlignment);
    EXPECT_EQ(GetPoolTotal(), total + kChunkCost);
    EXPECT_NE(ArenaAlloc(kLargest), nullptr);
    ResetArena();
    EXPECT_EQ(ArenaAlloc(16), first);
}

// Puts something into every cache that a purge releases; answers the total afterwards.
std::size_t FillRenderCaches(char*& firstArenaAddress) {
    ResetArena();
    firstArenaAddress = static_cast<char*>(ArenaAlloc(16));
    ArenaAlloc(20000);
    ArenaAlloc(20000);
    QuadrangleAlloc(64);
    return GetPoolTotal();
}

TEST(MemoryLimit, PurgeStartsOneByteAboveTheLimit) {
    SetMemoryLimit(32704);
    const std::size_t limit = 32704u * 1024;
    ASSERT_EQ(GetMemoryLimit(), limit);
    SetLowMemoryFlag(0);
    char* firstArenaAddress = nullptr;
    std::size_t cached = FillRenderCaches(firstArenaAddress);
    ASSERT_LT(cached + kSystemChunkPrefix, limit);

    void* filler = SystemAllocChunk(limit - cached - kSystemChunkPrefix);
    ASSERT_EQ(GetPoolTotal(), limit);
    CheckMemoryLimit();
    EXPECT_EQ(GetPoolTotal(), limit);
    EXPECT_FALSE(quadranglePool.HoldsNoChunk());

    SystemFreeChunk(filler);
    filler = SystemAllocChunk(limit - cached - kSystemChunkPrefix + 1);
    ASSERT_EQ(GetPoolTotal(), limit + 1);
    CheckMemoryLimit();
    EXPECT_TRUE(quadranglePool.HoldsNoChunk());
    EXPECT_EQ(GetPoolTotal(), limit + 1 - 2 * kChunkCost); // quadrangle chunk, arena block
    EXPECT_EQ(ArenaAlloc(16), firstArenaAddress);
    SystemFreeChunk(filler);
}

TEST(MemoryLimit, LowMemoryFlagPurgesBelowTheLimitAndIsCleared) {
    SetMemoryLimit(32704);
    char* firstArenaAddress = nullptr;
    FillRenderCaches(firstArenaAddress);
    SetLowMemoryFlag(1);
    CheckMemoryLimit();
    EXPECT_EQ(GetLowMemoryFlag(), 0);
    EXPECT_TRUE(quadranglePool.HoldsNoChunk());
    EXPECT_EQ(ArenaAlloc(16), firstArenaAddress);
}

TEST(MemoryLimit, IsComputedWithoutA32BitWrap) {
    SetMemoryLimit(4u * 1024 * 1024); // 4 GB in kilobytes
    EXPECT_EQ(GetMemoryLimit(), std::uint64_t{4} << 30);
    SetMemoryLimit(32704);
}

} // namespace

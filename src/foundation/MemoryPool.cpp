#include "foundation/MemoryPool.h"

#include "foundation/MemoryPoison.h"
#include "foundation/SystemMemory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

struct PoolBlock {
    std::size_t size; // header included
    union {
        // A free block: the next free block of its chunk, lower in memory.
        PoolBlock* nextFree;
        // A block handed out: its chunk, so that freeing it needs no search through the pool.
        PoolChunk* chunk;
    };
};

struct PoolChunk {
    // The chunks of the pool's list that the chunk is filed in, linked both ways, so that a
    // chunk moves to another list, or leaves the pool, at once.
    PoolChunk* next;
    PoolChunk* previous;
    PoolBlock* firstFree; // free blocks in descending address order
    // The pool the chunk is filed in: a block of another pool is told apart without a search.
    // Written once, under the pool's lock, when the chunk joins the pool and before any block of
    // it is handed out, so that a free reads it without the lock.
    MemoryPool* owner;
    // The size of the largest free block, which files the chunk; 0 when none is free.
    std::size_t largestFree;
    // Counts the spare bytes of blocks taken whole too, so that it reaches the area's size
    // when the last block goes.
    std::size_t freeBytes;
};

static_assert(sizeof(PoolBlock) == kBlockHeaderSize);
static_assert(sizeof(PoolChunk) == kChunkHeaderSize);
static_assert(kChunkHeaderSize % kPoolAlignment == 0);
static_assert(kSystemChunkPrefix % kPoolAlignment == 0);

MemoryPool generalPool;
MemoryPool imagePool;
MemoryPool quadranglePool;
MemoryPool particlePool;

namespace {

std::atomic<std::size_t> poolTotal{0};
// No limit until the application sets its pool limit: a limit of 0 would purge the renderer's
// caches before every camera ray.
std::atomic<std::uint64_t> memoryLimit{std::numeric_limits<std::uint64_t>::max()};
std::atomic<int> lowMemoryFlag{0};

// The renderer registers its purge at start-up; a few slots are enough for the caches there are.
constexpr int kMaxPurgeHandlers = 4;
std::atomic<void (*)()> purgeHandlers[kMaxPurgeHandlers] = {};

struct ArenaState {
    char* firstBlock = nullptr;
    char* lastBlock = nullptr;
    std::size_t firstBlockSize = 0;
    char* position = nullptr;
    std::size_t remaining = 0;
    std::mutex lock;
};
ArenaState arena;

// Arena blocks start with the link to the next block, padded to the alignment.
constexpr std::size_t kArenaLinkSize = kPoolAlignment;

constexpr std::size_t RoundUp(std::size_t value, std::size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

char*& ArenaLink(char* block) {
    return *reinterpret_cast<char**>(block);
}

PoolBlock* BlockAt(char* address) {
    return reinterpret_cast<PoolBlock*>(address);
}

char* Bytes(void* address) {
    return static_cast<char*>(address);
}

// What follows a free block's header is nobody's: under the sanitizer a stale read or write
// of a freed block is reported. Headers stay open to the pool's own walks.
void PoisonFreeBlock(PoolBlock* block) {
    PoisonMemory(Bytes(block) + kBlockHeaderSize, block->size - kBlockHeaderSize);
}

char* AreaStart(PoolChunk* chunk) {
    return Bytes(chunk) + kChunkHeaderSize;
}

// The size that SystemAllocChunk was asked for the memory at `address`, from the amount it keeps
// in front of it.
std::size_t SystemChunkSize(const void* address) {
    return *reinterpret_cast<const std::size_t*>(static_cast<const char*>(address) -
                                                 kSystemChunkPrefix) -
           kSystemChunkPrefix;
}

// The chunk's size is the one SystemAllocChunk keeps, which leaves the header room for the
// size of its largest free block.
std::size_t Capacity(PoolChunk* chunk) {
    return SystemChunkSize(chunk) - kChunkHeaderSize;
}

char* AreaEnd(PoolChunk* chunk) {
    return AreaStart(chunk) + Capacity(chunk);
}

// Gives the chunk back to the system memory it came from, none of it left poisoned.
void FreeChunk(PoolChunk* chunk) {
    UnpoisonMemory(AreaStart(chunk), Capacity(chunk));
    SystemFreeChunk(chunk);
}

// A chunk able to hold a block of `blockSize` bytes, not yet in any pool. Callers make it
// before taking the pool's lock: the first touch of fresh system memory may fault in and
// zero-fill a whole huge page, and the other threads of the pool should not wait for that.
PoolChunk* MakeChunk(std::size_t blockSize) {
    if (blockSize > SIZE_MAX - kChunkHeaderSize - kSystemChunkPrefix)
        return nullptr;
    std::size_t chunkSize = kPoolChunkSize;
    if (blockSize + kChunkHeaderSize > chunkSize)
        chunkSize = blockSize + kChunkHeaderSize;
    void* memory = nullptr;
    while (chunkSize >= blockSize + kChunkHeaderSize) {
        memory = SystemAllocChunk(chunkSize);
        if (memory || chunkSize < 1024)
            break;
        chunkSize -= 1024;
    }
    if (!memory)
        return nullptr;
    auto* chunk = static_cast<PoolChunk*>(memory);
    chunk->freeBytes = chunk->largestFree = Capacity(chunk);
    PoolBlock* whole = BlockAt(AreaStart(chunk));
    whole->size = chunk->freeBytes;
    whole->nextFree = nullptr;
    chunk->firstFree = whole;
    chunk->next = chunk->previous = nullptr;
    chunk->owner = nullptr;
    PoisonFreeBlock(whole);
    return chunk;
}

// The list of chunks whose largest free block has `size` bytes: sizes below a standard chunk's
// area have a list each, so that every chunk of a list has room for a block of that size.
std::size_t RoomList(std::size_t size) {
    return std::min(size / kPoolAlignment, kPoolRoomLists - 1);
}

// The first list from `list` on that holds a chunk; kPoolRoomLists when none does.
std::size_t FirstFilledList(const MemoryPool& pool, std::size_t list) {
    std::size_t word = list / 64;
    if (word >= kPoolRoomListWords)
        return kPoolRoomLists;
    std::uint64_t bits = pool.filledLists[word] & (~std::uint64_t{0} << list % 64);
    while (!bits) {
        if (++word == kPoolRoomListWords)
            return kPoolRoomLists;
        bits = pool.filledLists[word];
    }
    return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// Under the pool's lock: puts the chunk at the head of the list of its largest free block.
void LinkChunk(MemoryPool& pool, PoolChunk* chunk) {
    const std::size_t list = RoomList(chunk->largestFree);
    chunk->previous = nullptr;
    chunk->next = pool.chunksByRoom[list];
    if (chunk->next)
        chunk->next->previous = chunk;
    pool.chunksByRoom[list] = chunk;
    pool.filledLists[list / 64] |= std::uint64_t{1} << list % 64;
}

// Under the pool's lock: a chunk made by MakeChunk joins the pool.
void FileChunk(MemoryPool& pool, PoolChunk* chunk) {
    chunk->owner = &pool;
    LinkChunk(pool, chunk);
}

// Under the pool's lock: takes the chunk out of its list.
void UnfileChunk(MemoryPool& pool, PoolChunk* chunk) {
    const std::size_t list = RoomList(chunk->largestFree);
    if (chunk->previous)
        chunk->previous->next = chunk->next;
    else
        pool.chunksByRoom[list] = chunk->next;
    if (chunk->next)
        chunk->next->previous = chunk->previous;
    if (!pool.chunksByRoom[list])
        pool.filledLists[list / 64] &= ~(std::uint64_t{1} << list % 64);
}

// Under the pool's lock: files the chunk again when its largest free block became `largest`.
void RefileChunk(MemoryPool& pool, PoolChunk* chunk, std::size_t largest) {
    if (RoomList(largest) == RoomList(chunk->largestFree)) {
        chunk->largestFree = largest;
        return;
    }
    UnfileChunk(pool, chunk);
    chunk->largestFree = largest;
    LinkChunk(pool, chunk);
}

std::size_t LargestFreeBlock(PoolChunk* chunk) {
    std::size_t largest = 0;
    for (PoolBlock* block = chunk->firstFree; block; block = block->nextFree)
        largest = std::max(largest, block->size);
    return largest;
}

// Takes `block` (reached through `link`) for an allocation of `blockSize` bytes, cutting off
// the rest as a new free block when it can hold more than a header.
void* TakeBlock(PoolChunk* chunk, PoolBlock** link, PoolBlock* block, std::size_t blockSize) {
    UnpoisonMemory(Bytes(block) + kBlockHeaderSize, blockSize - kBlockHeaderSize);
    if (block->size - blockSize > kBlockHeaderSize) {
        PoolBlock* rest = BlockAt(Bytes(block) + blockSize);
        UnpoisonMemory(rest, kBlockHeaderSize);
        rest->size = block->size - blockSize;
        rest->nextFree = block->nextFree;
        *link = rest;
    } else {
        *link = block->nextFree;
    }
    chunk->freeBytes -= blockSize;
    block->size = blockSize;
    block->chunk = chunk;
    return Bytes(block) + kBlockHeaderSize;
}

// Under the pool's lock: the first free block of a filed chunk that holds `blockSize` bytes,
// from the highest address down; the chunk's largest free block holds them.
void* TakeFromChunk(MemoryPool& pool, PoolChunk* chunk, std::size_t blockSize) {
    PoolBlock** link = &chunk->firstFree;
    while ((*link)->size < blockSize)
        link = &(*link)->nextFree;
    const std::size_t taken = (*link)->size;
    void* block = TakeBlock(chunk, link, *link, blockSize);
    if (taken == chunk->largestFree)
        RefileChunk(pool, chunk, LargestFreeBlock(chunk));
    return block;
}

// Room in `pool` for `blockSize` bytes, under its lock: the chunk with the smallest largest free
// block that fits, the one filed last among equals; null when no chunk has room. Every chunk of
// a list below the last has room for the list's size; the last list's chunks are checked one by
// one, since its free blocks are of any size from a standard chunk's area up.
void* TakeRoom(MemoryPool& pool, std::size_t blockSize) {
    for (std::size_t list = FirstFilledList(pool, RoomList(blockSize)); list < kPoolRoomLists;
         list = FirstFilledList(pool, list + 1)) {
        for (PoolChunk* chunk = pool.chunksByRoom[list]; chunk; chunk = chunk->next)
            if (chunk->largestFree >= blockSize)
                return TakeFromChunk(pool, chunk, blockSize);
    }
    return nullptr;
}

} // namespace

void* SystemAllocChunk(std::size_t size) {
    if (size > SIZE_MAX / 2)
        return nullptr;
    std::size_t amount = size + kSystemChunkPrefix;
    void* memory = TakeSystemMemory(amount);
    if (!memory)
        return nullptr;
    *static_cast<std::size_t*>(memory) = amount;
    poolTotal += amount;
    return Bytes(memory) + kSystemChunkPrefix;
}

std::size_t SystemChunkRoom(std::size_t size) {
    if (size > SIZE_MAX / 2)
        return size;
    return SystemMemoryRoom(size + kSystemChunkPrefix) - kSystemChunkPrefix;
}

void SystemFreeChunk(void* address) {
    if (!address)
        return;
    char* memory = Bytes(address) - kSystemChunkPrefix;
    const std::size_t amount = *reinterpret_cast<std::size_t*>(memory);
    poolTotal -= amount;
    GiveBackSystemMemory(memory, amount);
}

PoolChunk* NewPoolChunk(MemoryPool& pool, std::size_t blockSize) {
    PoolChunk* chunk = MakeChunk(blockSize);
    if (!chunk)
        return nullptr;
    std::lock_guard guard(pool.lock);
    FileChunk(pool, chunk);
    return chunk;
}

void* PoolAlloc(MemoryPool& pool, std::size_t size) {
    if (size > SIZE_MAX - kBlockHeaderSize - kPoolAlignment)
        return nullptr;
    std::size_t blockSize = RoundUp(size + kBlockHeaderSize, kPoolAlignment);
    {
        std::lock_guard guard(pool.lock);
        if (void* block = TakeRoom(pool, blockSize))
            return block;
    }
    PoolChunk* chunk = MakeChunk(blockSize);
    if (!chunk)
        return nullptr;
    void* block;
    {
        std::lock_guard guard(pool.lock);
        // Another thread may have added room while the chunk was made: use that first, so that
        // the pool holds no more chunks than one thread at a time would have added.
        block = TakeRoom(pool, blockSize);
        if (!block) {
            FileChunk(pool, chunk);
            return TakeFromChunk(pool, chunk, blockSize);
        }
    }
    FreeChunk(chunk);
    return block;
}

bool PoolAllocInNewChunk(MemoryPool& pool, std::size_t size, void* blocks[], int count) {
    if (count <= 0 || size > SIZE_MAX / 2 - kBlockHeaderSize - kPoolAlignment)
        return false;
    const std::size_t blockSize = RoundUp(size + kBlockHeaderSize, kPoolAlignment);
    const auto blocksWanted = static_cast<std::size_t>(count);
    if (blockSize > (SIZE_MAX - kChunkHeaderSize - kSystemChunkPrefix) / blocksWanted)
        return false;
    PoolChunk* chunk = MakeChunk(blockSize * blocksWanted);
    if (!chunk)
        return false;
    for (int i = 0; i < count; ++i)
        blocks[i] = TakeBlock(chunk, &chunk->firstFree, chunk->firstFree, blockSize);
    chunk->largestFree = LargestFreeBlock(chunk);
    std::lock_guard guard(pool.lock);
    FileChunk(pool, chunk);
    return true;
}

void PoolFree(MemoryPool& pool, void* address) {
    if (!address)
        return;
    char* header = Bytes(address) - kBlockHeaderSize;
    PoolBlock* freed = BlockAt(header);
    // The block names its chunk, and the chunk its pool: the cost does not grow with the pool.
    // The chunk cannot go while the block is held, nor change its pool.
    PoolChunk* chunk = freed->chunk;
    if (!chunk || chunk->owner != &pool || header < AreaStart(chunk) || header >= AreaEnd(chunk))
        return;
    std::lock_guard guard(pool.lock);
    std::size_t size = freed->size;

    // The nearest free blocks above and below the freed one, from a walk bounded by the chunk.
    PoolBlock** aboveLink = nullptr;
    PoolBlock** link = &chunk->firstFree;
    while (*link && Bytes(*link) > header) {
        aboveLink = link;
        link = &(*link)->nextFree;
    }
    PoolBlock* lower = *link;

    PoolBlock* merged;
    if (lower && Bytes(lower) + lower->size == header) {
        lower->size += size;
        freed->size = 0;
        freed->nextFree = nullptr;
        merged = lower;
    } else {
        freed->size = size;
        freed->nextFree = lower;
        *link = freed;
        merged = freed;
    }
    if (aboveLink) {
        PoolBlock* above = *aboveLink;
        if (Bytes(merged) + merged->size == Bytes(above)) {
            *aboveLink = merged;
            merged->size += above->size;
            above->size = 0;
            above->nextFree = nullptr;
        }
    }

    chunk->freeBytes += size;
    if (chunk->freeBytes == Capacity(chunk)) {
        UnfileChunk(pool, chunk);
        FreeChunk(chunk);
    } else {
        std::memset(header + kBlockHeaderSize, 0, size - kBlockHeaderSize);
        PoisonFreeBlock(merged);
        // Freeing only grows free blocks: the merged one is the only candidate.
        RefileChunk(pool, chunk, std::max(chunk->largestFree, merged->size));
    }
}

bool MemoryPool::HoldsNoChunk() const {
    return std::all_of(std::begin(filledLists), std::end(filledLists),
                       [](std::uint64_t bits) { return bits == 0; });
}

void FreeQuadranglePool() {
    std::lock_guard guard(quadranglePool.lock);
    for (PoolChunk*& list : quadranglePool.chunksByRoom) {
        while (PoolChunk* chunk = list) {
            list = chunk->next;
            FreeChunk(chunk);
        }
    }
    std::fill(std::begin(quadranglePool.filledLists), std::end(quadranglePool.filledLists), 0);
}

#ifdef VESK_USE_POOLS
#define VESK_POOL_ENTRIES(Alloc, Free, pool)                                                       \
    void* Alloc(std::size_t size) {                                                                \
        return PoolAlloc(pool, size);                                                              \
    }                                                                                              \
    void Free(void* address) {                                                                     \
        PoolFree(pool, address);                                                                   \
    }
#else
// Without the pools every block is a block of its own from the runtime library, so that
// memory checkers see each one; it is still zero-filled and counted.
#define VESK_POOL_ENTRIES(Alloc, Free, pool)                                                       \
    void* Alloc(std::size_t size) {                                                                \
        return SystemAllocChunk(size);                                                             \
    }                                                                                              \
    void Free(void* address) {                                                                     \
        SystemFreeChunk(address);                                                                  \
    }
#endif

namespace {

std::atomic<int> generalAllocFailures{0};

// Takes one of the failures a test asked for; false when none is pending.
bool TakeGeneralAllocFailure() {
    int pending = generalAllocFailures.load();
    while (pending > 0) {
        if (generalAllocFailures.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}

} // namespace

void FailNextGeneralAllocs(int count) {
    generalAllocFailures.store(count > 0 ? count : 0);
}

void* GeneralAlloc(std::size_t size) {
    if (TakeGeneralAllocFailure())
        return nullptr;
#ifdef VESK_USE_POOLS
    return PoolAlloc(generalPool, size);
#else
    return SystemAllocChunk(size);
#endif
}

void GeneralFree(void* address) {
#ifdef VESK_USE_POOLS
    PoolFree(generalPool, address);
#else
    SystemFreeChunk(address);
#endif
}
VESK_POOL_ENTRIES(ObjectAlloc, ObjectFree, generalPool)
VESK_POOL_ENTRIES(GeometryAlloc, GeometryFree, generalPool)
VESK_POOL_ENTRIES(SceneObjectAlloc, SceneObjectFree, generalPool)
VESK_POOL_ENTRIES(StringAlloc, StringFree, generalPool)
VESK_POOL_ENTRIES(ImageAlloc, ImageFree, imagePool)
VESK_POOL_ENTRIES(ParticleAlloc, ParticleFree, particlePool)

// Quadrangles are given back as a whole by FreeQuadranglePool, so they always live in the pool.
void* QuadrangleAlloc(std::size_t size) {
    return PoolAlloc(quadranglePool, size);
}

void QuadrangleFree(void* address) {
    PoolFree(quadranglePool, address);
}

void* ArenaAlloc(std::size_t size) {
    // Anything above a block's room fails below; the cap only keeps the rounding from
    // overflowing.
    size = RoundUp(std::min(size, kPoolChunkSize + 1), kPoolAlignment);
    std::lock_guard guard(arena.lock);
    if (size <= arena.remaining) {
        char* result = arena.position;
        arena.position += size;
        arena.remaining -= size;
        return result;
    }
    char* block = nullptr;
    std::size_t blockSize = kPoolChunkSize;
    while (blockSize >= size + kArenaLinkSize) {
        block = Bytes(SystemAllocChunk(blockSize));
        if (block || blockSize < 1024)
            break;
        blockSize -= 1024;
    }
    if (!block) {
        arena.remaining = 0;
        return nullptr;
    }
    if (arena.lastBlock)
        ArenaLink(arena.lastBlock) = block;
    else {
        arena.firstBlock = block;
        arena.firstBlockSize = blockSize;
    }
    arena.lastBlock = block;
    arena.remaining = blockSize - size - kArenaLinkSize;
    arena.position = block + kArenaLinkSize + size;
    return block + kArenaLinkSize;
}

void ResetArena() {
    std::lock_guard guard(arena.lock);
    if (!arena.firstBlock)
        return;
    char* block = ArenaLink(arena.firstBlock);
    while (block) {
        char* next = ArenaLink(block);
        SystemFreeChunk(block);
        block = next;
    }
    ArenaLink(arena.firstBlock) = nullptr;
    arena.lastBlock = arena.firstBlock;
    arena.position = arena.firstBlock + kArenaLinkSize;
    arena.remaining = arena.firstBlockSize - kArenaLinkSize;
}

std::size_t GetPoolTotal() {
    return poolTotal;
}

void SetMemoryLimit(std::uint32_t kilobytes) {
    memoryLimit = std::uint64_t{kilobytes} * 1024;
}

std::uint64_t GetMemoryLimit() {
    return memoryLimit;
}

void SetLowMemoryFlag(int value) {
    lowMemoryFlag = value;
}

int GetLowMemoryFlag() {
    return lowMemoryFlag;
}

bool AddPurgeHandler(void (*purge)()) {
    for (auto& slot : purgeHandlers) {
        void (*expected)() = nullptr;
        if (slot.load() == purge || slot.compare_exchange_strong(expected, purge))
            return true;
    }
    return false;
}

void CheckMemoryLimit() {
    if (GetPoolTotal() > memoryLimit || lowMemoryFlag != 0) {
        for (auto& slot : purgeHandlers)
            if (void (*purge)() = slot.load())
                purge();
        lowMemoryFlag = 0;
    }
}

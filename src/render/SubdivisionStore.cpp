// Blocks of the quadrangle pool carved by ray workers, their release, and the query gate.
#include "render/SubdivisionStore.h"

#include "foundation/MemoryPool.h"

#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_POISON_PIECES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_POISON_PIECES 1
#endif
#endif

#ifdef VESK_POISON_PIECES
#include <sanitizer/asan_interface.h>
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

struct PieceBlock {
    PieceBlock* next = nullptr;
    PieceBlock* previous = nullptr;
    // Objects carved and not yet released.
    std::atomic<std::uint32_t> live{0};
    // Its carver is done with it: it goes once nothing in it lives.
    std::atomic<bool> retired{false};
    // Carved for pieces that "PRM" segments keep.
    bool kept = false;
    // Bytes in use from the block's start; only its carver moves it.
    std::size_t used = 0;
};

namespace {

constexpr std::size_t kPieceAlignment = 16;
// In front of every carved object: its block.
constexpr std::size_t kPiecePrefix = 16;
constexpr std::size_t kBlockHeader =
    (sizeof(PieceBlock) + kPieceAlignment - 1) / kPieceAlignment * kPieceAlignment;

struct PiecePrefix {
    PieceBlock* block;
    std::size_t size;
};
static_assert(sizeof(PiecePrefix) <= kPiecePrefix);

struct Store {
    std::mutex lock;
    // Blocks in use, and blocks given back and kept for the next frame's subdivisions: no
    // search of the pool, no fresh pages.
    PieceBlock* first = nullptr;
    PieceBlock* firstFree = nullptr;
    std::size_t held = 0;
    std::size_t cached = 0;
    std::atomic<std::uint32_t> generation{1};
    PieceBlockSource source = nullptr;
};

Store& TheStore() {
    static Store store;
    return store;
}

// With the store's lock held: a block that no carver uses waits for the next one.
void KeepForReuse(Store& store, PieceBlock* block) {
    block->next = store.firstFree;
    block->previous = nullptr;
    store.firstFree = block;
    store.cached += kPieceBlockBytes;
    POISON(reinterpret_cast<char*>(block) + kBlockHeader, kPieceBlockBytes - kBlockHeader);
}

// With the store's lock held: `memory` becomes a block in use.
PieceBlock* StartBlock(Store& store, void* memory, bool kept) {
    PieceBlock* block = new (memory) PieceBlock;
    block->used = kBlockHeader;
    block->kept = kept;
    block->next = store.first;
    if (store.first)
        store.first->previous = block;
    store.first = block;
    store.held += kPieceBlockBytes;
    return block;
}

PieceBlock* AcquireBlock(bool kept) {
    Store& store = TheStore();
    {
        std::lock_guard guard(store.lock);
        // A test's source decides alone whether memory can be had.
        if (store.source) {
            void* memory = store.source(kPieceBlockBytes);
            return memory ? StartBlock(store, memory, kept) : nullptr;
        }
        if (PieceBlock* reused = store.firstFree) {
            store.firstFree = reused->next;
            store.cached -= kPieceBlockBytes;
            UNPOISON(reused, kPieceBlockBytes);
            reused->~PieceBlock();
            return StartBlock(store, reused, kept);
        }
    }
    // Blocks are never freed one by one, so a chunk of two is taken without a search of the
    // pool for room; the second waits with the blocks kept for reuse. The
    // chunk's fresh pages are faulted in without the store's lock, which every ray worker's
    // carver takes.
    void* pair[2];
    if (!PoolAllocInNewChunk(quadranglePool, kPieceBlockBytes, pair, 2))
        return nullptr;
    std::lock_guard guard(store.lock);
    KeepForReuse(store, new (pair[1]) PieceBlock);
    return StartBlock(store, pair[0], kept);
}

// With the store's lock held: the block leaves the blocks in use and is kept for reuse.
void FreeBlock(Store& store, PieceBlock* block) {
    if (block->previous)
        block->previous->next = block->next;
    else
        store.first = block->next;
    if (block->next)
        block->next->previous = block->previous;
    store.held -= kPieceBlockBytes;
    KeepForReuse(store, block);
}

std::size_t RoundUp(std::size_t size) {
    return (size + kPieceAlignment - 1) / kPieceAlignment * kPieceAlignment;
}

// The query gate. Each thread announces its queries in a slot of its own, on a cache line of
// its own, so that the many queries of a frame's workers never write one shared line; a purge
// announces itself in one counter and then looks at every slot. Both sides store their own
// announcement and then load the other's, all sequentially consistent: in the single order of
// those operations either the query's store comes first and the purge sees it, or the purge's
// comes first and the query sees it and backs off (never both missed). A slot pushed on the
// list after a purge read its head belongs to a thread whose announcement comes later still,
// so that thread sees the purge.
struct alignas(64) QuerySlot {
    std::atomic<bool> inQuery{false};
    // Owned by a live thread; a thread that ends leaves its slot to the next new thread.
    std::atomic<bool> taken{true};
    QuerySlot* next = nullptr;
};
// Slots are never freed: there are never more of them than threads ever alive at once.
std::atomic<QuerySlot*> querySlots{nullptr};
std::atomic<int> purgesWaiting{0};
std::mutex purgeLock;

QuerySlot* TakeQuerySlot() {
    for (QuerySlot* slot = querySlots.load(); slot; slot = slot->next) {
        bool free = false;
        if (slot->taken.compare_exchange_strong(free, true))
            return slot;
    }
    QuerySlot* slot = new QuerySlot;
    slot->next = querySlots.load();
    while (!querySlots.compare_exchange_weak(slot->next, slot)) {
    }
    return slot;
}

// This thread's slot, taken at its first query and left when it ends.
class ThreadQuerySlot {
public:
    ThreadQuerySlot() : slot(TakeQuerySlot()) {}
    ~ThreadQuerySlot() { slot->taken.store(false, std::memory_order_release); }
    ThreadQuerySlot(const ThreadQuerySlot&) = delete;
    ThreadQuerySlot& operator=(const ThreadQuerySlot&) = delete;
    QuerySlot* const slot;
};

QuerySlot& MyQuerySlot() {
    thread_local ThreadQuerySlot mine;
    return *mine.slot;
}

thread_local int queryDepth = 0;
thread_local void (*deferredPurge)() = nullptr;

} // namespace

void SetPieceBlockSource(PieceBlockSource source) {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    store.source = source;
}

PieceCarver::~PieceCarver() {
    Retire(current_[0]);
    Retire(current_[1]);
}

void PieceCarver::Revalidate() {
    std::uint32_t now = TheStore().generation.load(std::memory_order_acquire);
    if (now != generation_) {
        // A purge freed them; they are not ours to touch any more.
        current_[0] = current_[1] = nullptr;
        generation_ = now;
    }
}

void PieceCarver::Retire(PieceBlock*& block) {
    if (!block)
        return;
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    if (store.generation.load() == generation_) {
        block->retired = true;
        if (block->live.load() == 0)
            FreeBlock(store, block);
    }
    block = nullptr;
}

void* PieceCarver::Carve(std::size_t size, bool kept) {
    Revalidate();
    const std::size_t need = RoundUp(size) + kPiecePrefix;
    if (need > kPieceBlockBytes - kBlockHeader)
        return nullptr;
    PieceBlock*& block = current_[kept ? 1 : 0];
    if (!block || block->used + need > kPieceBlockBytes) {
        Retire(block);
        block = AcquireBlock(kept);
        if (!block)
            return nullptr;
    }
    char* at = reinterpret_cast<char*>(block) + block->used;
    block->used += need;
    block->live.fetch_add(1, std::memory_order_relaxed);
    UNPOISON(at, need);
    new (at) PiecePrefix{block, need};
    return at + kPiecePrefix;
}

void ReleasePiece(void* object) {
    if (!object)
        return;
    char* at = static_cast<char*>(object) - kPiecePrefix;
    PiecePrefix prefix = *reinterpret_cast<PiecePrefix*>(at);
    POISON(at, prefix.size);
    PieceBlock* block = prefix.block;
    if (!block->retired.load()) {
        block->live.fetch_sub(1);
        return;
    }
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    if (block->live.fetch_sub(1) == 1)
        FreeBlock(store, block);
}

std::size_t HeldPieceBytes() {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    return store.held;
}

std::size_t CachedPieceBytes() {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    return store.cached;
}

void FreeAllPieceBlocks() {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    for (PieceBlock* list : {store.first, store.firstFree}) {
        for (PieceBlock* block = list; block;) {
            UNPOISON(block, kPieceBlockBytes);
            block = block->next;
        }
    }
    FreeQuadranglePool();
    store.first = store.firstFree = nullptr;
    store.held = store.cached = 0;
    store.generation.fetch_add(1);
}

void GiveBackDroppedBlocks() {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    for (PieceBlock* block = store.first; block;) {
        PieceBlock* next = block->next;
        if (!block->kept) {
            if (block->retired.load()) {
                FreeBlock(store, block);
            } else {
                // Its carver goes on filling it; it goes back once retired with nothing new in
                // it alive.
                block->live.store(0);
                POISON(reinterpret_cast<char*>(block) + kBlockHeader, block->used - kBlockHeader);
            }
        }
        block = next;
    }
}

void EnterRayQuery() {
    if (queryDepth++ > 0)
        return;
    QuerySlot& slot = MyQuerySlot();
    for (;;) {
        while (purgesWaiting.load() != 0)
            std::this_thread::yield();
        slot.inQuery.store(true);
        if (purgesWaiting.load() == 0)
            return;
        slot.inQuery.store(false);
    }
}

void LeaveRayQuery() {
    if (--queryDepth > 0)
        return;
    // Release: whatever the query did with the blocks happens before a purge that sees it gone.
    MyQuerySlot().inQuery.store(false, std::memory_order_release);
    if (void (*purge)() = deferredPurge) {
        deferredPurge = nullptr;
        RunWithoutQueries(purge);
    }
}

bool RunNowWithoutQueries(void (*work)(void*), void* data) {
    if (queryDepth > 0)
        return false;
    std::lock_guard guard(purgeLock);
    purgesWaiting.fetch_add(1);
    for (QuerySlot* slot = querySlots.load(); slot; slot = slot->next) {
        while (slot->inQuery.load())
            std::this_thread::yield();
    }
    work(data);
    purgesWaiting.fetch_sub(1);
    return true;
}

void RunWithoutQueries(void (*purge)()) {
    if (queryDepth > 0) {
        deferredPurge = purge;
        return;
    }
    auto run = [purge] { purge(); };
    RunNowWithoutQueries(run);
}

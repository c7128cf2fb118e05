// Slots of records carved from geometry-pool blocks, and the address ranges of the live blocks.
#include "foundation/SlotBlock.h"

#include "foundation/MemoryPoison.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

// While its scope holds a block, `users` is kOpenBlockUsers less the records deleted, so that
// handing out a slot takes no atomic step; closing the block turns it into the records handed
// out and not yet deleted.
struct SlotBlockHeader {
    std::atomic<std::size_t> users;
    std::size_t used;
    std::size_t capacity;
    std::size_t slotBytes;
};

namespace {

// The first block of a scope, and the most bytes a block takes: with the pool's headers, one
// huge page's slot of system memory, so that a block made after a load let a table go takes
// one of the pages the table held.
constexpr std::size_t kLeastBlockSlots = 64;
// More than a block has slots: no run of deletes brings an open block's count to zero.
constexpr std::size_t kOpenBlockUsers = std::size_t{1} << 40;
constexpr std::size_t kMostSlotBlockBytes = (std::size_t{2} << 20) - 1024;

// A live block's slots, by address. Blocks are few, each of up to a huge page, so a sorted
// table of them is small; its lock is taken when a block opens or closes and when a record is
// freed outside the block its thread found last.
struct SlotBlockRange {
    std::uintptr_t begin;
    std::uintptr_t end;
    SlotBlockHeader* header;
};

std::mutex slotBlockRangesLock;
std::vector<SlotBlockRange> slotBlockRanges;
// Counts the blocks closed, each before its memory goes back: a range found while it had some
// value is still that block's while it has it.
std::atomic<std::uint64_t> slotBlocksClosed{0};

// The block a thread found last, so that a run of deletes from one block, as a model's when it
// is deleted, takes no lock. Its empty range matches no address until a block is found.
struct FoundSlotBlock {
    std::uint64_t closed;
    SlotBlockRange range;
};
thread_local FoundSlotBlock lastFound{0, {0, 0, nullptr}};

constexpr std::size_t kBlockHeaderBytes =
    (sizeof(SlotBlockHeader) + kPoolAlignment - 1) / kPoolAlignment * kPoolAlignment;

char* FirstSlot(SlotBlockHeader* header) {
    return reinterpret_cast<char*>(header) + kBlockHeaderBytes;
}

// Under the lock: the first range that begins after `address`.
std::vector<SlotBlockRange>::iterator RangeAfter(std::uintptr_t address) {
    return std::upper_bound(
        slotBlockRanges.begin(), slotBlockRanges.end(), address,
        [](std::uintptr_t value, const SlotBlockRange& range) { return value < range.begin; });
}

bool AddSlotBlockRange(SlotBlockHeader* header) {
    const auto begin = reinterpret_cast<std::uintptr_t>(FirstSlot(header));
    const std::lock_guard<std::mutex> hold(slotBlockRangesLock);
    try {
        slotBlockRanges.insert(RangeAfter(begin),
                               {begin, begin + header->capacity * header->slotBytes, header});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool InRange(std::uintptr_t address, const SlotBlockRange& range) {
    return address >= range.begin && address < range.end;
}

// The block whose slots hold `address`, or null when it came from the pool alone.
SlotBlockHeader* FindSlotBlock(const void* address) {
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    if (InRange(value, lastFound.range) &&
        lastFound.closed == slotBlocksClosed.load(std::memory_order_acquire))
        return lastFound.range.header;
    const std::lock_guard<std::mutex> hold(slotBlockRangesLock);
    const auto after = RangeAfter(value);
    if (after == slotBlockRanges.begin() || !InRange(value, *(after - 1)))
        return nullptr;
    lastFound = {slotBlocksClosed.load(std::memory_order_relaxed), *(after - 1)};
    return lastFound.range.header;
}

// Takes `count` users off the block and gives it back when none is left.
void ReleaseSlotBlock(SlotBlockHeader* header, std::size_t count) {
    if (header->users.fetch_sub(count) != count)
        return;
    {
        const std::lock_guard<std::mutex> hold(slotBlockRangesLock);
        slotBlockRanges.erase(RangeAfter(reinterpret_cast<std::uintptr_t>(FirstSlot(header))) - 1);
        slotBlocksClosed.fetch_add(1, std::memory_order_release);
    }
    // The slots freed one by one were poisoned; the pool has its own marks.
    UnpoisonMemory(FirstSlot(header), header->capacity * header->slotBytes);
    GeometryFree(header);
}

} // namespace

SlotBlock::SlotBlock(std::size_t slotBytes, SlotBlock*& open)
    : slotBytes_(slotBytes), open_(open), outer_(open) {
    open = this;
}

SlotBlock::~SlotBlock() {
    Close();
    open_ = outer_;
}

void SlotBlock::Close() {
    if (header_)
        ReleaseSlotBlock(header_, kOpenBlockUsers - header_->used);
    header_ = nullptr;
}

void SlotBlock::Reserve(std::size_t count, std::size_t expected) {
#ifndef VESK_USE_POOLS
    // Without the pools memory checkers are to see every record as a block of its own.
    return;
#endif
    wanted_ = count;
    if (count > 0 && (!header_ || header_->capacity - header_->used < count))
        Open(std::max(count, expected), expected == 0);
}

void SlotBlock::Open(std::size_t wanted, bool grow) {
    Close();
    const std::size_t mostSlots = (kMostSlotBlockBytes - kBlockHeaderBytes) / slotBytes_;
    const std::size_t capacity = std::clamp(grow ? std::max(4 * lastCapacity_, wanted) : wanted,
                                            kLeastBlockSlots, mostSlots);
    void* memory = GeometryAlloc(kBlockHeaderBytes + capacity * slotBytes_);
    if (!memory)
        return;
    SlotBlockHeader* header =
        new (memory) SlotBlockHeader{{kOpenBlockUsers}, 0, capacity, slotBytes_};
    if (!AddSlotBlockRange(header)) {
        GeometryFree(memory);
        return;
    }
    header_ = header;
    lastCapacity_ = capacity;
}

void* SlotBlock::Allocate(SlotBlock* open, std::size_t size) {
    if (!open || size > open->slotBytes_)
        return GeometryAlloc(size);
    SlotBlockHeader* header = open->header_;
    if ((!header || header->used == header->capacity) && open->wanted_ > 0) {
        open->Open(open->wanted_, true);
        header = open->header_;
    }
    if (!header || header->used == header->capacity)
        return GeometryAlloc(size);
    if (open->wanted_ > 0)
        --open->wanted_;
    char* slot = FirstSlot(header) + header->used * open->slotBytes_;
    ++header->used;
    return slot;
}

void SlotBlock::Free(void* address) {
    if (!address)
        return;
    if (SlotBlockHeader* header = FindSlotBlock(address)) {
        // A slot is never handed out again: any later touch of it is a use after free.
        PoisonMemory(address, header->slotBytes);
        ReleaseSlotBlock(header, 1);
    } else
        GeometryFree(address);
}

// Slots of control points carved from one geometry-pool block.
#include "model/ControlPointBlock.h"

#include "foundation/MemoryPool.h"
#include "model/ControlPoint.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace {

constexpr std::size_t RoundUp(std::size_t value, std::size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// Every slot starts with the address of its block, where the word before a pool block is zero:
// so a point's memory tells which way it came. Slots fit plain points, each on the pool's
// alignment; hooks are few and come from the pool.
constexpr std::size_t kSlotHeaderBytes = sizeof(void*);
constexpr std::size_t kSlotBytes = RoundUp(kSlotHeaderBytes + sizeof(ControlPoint), kPoolAlignment);
constexpr std::size_t kSlotObjectBytes = kSlotBytes - kSlotHeaderBytes;

// The first block of a scope, and the most a block holds: about 4 MiB with the pool's
// headers, two whole huge pages.
constexpr std::size_t kLeastSlots = 64;
constexpr std::size_t kMostSlots = ((std::size_t{4} << 20) - 256) / kSlotBytes;

thread_local ControlPointBlock* openBlock = nullptr;

} // namespace

struct ControlPointBlock::Header {
    // The slots handed out and not yet deleted, and one more while the reservation lasts.
    std::atomic<std::size_t> users;
    std::size_t used;
    std::size_t capacity;
};

namespace {

// The slots follow the block's header where their points fall on the alignment.
constexpr std::size_t kBlockHeaderBytes =
    RoundUp(sizeof(std::size_t) * 3 + kSlotHeaderBytes, kPoolAlignment) - kSlotHeaderBytes;
static_assert((kBlockHeaderBytes + kSlotHeaderBytes) % kPoolAlignment == 0);

} // namespace

ControlPointBlock::ControlPointBlock() {
    outer_ = openBlock;
    openBlock = this;
}

ControlPointBlock::ControlPointBlock(std::size_t count) : ControlPointBlock() {
    Reserve(count);
}

ControlPointBlock::~ControlPointBlock() {
    Close();
    openBlock = outer_;
}

void ControlPointBlock::Close() {
    if (header_ && header_->users.fetch_sub(1) == 1)
        GeometryFree(header_);
    header_ = nullptr;
}

void ControlPointBlock::Reserve(std::size_t count, std::size_t expected) {
    static_assert(sizeof(Header) <= kBlockHeaderBytes);
#ifndef VESK_USE_POOLS
    // Without the pools memory checkers are to see every point as a block of its own.
    return;
#endif
    if (count == 0 || (header_ && header_->capacity - header_->used >= count))
        return;
    Close();
    const std::size_t capacity =
        std::max(count, std::clamp(std::max(4 * lastCapacity_, expected), kLeastSlots, kMostSlots));
    if (capacity > (SIZE_MAX - kBlockHeaderBytes) / kSlotBytes)
        return;
    void* memory = GeometryAlloc(kBlockHeaderBytes + capacity * kSlotBytes);
    if (!memory)
        return;
    header_ = new (memory) Header{{1}, 0, capacity};
    lastCapacity_ = capacity;
}

void* ControlPointBlock::Allocate(std::size_t size) {
    ControlPointBlock* open = openBlock;
    if (!open || !open->header_ || size > kSlotObjectBytes ||
        open->header_->used == open->header_->capacity)
        return GeometryAlloc(size);
    Header* header = open->header_;
    char* slot = reinterpret_cast<char*>(header) + kBlockHeaderBytes + header->used * kSlotBytes;
    ++header->used;
    header->users.fetch_add(1);
    *reinterpret_cast<Header**>(slot) = header;
    return slot + kSlotHeaderBytes;
}

void ControlPointBlock::Free(void* address) {
    if (!address)
        return;
    Header* header = *reinterpret_cast<Header**>(static_cast<char*>(address) - kSlotHeaderBytes);
    if (!header) {
        GeometryFree(address);
        return;
    }
    if (header->users.fetch_sub(1) == 1)
        GeometryFree(header);
}

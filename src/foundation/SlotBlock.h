// Records of one size made many at a time, as a reader makes a model's control points and the
// nodes of its lists, come from a few large allocations of the geometry pool instead of one
// each; each record is still deleted alone.
#pragma once

#include "foundation/MemoryPool.h"

#include <cstddef>

struct SlotBlockHeader;

// A scope of one kind of record. While one lives, the records of its kind made on its thread
// take the free slots of the block it opened last, and of a new block while records of its
// last reservation are still to come; the rest, and larger records, come from the pool one by
// one. A block returns to the pool when the scope has ended
// and every record in it is deleted. A slot holds the record and nothing else: Free finds the
// block of an address among the live blocks' address ranges.
class SlotBlock {
public:
    SlotBlock(const SlotBlock&) = delete;
    SlotBlock& operator=(const SlotBlock&) = delete;

    // Makes room for the next `count` records: the open block's slots, and when it has fewer
    // left a new block, and another each time that one fills before `count` records are made.
    // Each new block is four times the last, up to a huge page, so that a large model takes
    // few allocations and a small one little memory; `expected`, the records the caller looks
    // like making from here on in all, sizes a new block instead: room for them at once, up to
    // the same size, and no more. A large model's records then fill the fewest fresh pages,
    // where a run of growing blocks would touch a page of each size, and its last block no
    // more of a page than its last records need. With no memory for a block, records come from
    // the pool one by one as usual.
    void Reserve(std::size_t count, std::size_t expected = 0);

    // Gives back memory that Allocate handed out, from whichever source it came.
    static void Free(void* address);

protected:
    // Opens a scope with no block yet on this thread, for slots of `slotBytes` bytes; `open` is
    // the thread's innermost scope of the kind.
    SlotBlock(std::size_t slotBytes, SlotBlock*& open);
    ~SlotBlock();

    // Memory for a record of `size` bytes: a slot of `open`'s block, else the pool's.
    // Zero-filled; null when the pool has none.
    static void* Allocate(SlotBlock* open, std::size_t size);

private:
    // Closes the open block and opens one with room for `wanted` records, or with `grow` for
    // four times the last if that is more, within the bounds above; none when there is no
    // memory.
    void Open(std::size_t wanted, bool grow);
    void Close();

    std::size_t slotBytes_;
    SlotBlock*& open_;
    SlotBlock* outer_;
    SlotBlockHeader* header_ = nullptr;
    std::size_t lastCapacity_ = 0;
    // The records of the last reservation not yet given a slot.
    std::size_t wanted_ = 0;
};

// The scope of the records of type `Record`: a slot is exactly the record's size.
template <class Record> class SlotBlockScope : public SlotBlock {
    static_assert(alignof(Record) <= kPoolAlignment);
    // Many slots are to fit in a block.
    static_assert(sizeof(Record) <= 1024);

public:
    // A scope with no block yet: records come from the pool until Reserve.
    SlotBlockScope() : SlotBlock(sizeof(Record), open) {}
    // A scope with room for `count` records.
    explicit SlotBlockScope(std::size_t count) : SlotBlockScope() { Reserve(count); }

    // Memory for a `Record` or a type derived from it, for its class operator new.
    static void* Allocate(std::size_t size) { return SlotBlock::Allocate(open, size); }

private:
    static inline thread_local SlotBlock* open = nullptr;
};

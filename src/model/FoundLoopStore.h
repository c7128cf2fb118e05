// Where patch finding keeps the loops its walks find until they are recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

// A loop the walk closed that passed every test needing nothing recorded before it: its
// opposite corners lie apart, its corners on more than one spline, and a four-sided one has no
// corner twice. Whether it becomes a patch depends on the loops recorded before it. Corners are
// places in the walk's table.
struct FoundPatchLoop {
    std::int32_t corners[4];
    std::uint32_t key[4];
    std::uint32_t walkFlags;
    bool fourSided;
};

// Room for found loops: blocks of system memory that stay where they are, filled by the thread
// that walks and read by the one that records. The size of the system memory's smallest slot.
constexpr std::size_t kFoundLoopBlockBytes = 32 * 1024;
struct FoundLoopBlock {
    // The block that the loops go on in; the next spare one while the block is spare.
    FoundLoopBlock* next;
    // Every block of the search, from the last one taken.
    FoundLoopBlock* taken;
    static constexpr std::size_t kLoops =
        (kFoundLoopBlockBytes - 2 * sizeof(FoundLoopBlock*)) / sizeof(FoundPatchLoop);
    FoundPatchLoop loops[kLoops];
};

// The blocks of one search. A block that the recording has read to its end is handed back and
// filled again, so that the search's loops pass through a few blocks whose pages are touched
// already. Safe from any thread.
class FoundLoopBlocks {
public:
    FoundLoopBlocks() = default;
    FoundLoopBlocks(const FoundLoopBlocks&) = delete;
    FoundLoopBlocks& operator=(const FoundLoopBlocks&) = delete;
    ~FoundLoopBlocks();

    // An empty block; null when memory ran out.
    FoundLoopBlock* Take();
    void GiveBack(FoundLoopBlock* block);

private:
    std::mutex lock_;
    FoundLoopBlock* spare_ = nullptr;
    FoundLoopBlock* taken_ = nullptr;
};

// The loops one walk found: `count` of them from loops[first] of `block` on, along the blocks'
// next links. Incomplete when memory ran out during the walk.
struct FoundWalkLoops {
    FoundLoopBlock* block = nullptr;
    std::size_t first = 0;
    std::size_t count = 0;
    bool complete = true;
};

// Where one thread's walks put their loops, walk after walk.
class FoundLoopLog {
public:
    explicit FoundLoopLog(FoundLoopBlocks& blocks) : blocks_(blocks) {}

    void BeginWalk();
    void Append(const FoundPatchLoop& loop) {
        if (!walk_.complete)
            return;
        if (used_ == FoundLoopBlock::kLoops && !NextBlock()) {
            walk_.complete = false;
            return;
        }
        last_->loops[used_++] = loop;
        ++walk_.count;
    }
    const FoundWalkLoops& EndWalk() const { return walk_; }

private:
    bool NextBlock();

    FoundLoopBlocks& blocks_;
    FoundLoopBlock* last_ = nullptr;
    std::size_t used_ = 0;
    FoundWalkLoops walk_;
};

// Calls `visit` with each loop of the walk in order while it answers true. A block read to its
// end goes back to `blocks`: the walks that filled it are recorded, or were walked again.
template <class Visit>
void ReadWalkLoops(const FoundWalkLoops& walk, FoundLoopBlocks& blocks, Visit visit) {
    FoundLoopBlock* block = walk.block;
    std::size_t at = walk.first;
    for (std::size_t n = 0; n < walk.count; ++n) {
        if (at == FoundLoopBlock::kLoops) {
            FoundLoopBlock* following = block->next;
            blocks.GiveBack(block);
            block = following;
            at = 0;
        }
        if (!visit(block->loops[at++]))
            return;
    }
}

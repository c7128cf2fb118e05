// The blocks of memory that hold the loops patch finding's walks find.
#include "model/FoundLoopStore.h"

#include "foundation/SystemMemory.h"

// Hands out fixed-size blocks and takes them back under one lock, reusing spare ones before asking
// for system memory. Each block stays on the taken chain from its first Take on, so the destructor
// frees spare and handed-out blocks alike.
FoundLoopBlocks::~FoundLoopBlocks() {
    while (FoundLoopBlock* block = taken_) {
        taken_ = block->taken;
        GiveBackSystemMemory(block, sizeof(FoundLoopBlock));
    }
}

FoundLoopBlock* FoundLoopBlocks::Take() {
    std::lock_guard guard(lock_);
    FoundLoopBlock* block = spare_;
    if (block) {
        spare_ = block->next;
    } else {
        block = static_cast<FoundLoopBlock*>(TakeSystemMemory(sizeof(FoundLoopBlock)));
        if (!block)
            return nullptr;
        block->taken = taken_;
        taken_ = block;
    }
    block->next = nullptr;
    return block;
}

void FoundLoopBlocks::GiveBack(FoundLoopBlock* block) {
    std::lock_guard guard(lock_);
    block->next = spare_;
    spare_ = block;
}

void FoundLoopLog::BeginWalk() {
    walk_ = {};
    // The block is changed before the start is noted, so a walk that begins at a full block starts
    // at index 0 of the next.
    if (!last_ || used_ == FoundLoopBlock::kLoops)
        walk_.complete = NextBlock();
    walk_.block = last_;
    walk_.first = used_;
}

bool FoundLoopLog::NextBlock() {
    FoundLoopBlock* block = blocks_.Take();
    if (!block)
        return false;
    if (last_)
        last_->next = block;
    last_ = block;
    used_ = 0;
    return true;
}

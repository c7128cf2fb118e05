// Handing out and releasing a worker's fragments.
#include "render/FragmentBlock.h"

#include "foundation/MemoryPool.h"

#include <new>

namespace {

// Large enough that taking a chunk is rare, small enough for the pool's chunks.
constexpr std::size_t kFragmentsPerChunk = 1300;

} // namespace

struct FragmentBlock::Chunk {
    Chunk* next;
    Fragment fragments[kFragmentsPerChunk];
};

Fragment* FragmentBlock::Make() {
    if (!chunks_ || used_ == kFragmentsPerChunk) {
        void* memory = GeneralAlloc(sizeof(Chunk));
        if (!memory)
            return nullptr;
        // The pool hands out zero-filled blocks.
        Chunk* chunk = new (memory) Chunk;
        chunk->next = chunks_;
        chunks_ = chunk;
        used_ = 0;
        bytesHeld_ += sizeof(Chunk);
    }
    return &chunks_->fragments[used_++];
}

void FragmentBlock::Release() {
    while (chunks_) {
        Chunk* next = chunks_->next;
        GeneralFree(chunks_);
        chunks_ = next;
    }
    used_ = 0;
    bytesHeld_ = 0;
}

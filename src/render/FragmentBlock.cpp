// Handing out and releasing a worker's fragments.
#include "render/FragmentBlock.h"

#include "foundation/MemoryPool.h"

#include <new>

namespace {

// Large enough that taking a chunk is rare while a frame fills. Chunks come straight from the
// runtime library (counted in the pool total): the general pool's first-fit walk, under its one
// lock, held every shading worker up at once on a full-size frame.
constexpr std::size_t kFragmentsPerChunk = 8192;

} // namespace

struct FragmentBlock::Chunk {
    Chunk* next;
    Fragment fragments[kFragmentsPerChunk];
};

Fragment* FragmentBlock::Make() {
    if (!chunks_ || used_ == kFragmentsPerChunk) {
        void* memory = SystemAllocChunk(sizeof(Chunk));
        if (!memory)
            return nullptr;
        // The chunk comes zero-filled.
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
        SystemFreeChunk(chunks_);
        chunks_ = next;
    }
    used_ = 0;
    bytesHeld_ = 0;
}

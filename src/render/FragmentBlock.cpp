// Handing out, recycling and releasing a worker's fragments.
#include "render/FragmentBlock.h"

#include "foundation/MemoryPool.h"

#include <new>

namespace {

// Large enough that taking a chunk is rare while a frame fills; rounded up to all of the
// memory the chunk occupies. Chunks come straight from the system (counted in the pool total):
// the general pool's first-fit walk, under its one lock, held every shading worker up at once
// on a full-size frame.
constexpr std::size_t kLeastFragmentChunkBytes = 256 * 1024;

} // namespace

struct FragmentBlock::Chunk {
    Chunk* next;
    Fragment* end;

    Fragment* First() { return reinterpret_cast<Fragment*>(this + 1); }
    static std::size_t Bytes() {
        static const std::size_t bytes = SystemChunkRoom(kLeastFragmentChunkBytes);
        return bytes;
    }
};

Fragment* FragmentBlock::Make() {
    static_assert(sizeof(Chunk) % alignof(Fragment) == 0);
    if (Fragment* fragment = recycled_) {
        recycled_ = fragment->next;
        *fragment = {};
        return fragment;
    }
    if (!chunks_ || chunks_->First() + used_ == chunks_->end) {
        const std::size_t bytes = Chunk::Bytes();
        void* memory = SystemAllocChunk(bytes);
        if (!memory)
            return nullptr;
        // The chunk comes zero-filled.
        auto* chunk = new (memory) Chunk;
        chunk->next = chunks_;
        chunk->end = chunk->First() + (bytes - sizeof(Chunk)) / sizeof(Fragment);
        chunks_ = chunk;
        used_ = 0;
        bytesHeld_ += bytes;
    }
    return chunks_->First() + used_++;
}

void FragmentBlock::Recycle(Fragment* list) {
    while (list) {
        Fragment* next = list->next;
        list->next = recycled_;
        recycled_ = list;
        list = next;
    }
}

void FragmentBlock::Release() {
    while (chunks_) {
        Chunk* next = chunks_->next;
        SystemFreeChunk(chunks_);
        chunks_ = next;
    }
    used_ = 0;
    bytesHeld_ = 0;
    recycled_ = nullptr;
}

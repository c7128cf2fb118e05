// Chunks of a worker's fragments: taking, recycling and releasing them.
#include "render/FragmentBlock.h"

#include "foundation/MemoryPool.h"

#include <new>

namespace {

// Large enough that taking a chunk is rare while a frame fills; rounded up to all of the
// memory the chunk occupies. Chunks come straight from the system (counted in the pool total),
// without the general pool's one lock, which every shading worker would take at once on a
// full-size frame.
constexpr std::size_t kLeastFragmentChunkBytes = 256 * 1024;

} // namespace

// Followed by the fragments.
struct FragmentBlock::Chunk {
    Chunk* next;
};

bool FragmentBlock::AddChunk() {
    static_assert(sizeof(Chunk) % alignof(Fragment) == 0);
    static const std::size_t bytes = SystemChunkRoom(kLeastFragmentChunkBytes);
    void* memory = SystemAllocChunk(bytes);
    if (!memory)
        return false;
    // The chunk comes zero-filled.
    auto* chunk = new (memory) Chunk{chunks_};
    chunks_ = chunk;
    next_ = reinterpret_cast<Fragment*>(chunk + 1);
    end_ = next_ + (bytes - sizeof(Chunk)) / sizeof(Fragment);
    bytesHeld_ += bytes;
    return true;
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
    next_ = end_ = recycled_ = nullptr;
    bytesHeld_ = 0;
}

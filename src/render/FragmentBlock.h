// Fragments of one render worker: handed out from large blocks without a lock and given back
// all at once after the resolve, so the shading pass never frees one by one.
#pragma once

#include "render/FrameBuffer.h"

#include <cstddef>

// Each on a cache line of its own: the workers' blocks lie side by side, and each worker
// writes its own at every fragment.
class alignas(64) FragmentBlock {
public:
    FragmentBlock() = default;
    ~FragmentBlock() { Release(); }
    FragmentBlock(const FragmentBlock&) = delete;
    FragmentBlock& operator=(const FragmentBlock&) = delete;

    // A zero-filled fragment, or null when memory runs out.
    Fragment* Make() {
        if (Fragment* fragment = recycled_) {
            recycled_ = fragment->next;
            *fragment = {};
            return fragment;
        }
        if (next_ == end_ && !AddChunk())
            return nullptr;
        return next_++;
    }
    // Takes back the fragments of `list` (linked through `next`), which nothing reads any more,
    // for the next ones Make hands out. They may come from another worker's block of the same
    // frame: every worker's block is released at once.
    void Recycle(Fragment* list);
    // Gives back every fragment made; the lists that hold them must no longer be read.
    void Release();
    // Bytes taken from the system.
    std::size_t BytesHeld() const { return bytesHeld_; }

private:
    struct Chunk;
    // Starts a new chunk; false when memory runs out.
    bool AddChunk();

    Chunk* chunks_ = nullptr;
    // The chunk's fragments not yet handed out.
    Fragment* next_ = nullptr;
    Fragment* end_ = nullptr;
    Fragment* recycled_ = nullptr;
    std::size_t bytesHeld_ = 0;
};

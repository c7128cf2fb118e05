// Control points made many at a time, as a reader makes the points of its splines, come from a
// few large allocations of the geometry pool instead of one each; each point is still deleted
// alone.
#pragma once

#include <cstddef>

// While one lives, the plain points made on its thread take the slots of the block it opened
// last, up to the count reserved; the rest, and hook points, come from the pool one by one. A
// block returns to the pool when the scope has ended and every point in it is deleted.
class ControlPointBlock {
public:
    // A scope with no block yet: points come from the pool until Reserve.
    ControlPointBlock();
    // A scope with room for `count` points.
    explicit ControlPointBlock(std::size_t count);
    ~ControlPointBlock();
    ControlPointBlock(const ControlPointBlock&) = delete;
    ControlPointBlock& operator=(const ControlPointBlock&) = delete;

    // Makes room for the next `count` points in the open block, or opens a new one when it has
    // fewer slots left. Each new block is four times the last, up to a few megabytes, so
    // that a large model takes few allocations and a small one little memory; `expected`, the
    // points the caller looks like making from here on in all, lets a new block take room for
    // them at once, up to the same few megabytes: a large model's points then fill the fewest
    // fresh pages, where a run of growing blocks would touch a page of each size. With no
    // memory for a block, points come from the pool one by one as usual.
    void Reserve(std::size_t count, std::size_t expected = 0);

    // Memory for a point of `size` bytes: a slot of the thread's open block, else the pool's.
    // Zero-filled; null when the pool has none.
    static void* Allocate(std::size_t size);
    // Gives back memory that Allocate handed out, from whichever source it came.
    static void Free(void* address);

private:
    struct Header;
    void Close();

    Header* header_ = nullptr;
    std::size_t lastCapacity_ = 0;
    ControlPointBlock* outer_ = nullptr;
};

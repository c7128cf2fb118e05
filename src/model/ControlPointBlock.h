// Control points made many at a time, as a reader makes the points of a spline, come from one
// allocation of the geometry pool instead of one each; each point is still deleted alone.
#pragma once

#include <cstddef>

// While one lives, the points made on its thread take the slots of its block, up to the
// count reserved; the rest come from the pool one by one. The block returns to the pool when
// the reservation has ended and every point in it is deleted.
class ControlPointBlock {
public:
    // Reserves slots for `count` points; with no memory for the block, points come from the
    // pool one by one as usual.
    explicit ControlPointBlock(std::size_t count);
    ~ControlPointBlock();
    ControlPointBlock(const ControlPointBlock&) = delete;
    ControlPointBlock& operator=(const ControlPointBlock&) = delete;

    // Memory for a point of `size` bytes: a slot of the thread's open block, else the pool's.
    // Zero-filled; null when the pool has none.
    static void* Allocate(std::size_t size);
    // Gives back memory that Allocate handed out, from whichever source it came.
    static void Free(void* address);

private:
    struct Header;
    Header* header_ = nullptr;
    ControlPointBlock* outer_ = nullptr;
};

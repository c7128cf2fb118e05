// Execute buffers kept from one display list to the next: views fill a list of the same size
// every frame, and a buffer taken again needs neither the allocator nor its pages touched anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A buffer and where an earlier list may have left bytes in it: every byte outside
// [0, dirtyVertexEnd) and [instructionStart, dirtyInstructionEnd) is zero, so that a list need
// clear only what its predecessor wrote beyond its own.
struct KeptExecuteBuffer {
    std::vector<std::uint8_t> bytes;
    std::size_t dirtyVertexEnd = 0;
    std::size_t dirtyInstructionEnd = 0;
};

// A buffer of `size` bytes: a kept one as its last list left it, or a new one, zero-filled,
// whose instruction area starts at `instructionStart`.
KeptExecuteBuffer TakeExecuteBuffer(std::size_t size, std::size_t instructionStart);
// Keeps the buffer for a later list, up to a limit of bytes kept; beyond it the buffer is freed.
// Any thread may give and take.
void GiveBackExecuteBuffer(KeptExecuteBuffer&& buffer);

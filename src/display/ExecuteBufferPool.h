// Execute buffers kept from one display list to the next: views fill a list of the same size
// every frame, and a buffer taken again needs neither the allocator nor its pages touched anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A buffer of `size` bytes: a kept one as its last list left it, or a new one, zero-filled.
std::vector<std::uint8_t> TakeExecuteBuffer(std::size_t size);
// Keeps the buffer for a later list, up to a limit of bytes kept; beyond it the buffer is freed.
// Any thread may give and take.
void GiveBackExecuteBuffer(std::vector<std::uint8_t>&& buffer);

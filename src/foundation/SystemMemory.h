// Where the memory pools' chunks come from: zero-filled memory taken from the system in huge
// pages, so that touching a model's or a picture's worth of fresh memory takes one page fault
// per 2 MiB instead of one per 4 KiB, which on some machines costs more than filling it.
//
// Chunks of up to 64 KiB share huge pages, cut into slots of two sizes; 2 MiB and more get huge
// pages of their own; the sizes between come from the runtime library. Without the pools every
// request goes to the runtime library, where memory checkers see it. Safe from any thread.
#pragma once

#include <cstddef>

// `amount` zero-filled bytes, 16-byte aligned, or null when there is no memory.
void* TakeSystemMemory(std::size_t amount);
// Gives back memory from TakeSystemMemory with the amount it was taken with.
void GiveBackSystemMemory(void* memory, std::size_t amount);

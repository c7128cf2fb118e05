// Marking memory that the program's own allocators hold but nobody may touch: a freed block of
// a pool, a deleted record's slot, a page kept spare. Under AddressSanitizer a read or write of
// poisoned memory is reported with the access and where the memory was poisoned; elsewhere the
// marks cost nothing. Poisoned ranges are given back unpoisoned before their memory goes to
// another allocator or back to the system.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_POISON_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_POISON_MEMORY 1
#endif
#endif
#ifdef VESK_POISON_MEMORY
#include <sanitizer/asan_interface.h>
#endif

// True in a build that reports accesses to poisoned memory.
constexpr bool kPoisonsMemory =
#ifdef VESK_POISON_MEMORY
    true;
#else
    false;
#endif

inline void PoisonMemory(const void* address, std::size_t size) {
#ifdef VESK_POISON_MEMORY
    ASAN_POISON_MEMORY_REGION(address, size);
#else
    (void)address;
    (void)size;
#endif
}

inline void UnpoisonMemory(const void* address, std::size_t size) {
#ifdef VESK_POISON_MEMORY
    ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
    (void)address;
    (void)size;
#endif
}

// True when the byte at `address` is poisoned; false in a build without the marks.
inline bool IsPoisonedMemory(const void* address) {
#ifdef VESK_POISON_MEMORY
    return __asan_address_is_poisoned(address) != 0;
#else
    (void)address;
    return false;
#endif
}

// Where the memory pools' chunks come from: zero-filled memory taken from the system in huge
// pages, so that touching a model's or a picture's worth of fresh memory takes one page fault
// per 2 MiB instead of one per 4 KiB, which on some machines costs more than filling it.
//
// Chunks of up to nearly 2 MiB share huge pages, cut into slots of a few sizes; larger ones get
// huge pages of their own, but for a last page little of which they use, which comes in
// ordinary pages. Without the pools every request goes to the runtime library, where memory
// checkers see it. Safe from any thread.
#pragma once

#include <cstddef>
#include <new>
#include <thread>

// What TakeSystemMemory's memory is aligned to: a cache line.
constexpr std::size_t kSystemMemoryAlignment = 64;

// `amount` zero-filled bytes, aligned to kSystemMemoryAlignment, or null when there is no
// memory.
void* TakeSystemMemory(std::size_t amount);
// Gives back memory from TakeSystemMemory with the amount it was taken with.
void GiveBackSystemMemory(void* memory, std::size_t amount);
// The bytes that taking `amount` sets aside, at least `amount`: a client that cuts many small
// records from one piece asks for this much and leaves no part of its slot unused. Taking the
// room itself sets aside the same.
std::size_t SystemMemoryRoom(std::size_t amount);

// While it lives, a thread of its own keeps `pagesAhead` fresh pages faulted in for the pools,
// taking a new one as each is used, on cores that have nothing else to do: on machines where a
// page's first touch costs milliseconds the threads that fill the pools then seldom wait on it.
// For work spread over several threads, whose pools fill fast; one at a time (a second made
// meanwhile does nothing), and nothing without the pools. The pages it made that were not used
// go back to the system when it ends.
class FreshPageReserve {
public:
    // What a render on several workers keeps ready: about what they take in the time it takes
    // to fault in as many.
    static constexpr std::size_t kForWorkers = 8;

    explicit FreshPageReserve(std::size_t pagesAhead);
    ~FreshPageReserve();
    FreshPageReserve(const FreshPageReserve&) = delete;
    FreshPageReserve& operator=(const FreshPageReserve&) = delete;

private:
    std::thread worker;
};

// While one lives, memory given back stays with the process for what is taken next, instead of
// going back to the system past a few spare pages: a load that lets a whole file's bytes or a
// table go builds what follows in the pages they held rather than in fresh ones, each of which
// costs a page fault that zero-fills it. When the last one ends, what is kept beyond those spare
// pages goes back. Any number may live at once, on any threads; nothing without the pools.
class SystemMemoryReuse {
public:
    SystemMemoryReuse();
    ~SystemMemoryReuse();
    SystemMemoryReuse(const SystemMemoryReuse&) = delete;
    SystemMemoryReuse& operator=(const SystemMemoryReuse&) = delete;
};

// A standard container's allocator for the large tables that reading a model builds: from
// `amount` of 32 KiB up they come from these pages, touched in a few page faults; smaller ones
// from the runtime library. Either way aligned as T asks. Throws std::bad_alloc as the standard
// allocator does.
template <typename T> struct SystemMemoryAllocator {
    using value_type = T;
    static constexpr std::size_t kLeastSystemBytes = 32 * 1024;

    SystemMemoryAllocator() = default;
    template <typename U> SystemMemoryAllocator(const SystemMemoryAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t amount = count * sizeof(T);
        if (!FromSystem(amount)) {
            if constexpr (kOverAligned)
                return static_cast<T*>(::operator new (amount, std::align_val_t{alignof(T)}));
            else
                return static_cast<T*>(::operator new(amount));
        }
        if (void* memory = TakeSystemMemory(amount))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        const std::size_t amount = count * sizeof(T);
        if (FromSystem(amount))
            GiveBackSystemMemory(memory, amount);
        else if constexpr (kOverAligned)
            ::operator delete (memory, std::align_val_t{alignof(T)});
        else
            ::operator delete(memory);
    }
    friend bool operator==(const SystemMemoryAllocator&, const SystemMemoryAllocator&) {
        return true;
    }

private:
    static constexpr bool kOverAligned = alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    static constexpr bool FromSystem(std::size_t amount) {
        return amount >= kLeastSystemBytes && alignof(T) <= kSystemMemoryAlignment;
    }
};

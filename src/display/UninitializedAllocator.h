// An allocator whose resize leaves new elements of trivial types as they are: the device sizes
// stores for a whole buffer before writing them, and zero-filling them first would double the
// bytes written every frame.
#pragma once

#include <memory>
#include <new>
#include <utility>

template <class T> struct UninitializedAllocator : std::allocator<T> {
    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// The project's allocators give every type the alignment it asks for, over-aligned types too,
// at the sizes that go to the runtime library and at those that go to the system's pages.
#include "display/UninitializedAllocator.h"
#include "foundation/SystemMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

template <std::size_t Alignment> struct alignas(Alignment) Aligned {
    float values[Alignment / sizeof(float) + 1];
};

// Many containers of one type, small and large, kept alive together so that the runtime
// library cannot hand out the same lucky address each time.
template <template <class> class Allocator, class T> void ExpectAligned() {
    SCOPED_TRACE("alignment " + std::to_string(alignof(T)));
    std::vector<std::vector<T, Allocator<T>>> tables;
    for (std::size_t count : {1, 2, 3, 5, 7, 11, 13, 4096, 9000}) {
        for (int copy = 0; copy < 8; ++copy) {
            tables.emplace_back(count);
            const auto address = reinterpret_cast<std::uintptr_t>(tables.back().data());
            EXPECT_EQ(address % alignof(T), 0u) << count << " records";
        }
    }
}

template <template <class> class Allocator> void ExpectEveryAlignment() {
    ExpectAligned<Allocator, Aligned<32>>();
    ExpectAligned<Allocator, Aligned<64>>();
    ExpectAligned<Allocator, Aligned<128>>();
    ExpectAligned<Allocator, std::max_align_t>();
}

TEST(AllocatorAlignment, EveryAllocatorHonoursTheAlignmentOfItsType) {
    {
        SCOPED_TRACE("SystemMemoryAllocator");
        ExpectEveryAlignment<SystemMemoryAllocator>();
    }
    {
        SCOPED_TRACE("UninitializedAllocator");
        ExpectEveryAlignment<UninitializedAllocator>();
    }
}

} // namespace

// The pools' system memory: every size comes zero-filled and 16-byte aligned, also where it
// reuses memory given back written all over, and pages shared by many chunks are given back.
#include "foundation/SystemMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ZeroFilled(const void* memory, std::size_t amount) {
    const auto* bytes = static_cast<const unsigned char*>(memory);
    return std::all_of(bytes, bytes + amount, [](unsigned char byte) { return byte == 0; });
}

TEST(SystemMemory, EverySizeComesZeroFilledAlsoWhenItReusesMemory) {
    // Standard chunks, large pool blocks, a patch block's worth, between the slots and whole
    // huge pages, and more than one huge page.
    for (std::size_t amount : {std::size_t{100}, std::size_t{32784}, std::size_t{40000},
                               std::size_t{54608}, std::size_t{300000}, std::size_t{3} << 20}) {
        SCOPED_TRACE("amount " + std::to_string(amount));
        // More than a huge page holds of the smaller sizes, so that pages fill and empty.
        const int count = amount < 65536 ? 150 : 3;
        for (int round = 0; round < 2; ++round) {
            std::vector<void*> chunks;
            for (int i = 0; i < count; ++i) {
                void* chunk = TakeSystemMemory(amount);
                ASSERT_NE(chunk, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % 16, 0u);
                EXPECT_TRUE(ZeroFilled(chunk, amount)) << "chunk " << i << ", round " << round;
                chunks.push_back(chunk);
            }
            // Given back in an order other than taken, written all over.
            std::reverse(chunks.begin() + count / 3, chunks.end());
            for (void* chunk : chunks) {
                std::memset(chunk, 0xA5, amount);
                GiveBackSystemMemory(chunk, amount);
            }
        }
    }
}

} // namespace

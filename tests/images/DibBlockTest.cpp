// 24-bit bitmap blocks: the header, the width rounded to 4 pixels, black padding, bottom-up
// rows, and sizes that cannot be held refused.
#include "images/DibBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(DibBlock, HeaderAndRoundedWidth) {
    DibBlock* block = AllocDib24(5, 3);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->header.size, 40u);
    EXPECT_EQ(block->Width(), 8);
    EXPECT_EQ(block->Height(), 3);
    EXPECT_EQ(block->header.planes, 1);
    EXPECT_EQ(block->header.bitCount, 24);
    EXPECT_EQ(block->header.compression, 0u);
    EXPECT_EQ(block->header.imageSize, 8u * 3 * 3);
    EXPECT_EQ(block->Pixels(), reinterpret_cast<std::uint8_t*>(block) + 40);
    for (std::uint32_t i = 0; i < block->header.imageSize; ++i)
        ASSERT_EQ(block->Pixels()[i], 0) << i;
    // The top line is stored last.
    EXPECT_EQ(block->TopDownRow(0), block->Pixels() + 2 * 24);
    EXPECT_EQ(block->TopDownRow(2), block->Pixels());
    FreeDib(block);
}

TEST(DibBlock, SizesThatCannotBeHeldAreRefused) {
    struct Case {
        int width, height;
    };
    for (Case c : {Case{0, 4}, Case{4, 0}, Case{-4, 4}, Case{4, -1}, Case{70000, 70000},
                   Case{2147483647, 1}}) {
        EXPECT_EQ(AllocDib24(c.width, c.height), nullptr) << c.width << " x " << c.height;
    }
}

} // namespace

// Making and freeing 24-bit bitmap blocks.
#include "images/DibBlock.h"

#include "foundation/MemoryPool.h"

#include <limits>
#include <new>

// Builds header and pixels as one pool block, so that FreeDib returns both at once. The width is
// rounded before the size is computed: 5 pixels become 8, giving rows of 24 bytes. The width limit
// keeps the rounded value within the header's signed field, and 64-bit arithmetic keeps the size
// from wrapping before its check.
DibBlock* AllocDib24(int width, int height) {
    if (width <= 0 || height <= 0 || width > std::numeric_limits<std::int32_t>::max() - 3)
        return nullptr;
    const std::uint64_t roundedWidth = (static_cast<std::uint64_t>(width) + 3) & ~std::uint64_t{3};
    const std::uint64_t imageSize = roundedWidth * 3 * static_cast<std::uint64_t>(height);
    if (imageSize > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    void* memory = GeneralAlloc(sizeof(DibHeader) + static_cast<std::size_t>(imageSize));
    if (!memory)
        return nullptr;
    // The pool hands out zero-filled blocks: the pixels start black.
    DibBlock* block = new (memory) DibBlock;
    block->header.width = static_cast<std::int32_t>(roundedWidth);
    block->header.height = height;
    block->header.imageSize = static_cast<std::uint32_t>(imageSize);
    return block;
}

void FreeDib(DibBlock* block) {
    GeneralFree(block);
}

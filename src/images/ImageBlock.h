// Scratch memory of the image pool (line buffers, plane rows) that a reader gives back on every
// way out.
#pragma once

#include "foundation/MemoryPool.h"

#include <cstddef>
#include <cstdint>

class ImageBlock {
public:
    ImageBlock() = default;
    // Zero-filled; null when the pool has no memory.
    explicit ImageBlock(std::size_t size) : bytes_(static_cast<std::uint8_t*>(ImageAlloc(size))) {}
    ~ImageBlock() { ImageFree(bytes_); }
    ImageBlock(const ImageBlock&) = delete;
    ImageBlock& operator=(const ImageBlock&) = delete;

    std::uint8_t* Bytes() const { return bytes_; }
    explicit operator bool() const { return bytes_ != nullptr; }

private:
    std::uint8_t* bytes_ = nullptr;
};

// The pixels of one texture of the software device: 32-bit texels 0xAARRGGBB, rows from the
// top.
#pragma once

#include <cstdint>
#include <memory>

struct TextureImage {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint32_t[]> texels;
};

// Building and keeping the device's textures.
#include "display/D3DGATexture.h"

#include "display/D3DColor.h"

#include <new>

namespace {

// Textures are small images; this keeps a hostile size from asking for gigabytes.
constexpr long long kMaxTexels = 1LL << 24;

// Adding 0.5 before truncation rounds to the nearest step: 0.5 gives 128, and 1.0 gives 255.5 and
// so 255.
std::uint32_t TexelByte(float value, int shift) {
    return std::uint32_t{LowByteOf(value * 255.0f + 0.5f)} << shift;
}

} // namespace

void D3DGATexture::AppendTexel(const float* colors, const float* alpha) {
    if (!building_)
        return;
    // The count is widened before multiplying, and the check against it keeps surplus texels from
    // being written past the array.
    const std::size_t count = static_cast<std::size_t>(building_->width) * building_->height;
    if (nextTexel_ >= count)
        return;
    building_->texels[nextTexel_++] = TexelByte(colors[0], 0) | TexelByte(colors[1], 8) |
                                      TexelByte(colors[2], 16) | TexelByte(*alpha, 24);
}

int D3DGATexture::Create(int width, int height, int /*unused*/) {
    // The old construction goes first, so a refused size also leaves nothing under construction. A
    // finished texture stays until Finish replaces it.
    building_.reset();
    nextTexel_ = 0;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxTexels)
        return 0;
    auto image = std::make_unique<TextureImage>();
    image->width = width;
    image->height = height;
    // The trailing parentheses zero the array, so texels never appended are 0 in all four bytes.
    image->texels.reset(new (std::nothrow)
                            std::uint32_t[static_cast<std::size_t>(width) * height]());
    if (!image->texels)
        return 0;
    building_ = std::move(image);
    return 1;
}

std::unique_ptr<TextureImage> D3DGATexture::TakeImageUnderConstruction() {
    nextTexel_ = 0;
    // Moving leaves building_ null, which ends the construction: further AppendTexel calls do
    // nothing until the next Create.
    return std::move(building_);
}

void D3DGATexture::Finish(int /*type*/) {
    // Without an image under construction the earlier texture is kept.
    if (auto image = TakeImageUnderConstruction())
        texture_ = std::move(image);
}

const TextureImage* D3DGATexture::TextureOfType(int /*type*/) const {
    return texture_.get();
}

// The image is taken before the type is looked at, so an unknown type still ends the construction
// and the image is freed on return.
void D3DGA3PTexture::Finish(int type) {
    std::unique_ptr<TextureImage> image = TakeImageUnderConstruction();
    if (!image)
        return;
    if (type == 1)
        texture_ = std::move(image);
    else if (type == 2)
        second_ = std::move(image);
    else if (type == 3)
        third_ = std::move(image);
}

const TextureImage* D3DGA3PTexture::TextureOfType(int type) const {
    switch (type) {
    case 1:
    case 4:
        return texture_.get();
    case 2:
        return second_.get();
    case 3:
        return third_.get();
    default:
        return nullptr;
    }
}

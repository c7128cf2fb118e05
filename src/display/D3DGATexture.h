// Textures of the device: an image filled texel by texel, then kept as a finished texture. The
// three-slot texture keeps one finished image per texture type 1, 2 and 3.
#pragma once

#include "display/GATexture.h"
#include "display/TextureImage.h"

#include <cstddef>
#include <memory>

class D3DGATexture : public GATexture {
public:
    // Bytes 0 to 3 of the texel: (c × 255 + 0.5) of blue, green, red and alpha, each truncated
    // to 8 bits. Texels past width × height are dropped.
    void AppendTexel(const float* colors, const float* alpha) override;
    // Drops an image under construction and starts one; 0 when the size is not positive or
    // cannot be had.
    int Create(int width, int height, int unused) override;
    // The image under construction becomes the texture whatever the type.
    void Finish(int type) override;

    // The finished texture that a display list selects with a texture type (1 and 4: the first
    // slot, 2 and 3: the second and third of a three-slot texture); null when there is none.
    virtual const TextureImage* TextureOfType(int type) const;
    bool IsUnderConstruction() const { return building_ != nullptr; }

protected:
    std::unique_ptr<TextureImage> TakeImageUnderConstruction();

    std::unique_ptr<TextureImage> texture_;

private:
    std::unique_ptr<TextureImage> building_;
    std::size_t nextTexel_ = 0;
};

class D3DGA3PTexture : public D3DGATexture {
public:
    // Types other than 1, 2 and 3 end the construction and keep nothing.
    void Finish(int type) override;
    const TextureImage* TextureOfType(int type) const override;

private:
    std::unique_ptr<TextureImage> second_;
    std::unique_ptr<TextureImage> third_;
};

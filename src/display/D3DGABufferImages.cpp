// Pictures in and out of display buffers: the renderer's bitmaps, images of separate channels,
// and the depth under a pixel.
#include "display/D3DGABuffer.h"
#include "images/DibBlock.h"
#include "images/ImageBuffer.h"
#include "render/FrameBuffer.h"
#include "render/RenderInfo.h"

#include <algorithm>
#include <cstddef>

namespace {

// Bitmap rows are padded to 4 bytes.
std::size_t DibStride(int width) {
    // Width 5 needs 15 bytes and gets 16; width 4 needs 12 and keeps 12.
    return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

// The bitmap's row for picture line `line` (line 0 at the top, stored last).
template <typename Byte> Byte* DibRow(Byte* pixels, const DibHeader& header, int line) {
    return pixels + static_cast<std::size_t>(header.height - 1 - line) * DibStride(header.width);
}

} // namespace

// The drawing is announced before the checks, so even a call that answers 0 fills a waiting clear
// and marks a running record opaque.
int D3DGABuffer::DrawDIB(const FrameBuffer* frame) {
    BeginUnrecordedDrawing();
    if (!frame || !picture_.Exists())
        return 0;
    const DibBlock* block = frame->Image();
    if (!block || block->header.width <= 0 || block->header.height <= 0)
        return 0;
    // Only the copied part is cut to the smallest size; row offsets still come from the bitmap's
    // own header, so a cut picture stays aligned.
    const int width = std::min({frame->Width(), block->header.width, picture_.Width()});
    const int height = std::min({frame->Height(), block->header.height, picture_.Height()});
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = DibRow(block->Pixels(), block->header, y);
        std::uint32_t* out = picture_.Row(y);
        // Bitmaps are drawn as the platform draws them: red, green and blue, no alpha.
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = std::uint32_t{in[2]} << 16 | std::uint32_t{in[1]} << 8 | in[0];
    }
    return 1;
}

// Only reads the picture, so Settle is enough: a waiting clear must be filled first, but the
// cleared area stays remembered and the record is not marked opaque.
int D3DGABuffer::ReadToDIB(DibBlock* bitmap) {
    Settle();
    if (!bitmap || !picture_.Exists() || bitmap->header.width <= 0 || bitmap->header.height <= 0)
        return 0;
    const int width = std::min(bitmap->header.width, picture_.Width());
    const int height = std::min(bitmap->header.height, picture_.Height());
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = picture_.Row(y);
        std::uint8_t* out = DibRow(bitmap->Pixels(), bitmap->header, y);
        for (int x = 0; x < width; ++x, out += 3) {
            // Bytes are stored blue, green, red: 0x00102030 becomes 0x30, 0x20, 0x10, and the top
            // byte is dropped.
            out[0] = static_cast<std::uint8_t>(in[x]);
            out[1] = static_cast<std::uint8_t>(in[x] >> 8);
            out[2] = static_cast<std::uint8_t>(in[x] >> 16);
        }
    }
    return 1;
}

int D3DGABuffer::ReadToChannels(ImageBuffer* image) {
    Settle();
    if (!image || !picture_.Exists() || !image->rows || (image->flags & kImagePacked) ||
        image->channels < 3)
        return 0;
    const int width = std::min<int>(image->width, picture_.Width());
    const int height = std::min<int>(image->height, picture_.Height());
    // Each row that will be written is looked up before the first write, so a missing one answers
    // 0 with the image untouched. Channels past the fourth are neither checked nor filled.
    for (int y = 0; y < height; ++y) {
        for (int channel = 0; channel < std::min<int>(image->channels, 4); ++channel) {
            if (!image->Row(y, channel))
                return 0;
        }
    }
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = picture_.Row(y);
        std::uint8_t* red = image->Row(y, 0);
        std::uint8_t* green = image->Row(y, 1);
        std::uint8_t* blue = image->Row(y, 2);
        std::uint8_t* alpha = image->channels >= 4 ? image->Row(y, 3) : nullptr;
        for (int x = 0; x < width; ++x) {
            red[x] = static_cast<std::uint8_t>(in[x] >> 16);
            green[x] = static_cast<std::uint8_t>(in[x] >> 8);
            blue[x] = static_cast<std::uint8_t>(in[x]);
            if (alpha)
                alpha[x] = 255;
        }
    }
    return 1;
}

float D3DGABuffer::ReadDepth(RenderInfo* view, int x, int y) {
    Settle();
    if (!view || !depth_.Exists() || x < 0 || y < 0 || x >= depth_.Width() || y >= depth_.Height())
        return 0;
    // With a span of -100 and an upper bound of 0, a stored 0.25 reads as -25. A cleared pixel
    // holds 1.0 and gives the span plus the bound. The 0 for a missing view, plane or pixel can
    // also be a real depth, so callers cannot tell them apart.
    return depth_.Row(y)[x] * view->depthSpan + view->depthUpperBound;
}

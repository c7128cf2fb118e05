// Nearest-pixel scaling of images and their conversion to bitmaps for the screen.
#include "display/DeviceBitmap.h"
#include "foundation/Interrupts.h"
#include "images/DibBlock.h"
#include "images/ImageBuffer.h"
#include "images/ImageCache.h"
#include "images/ImageReadLease.h"
#include "images/ImageRegion.h"
#include "platform/UserInterfaceThread.h"
#include "platform/WaitCursor.h"

#include <cmath>
#include <mutex>
#include <new>
#include <optional>

namespace {

// Escape waiting in the user-interface thread's queue; a worker has no queue to ask.
bool UserStopped() {
    return IsUserInterfaceThread() && PollUserAbort();
}

// Keeps windows painting during a long loop on the user-interface thread.
void KeepWindowsPainted() {
    if (IsUserInterfaceThread())
        PumpMessages();
}

// The index of source position `position`, held inside 0..count - 1.
int SourceIndex(float position, int count) {
    // Written as a negation so that NaN also gives 0.
    if (!(position > 0))
        return 0;
    // Comparing before the cast keeps huge positions out of the integer conversion. With count 4,
    // position 2.9 gives 2, while 3.0 and 50 both give 3.
    return position >= count - 1 ? count - 1 : static_cast<int>(position);
}

// The pixels of one destination line of an unpacked four-channel source, read from its
// channel rows directly.
void ScalePlanarArea(const PixelView& source, int sourceLine, float column, float step,
                     ImageBuffer& copy, int line) {
    std::uint8_t* const* in = source.rows + sourceLine * 4;
    for (int x = 0; x < copy.width; ++x, column += step) {
        const int i = SourceIndex(column, source.width);
        for (int c = 0; c < 4; ++c)
            copy.Row(line, c)[x] = in[c][i];
    }
}

void ScaleThroughPixels(const PixelView& source, int sourceLine, float column, float step,
                        ImageBuffer& copy, int line) {
    for (int x = 0; x < copy.width; ++x, column += step) {
        // GetPixel copes with the packed and palette layouts; its result carries red in the lowest
        // byte and alpha in the highest.
        const std::uint32_t pixel = source.GetPixel(SourceIndex(column, source.width), sourceLine);
        for (int c = 0; c < 4; ++c)
            copy.Row(line, c)[x] = static_cast<std::uint8_t>(pixel >> (8 * c));
    }
}

// The pixel a bitmap shows for the image's pixel (x, y).
std::uint32_t ShownPixel(const PixelView& pixels, int x, int y, bool checkerboard) {
    const std::uint32_t pixel = pixels.GetPixel(x, y);
    // Only full transparency counts: alpha 1 still shows the pixel's own colour.
    if (pixels.channels == 4 && (pixel >> 24) == 0)
        return pixels.backgroundColor;
    if (checkerboard && (x + y) % 2 == 0)
        return pixels.backgroundColor;
    return pixel;
}

} // namespace

ImageBuffer* ImageBuffer::Scale(int newWidth, int newHeight) {
    // The corners are inclusive, so a width of 100 passes 0 to 99 and yields exactly 100 columns.
    return ScaleArea(newWidth, newHeight, 0, 0, float(newWidth - 1), float(newHeight - 1));
}

// The rectangle is given in pixels of the scaled image, not of the source. The caller owns the
// result; null means a bad size, no pixels, no memory or a stop by the user.
ImageBuffer* ImageBuffer::ScaleArea(int newWidth, int newHeight, float x0, float y0, float x1,
                                    float y1) {
    if (newWidth < 1 || newHeight < 1)
        return nullptr;
    // Rounding outwards covers partly touched pixels: x0 = 10.4 and x1 = 19.2 become 10 and 20,
    // which makes 11 columns.
    const double left = std::floor(x0), right = std::ceil(x1);
    const double top = std::floor(y0), bottom = std::ceil(y1);
    const double copyWidth = right - left + 1, copyHeight = bottom - top + 1;
    // The negated test also rejects NaN, and it must come before the casts to int below.
    if (!(copyWidth >= 1 && copyWidth <= kMaxImageDimension && copyHeight >= 1 &&
          copyHeight <= kMaxImageDimension))
        return nullptr;

    std::unique_lock lock(ImageListLock());
    if (!rows || width < 1 || height < 1)
        return nullptr;
    auto* copy = new ImageBuffer;
    if (!copy)
        return nullptr;
    if (!copy->Allocate(int(copyWidth), int(copyHeight), 4, this)) {
        delete copy;
        return nullptr;
    }
    // Taken before the unlock, so that no reload can free the rows in between. From here on sizes
    // come from the lease's view, because the record's own fields may change.
    ImageReadLease lease(*this);
    lock.unlock();
    const PixelView& source = lease.Pixels();

    // Positions advance in floats, step by step, as scaled images have always been made.
    const float sx = float(newWidth) / float(source.width);
    const float sy = float(newHeight) / float(source.height);
    // Source pixels per scaled pixel: 200 columns scaled to 50 give sx = 0.25 and a step of 4, and
    // left = 10 starts at source column 40.
    const float columnStep = float(source.width) / float(newWidth);
    const float lineStep = float(source.height) / float(newHeight);
    const float firstColumn = float(left) / sx;
    const bool planar = source.channels == 4 && !source.packed;
    float linePosition = float(top) / sy;
    for (int line = 0; line < copy->height; ++line, linePosition += lineStep) {
        if (UserStopped()) {
            delete copy;
            return nullptr;
        }
        // Messages are handled with the image lock already released; the lease alone keeps the
        // source rows alive.
        KeepWindowsPainted();
        const int sourceLine = SourceIndex(linePosition, source.height);
        if (planar)
            ScalePlanarArea(source, sourceLine, firstColumn, columnStep, *copy, line);
        else
            ScaleThroughPixels(source, sourceLine, firstColumn, columnStep, *copy, line);
    }
    ScaleRegionList(copy->regions, sx, sy);
    return copy;
}

// Returns a 24-bit block that the caller releases with FreeDib, or null without pixels, without
// memory or after a stop.
DibBlock* ImageBuffer::MakeDib(bool checkerboard) {
    std::unique_lock lock(ImageListLock());
    if (!rows)
        return nullptr;
    ImageReadLease lease(*this);
    lock.unlock();
    const PixelView& pixels = lease.Pixels();

    DibBlock* block = AllocDib24(pixels.width, pixels.height);
    if (!block)
        return nullptr;
    for (int y = pixels.height - 1; y >= 0; --y) {
        // Only the plain conversion can be stopped; a checkerboard one runs to its end.
        if (!checkerboard && UserStopped()) {
            FreeDib(block);
            return nullptr;
        }
        std::uint8_t* out = block->TopDownRow(y);
        for (int x = 0; x < pixels.width; ++x, out += 3) {
            const std::uint32_t pixel = ShownPixel(pixels, x, y, checkerboard);
            // The block stores blue first, so the pixel's third byte leads: 0x00112233 is written
            // as 11, 22, 33.
            out[0] = static_cast<std::uint8_t>(pixel >> 16);
            out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel);
        }
    }
    return block;
}

DeviceBitmap* ImageBuffer::MakeDisplayBitmap(bool checkerboard) {
    std::optional<WaitCursor> waitCursor;
    // The optional lets the cursor exist only on the user-interface thread while still lasting
    // until the method returns.
    if (IsUserInterfaceThread())
        waitCursor.emplace();
    DibBlock* block = MakeDib(checkerboard);
    if (!block)
        return nullptr;
    auto* bitmap = new (std::nothrow) DeviceBitmap;
    if (bitmap) {
        try {
            bitmap->width = block->Width();
            bitmap->height = block->Height();
            // Widening before the multiplication keeps the product from overflowing int.
            bitmap->pixels.resize(std::size_t(bitmap->width) * bitmap->height);
            for (int y = 0; y < bitmap->height; ++y) {
                const std::uint8_t* in = block->TopDownRow(y);
                std::uint32_t* out = bitmap->pixels.data() + std::size_t(y) * bitmap->width;
                // Each pixel becomes opaque, with red above green above blue: bytes 11, 22, 33
                // give 0xFF332211.
                for (int x = 0; x < bitmap->width; ++x, in += 3)
                    out[x] = 0xFF000000u | std::uint32_t{in[2]} << 16 | in[1] << 8 | in[0];
            }
        } catch (const std::bad_alloc&) {
            // A failed resize ends as a null result like the other failures, and the block is
            // still freed below.
            delete bitmap;
            bitmap = nullptr;
        }
    }
    FreeDib(block);
    return bitmap;
}

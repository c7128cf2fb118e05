// Thumbnails of images and opening an image in its program.
#include "images/ImageThumbnail.h"

#include "display/DeviceBitmap.h"
#include "images/ImageBuffer.h"
#include "images/ImageCache.h"
#include "images/ImageLoadCodes.h"
#include "images/ImageLoader.h"
#include "platform/HostServices.h"

#include <cmath>
#include <mutex>

namespace {

// Where the progress texts go: the places the panels have always shown them.
constexpr int kLoadingTextX = 27;
constexpr int kConvertingTextX = 15;
constexpr int kProgressTextY = 35;

// Drops the fraction, so 12.9 gives 12 and -12.9 gives -12. The negated comparison sends NaN to 0
// along with magnitudes from 32768 up, which keeps the cast in range.
int WholeFrame(float frame) {
    if (!(std::fabs(frame) < 32768.0f))
        return 0;
    return static_cast<int>(frame);
}

// The lock covers only this check and is released on return, before the caller starts reading the
// file.
bool HasPixels(ImageBuffer& image) {
    std::lock_guard lock(ImageListLock());
    return image.rows != nullptr;
}

} // namespace

bool DrawImageThumbnail(ImageBuffer& image, DrawingTarget& target, const DrawRect& rect,
                        float frame, bool framed) {
    DrawRect inside = rect;
    if (framed) {
        target.DrawSunkenEdge(rect);
        // One unit comes off each side so that the picture does not cover the edge.
        inside = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    }
    const int width = inside.Width();
    const int height = inside.Height();

    // With a display bitmap present, reading and scaling are skipped and `frame` has no effect.
    if (!image.displayBitmap) {
        if (!HasPixels(image)) {
            target.DrawText(kLoadingTextX, kProgressTextY, "Loading...");
            if (ReadImageFile(image, WholeFrame(frame), 0) != kImageLoadOk)
                return false;
        }
        target.DrawText(kConvertingTextX, kProgressTextY, "Converting...");
        ImageBuffer* scaled = image.Scale(width, height);
        if (!scaled)
            return false;
        DeviceBitmap* bitmap = scaled->MakeDisplayBitmap(false);
        // The scaled copy is only an intermediate; deleting it before the null check releases it
        // on both paths.
        delete scaled;
        if (!bitmap)
            return false;
        // Stored only on success, so after a failure the next call tries again.
        image.displayBitmap = bitmap;
    }
    const DeviceBitmap& bitmap = *image.displayBitmap;
    // The bitmap's own size goes along because it may have been made for a rectangle of another
    // size.
    return target.Blit(inside.left, inside.top, width, height, bitmap.pixels.data(), bitmap.width,
                       bitmap.height);
}

bool OpenInRegisteredApplication(const std::string& path) {
    return Host().OpenInAssociatedProgram(path);
}

// The body shared by the fuzz targets of the image readers.
#include "ImageReaderFuzz.h"

#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/ImageSource.h"

namespace {

void ReadOnce(FuzzedReader reader, const std::uint8_t* data, std::size_t size, unsigned flags) {
    ImageBuffer image;
    // Keeps the image's packing in step with the load flags handed to the reader.
    if (!(flags & kLoadUnpacked))
        image.flags |= kImagePacked;
    ImageSource in(data, size);
    int result = reader(in, image, flags);
    if (result != kImageLoadOk) {
        if (image.rows || image.palette)
            __builtin_trap();
        return;
    }
    // A read can succeed without pixels, as one for the size only may, and then there are no rows
    // to test.
    if (!image.rows)
        return;
    if (!IsImageComplete(&image))
        __builtin_trap();
    volatile std::uint32_t sink = 0;
    // The two ends of a line show whether the row spans the full width.
    for (int y = 0; y < image.height; ++y)
        sink = sink + image.GetPixel(0, y) + image.GetPixel(image.width - 1, y);
}

} // namespace

int FuzzImageReader(FuzzedReader reader, const std::uint8_t* data, std::size_t size) {
    // Each pass makes its own source and image, so none sees what the one before left.
    ReadOnce(reader, data, size, kLoadSizeOnly | kLoadMetadata);
    ReadOnce(reader, data, size, kLoadMetadata);
    ReadOnce(reader, data, size, kLoadUnpacked);
    return 0;
}

// Image records: allocation of rows, pixel fetch, packing and gamma correction.
#include "images/ImageBuffer.h"

#include "display/DeviceBitmap.h"
#include "foundation/MemoryPool.h"
#include "images/ImageReadLease.h"
#include "images/ImageRegion.h"
#include "images/PackedRow.h"

#include <cmath>
#include <cstring>

// The range check comes first, so the 64-bit product stays below about 4.3 billion and cannot
// overflow. 32767 x 32767 with one channel is 1,073,676,289 bytes and just fits under the limit of
// 1,073,741,824; the same size with two channels is refused.
bool IsImageSizeAcceptable(std::int64_t width, std::int64_t height, int channels) {
    if (width < 1 || height < 1 || width > kMaxImageDimension || height > kMaxImageDimension)
        return false;
    if (channels < 1 || channels > 4)
        return false;
    return static_cast<std::uint64_t>(width * height * channels) <= kMaxImagePixelBytes;
}

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// callers must test the pointer.
void* ImageBuffer::operator new(std::size_t size) noexcept {
    return ImageAlloc(size);
}

void ImageBuffer::operator delete(void* block) {
    ImageFree(block);
}

void ImageBuffer::FreeRows() {
    if (!rows)
        return;
    // Last row first: the pool looks for a block's chunk from the newest chunk on, which holds
    // the last rows; first row first walked past every other row's chunk for each row.
    for (int i = RowCount() - 1; i >= 0; --i)
        ImageFree(rows[i]);
    ImageFree(rows);
    rows = nullptr;
}

// The pool hands out zero-filled memory, so every entry starts null; StoreRow and IsImageComplete
// take null to mean a row not stored yet.
bool ImageBuffer::AllocateRowTable() {
    FreeRows();
    rows = static_cast<std::uint8_t**>(ImageAlloc(sizeof(std::uint8_t*) * RowCount()));
    return rows != nullptr;
}

bool ImageBuffer::StoreRow(int y, int channel, const std::uint8_t* bytes) {
    std::uint8_t*& row = rows[y * channels + channel];
    if (!row)
        row = static_cast<std::uint8_t*>(ImageAlloc(width));
    if (!row)
        return false;
    std::memcpy(row, bytes, width);
    return true;
}

bool ImageBuffer::StoreLine(int y, const std::uint8_t* planes) {
    for (int c = 0; c < channels; ++c)
        if (!StoreRow(y, c, planes + std::size_t(c) * width))
            return false;
    return true;
}

bool ImageBuffer::FinishRows(bool correctBackground) {
    // Gamma has to come before packing, because it changes the samples in place by their x
    // position.
    ApplyGamma(correctBackground);
    return !(flags & kImagePacked) || PackRows();
}

bool ImageBuffer::AllocatePalette() {
    if (!palette)
        palette = static_cast<std::uint8_t*>(ImageAlloc(kPaletteBytes));
    else
        std::memset(palette, 0, kPaletteBytes);
    return palette != nullptr;
}

bool ImageBuffer::Allocate(int newWidth, int newHeight, int newChannels,
                           const ImageBuffer* settingsSource) {
    if (!IsImageSizeAcceptable(newWidth, newHeight, newChannels)) {
        FreePixels();
        return false;
    }
    // Rows of the old size must be freed with the old count.
    FreeRows();
    width = static_cast<std::int16_t>(newWidth);
    height = static_cast<std::int16_t>(newHeight);
    channels = static_cast<std::uint8_t>(newChannels);
    // The rows made below are unpacked; with the bit left set, GetPixel would decode them as
    // packed data. CopySettings does not bring it back.
    flags &= ~kImagePacked;
    if (settingsSource)
        CopySettings(*settingsSource);
    if (!AllocateRowTable()) {
        FreePixels();
        return false;
    }
    for (int i = 0; i < RowCount(); ++i) {
        rows[i] = static_cast<std::uint8_t*>(ImageAlloc(width));
        // Rows not reached yet are null in the table, so FreePixels can release a partly filled
        // one.
        if (!rows[i]) {
            FreePixels();
            return false;
        }
    }
    return true;
}

// `source` must be another record, since the present regions are freed before the source's are
// copied.
void ImageBuffer::CopySettings(const ImageBuffer& source) {
    flags = (flags & ~kImagePremultiplied) | (source.flags & kImagePremultiplied);
    backgroundColor = source.backgroundColor;
    std::memcpy(referenceValues, source.referenceValues, sizeof referenceValues);
    FreeRegionList(regions);
    regions = CopyRegionList(source.regions);
}

void ImageBuffer::FreePixels() {
    FreeRows();
    ImageFree(palette);
    palette = nullptr;
}

void ImageBuffer::Destroy() {
    FreePixels();
    FreeRetiredPixels();
    delete displayBitmap;
    displayBitmap = nullptr;
    FreeRegionList(regions);
    regions = nullptr;
    fileName = String();
}

PixelView ImageBuffer::View() const {
    return {rows, palette, width, height, channels, (flags & kImagePacked) != 0, backgroundColor};
}

// Neither tests nor changes kImagePacked. The rows must be unpacked on entry; a second call would
// pack bytes that are already packed.
bool ImageBuffer::PackRows() {
    if (!rows)
        return true;
    auto* work = static_cast<std::uint8_t*>(GeneralAlloc(2 * static_cast<std::size_t>(width)));
    if (!work)
        return false;
    bool complete = true;
    for (int i = 0; i < RowCount() && complete; ++i) {
        if (!rows[i])
            continue;
        std::size_t length = PackRow(rows[i], work, width);
        // The new block is obtained before the old row is freed, so a failure leaves this row
        // intact and unpacked.
        auto* packed = static_cast<std::uint8_t*>(ImageAlloc(length));
        if (!packed) {
            complete = false;
            break;
        }
        std::memcpy(packed, work, length);
        ImageFree(rows[i]);
        rows[i] = packed;
    }
    GeneralFree(work);
    return complete;
}

namespace {

// Corrects an 8-bit level v to min(255, trunc(pow(v / 255, 1 / gamma) x 255 + 0.5)).
struct GammaTable {
    // `levels` must be 2 to 256, and only that many entries are set. With gamma 2, level 64 of 256
    // becomes 128 and level 8 of 32 becomes 16; 0 and the top level map to themselves.
    explicit GammaTable(float gamma, int levels) {
        double exponent = 1.0 / gamma;
        int top = levels - 1;
        for (int v = 0; v < levels; ++v) {
            int corrected = static_cast<int>(std::pow(double(v) / top, exponent) * top + 0.5);
            level[v] = static_cast<std::uint8_t>(corrected < top ? corrected : top);
        }
    }
    std::uint8_t level[256];
};

void CorrectBytes(std::uint8_t* bytes, std::size_t count, const GammaTable& table) {
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = table.level[bytes[i]];
}

} // namespace

void ImageBuffer::ApplyGamma(bool correctBackground) {
    // Written as a negated comparison so that a NaN gamma also becomes 1.0.
    if (!(gamma > 0.0f) || gamma > 10.0f)
        gamma = 1.0f;
    if (gamma == 1.0f)
        return;
    GammaTable table(gamma, 256);
    // Each 5-bit field of a two-channel pixel is a colour of its own; bit 15 is kept.
    GammaTable fiveBit(gamma, 32);

    // Rows are not tested for null here, so each entry of the table must be present.
    if (rows) {
        for (int y = 0; y < height; ++y) {
            if (channels == 1 && !palette) {
                CorrectBytes(Row(y, 0), width, table);
            } else if (channels == 2) {
                std::uint8_t* low = Row(y, 0);
                std::uint8_t* high = Row(y, 1);
                for (int x = 0; x < width; ++x) {
                    // Green straddles the two bytes, so they are joined before the fields are
                    // corrected. With gamma 2, 0x2108 (8 in each field) becomes 0x4210 (16 in
                    // each).
                    unsigned p = high[x] << 8 | low[x];
                    unsigned red = fiveBit.level[(p >> 10) & 31];
                    unsigned green = fiveBit.level[(p >> 5) & 31];
                    unsigned blue = fiveBit.level[p & 31];
                    p = (p & 0x8000) | red << 10 | green << 5 | blue;
                    low[x] = static_cast<std::uint8_t>(p);
                    high[x] = static_cast<std::uint8_t>(p >> 8);
                }
            } else if (channels >= 3) {
                for (int c = 0; c < 3; ++c)
                    CorrectBytes(Row(y, c), width, table);
            }
        }
    }
    // Done once, outside the row loop, and even when there are no rows. Unused black entries stay
    // black.
    if (palette)
        CorrectBytes(palette, kPaletteBytes, table);
    if (correctBackground) {
        std::uint8_t colour[3] = {std::uint8_t(backgroundColor), std::uint8_t(backgroundColor >> 8),
                                  std::uint8_t(backgroundColor >> 16)};
        CorrectBytes(colour, 3, table);
        // Red is the lowest byte and the top byte is kept: with gamma 2, 0x00000040 becomes
        // 0x00000080.
        backgroundColor = (backgroundColor & 0xFF000000u) | colour[0] | colour[1] << 8 |
                          std::uint32_t{colour[2]} << 16;
    }
}

bool IsImageComplete(const ImageBuffer* image) {
    if (!image->rows)
        return true;
    for (int i = 0; i < image->RowCount(); ++i)
        if (!image->rows[i])
            return false;
    return true;
}

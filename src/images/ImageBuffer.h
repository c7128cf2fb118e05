// The in-memory image: one row per line and channel (unpacked or packed), an optional palette,
// the settings that image maps store, and the link of the process-wide image list.
#pragma once

#include "foundation/String.h"
#include "foundation/Vector.h"
#include "images/PackedRow.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct DeviceBitmap;
struct DibBlock;
struct ImageRegion;
struct ImageSequence;
struct RetiredPixels;

enum ImageFlag : std::uint32_t {
    kImageKeep = 0x01,   // the cache trim never frees the pixels
    kImagePacked = 0x02, // rows are held in packed form
    // No file to read: not found, or not readable as an image (missingReason says which);
    // 100 x 100, no pixels. Read again only once the project closes or the user chooses the
    // file anew.
    kImageMissing = 0x04,
    kImagePremultiplied = 0x08, // colours are multiplied by alpha
    kImageCache = 0x10,         // the pixels survive the end of a final render
    kImageLoaded = 0x40,        // set by every successful read
};

// A palette always has this many entries of red, green, blue; entries a file does not give
// stay black, so no index byte can reach past it.
constexpr int kPaletteEntries = 256;
constexpr std::size_t kPaletteBytes = 3 * kPaletteEntries;

// Sizes the record can hold (its width and height are 16-bit signed) and the most pixel memory
// one image may claim; a file asking for more is refused before anything is allocated.
constexpr int kMaxImageDimension = 32767;
constexpr std::uint64_t kMaxImagePixelBytes = std::uint64_t{1} << 30;

// Whether width x height x channels is an image the program accepts.
bool IsImageSizeAcceptable(std::int64_t width, std::int64_t height, int channels);

// What a pixel fetch needs of an image, taken at one moment: the renderer's workers read the
// pixels through such a copy while the record itself may be reloaded (ImageReadLease).
struct PixelView {
    std::uint8_t* const* rows = nullptr;
    const std::uint8_t* palette = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    bool packed = false;
    std::uint32_t backgroundColor = 0;

    // 0xAABBGGRR. No bounds check: 0 <= x < width, 0 <= y < height, every row present.
    std::uint32_t GetPixel(int x, int y) const;
    // Whether the pixel counts as transparent: its colour is the background colour in an image
    // without alpha.
    bool IsBackground(std::uint32_t pixel) const {
        return ((pixel ^ backgroundColor) & 0x00FFFFFFu) == 0;
    }
};

inline std::uint32_t PixelView::GetPixel(int x, int y) const {
    std::uint8_t sample[4] = {};
    std::uint8_t* const* line = rows + y * channels;
    for (int c = 0; c < channels && c < 4; ++c)
        sample[c] = packed ? GetPackedSample(line[c], x) : line[c][x];

    switch (channels) {
    case 1: {
        std::uint32_t value = sample[0];
        if (palette) {
            const std::uint8_t* entry = palette + 3 * value;
            return entry[0] | entry[1] << 8 | entry[2] << 16 | 0xFF000000u;
        }
        return value * 0x010101u + 0xFF000000u;
    }
    case 2: {
        std::uint32_t p = sample[1] << 8 | sample[0];
        std::uint32_t red = ((p >> 10) & 31) * 255 / 31;
        std::uint32_t green = ((p >> 5) & 31) * 255 / 31;
        std::uint32_t blue = (p & 31) * 255 / 31;
        return red | green << 8 | blue << 16 | 0xFF000000u;
    }
    case 3:
        return sample[0] | sample[1] << 8 | sample[2] << 16 | 0xFF000000u;
    case 4:
        return sample[0] | sample[1] << 8 | sample[2] << 16 | std::uint32_t{sample[3]} << 24;
    default:
        return 0;
    }
}

class ImageBuffer {
public:
    // Records live in the image pool; operator new answers null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);

    ImageBuffer() = default;
    ~ImageBuffer() { Destroy(); }
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Sets the size, clears Packed, copies the settings of `settingsSource` (when given) and
    // allocates unpacked rows. False, with no pixels left, when the size is not acceptable or
    // memory runs out.
    bool Allocate(int newWidth, int newHeight, int newChannels, const ImageBuffer* settingsSource);
    // Premultiplied, background colour, reference values and a copy of the regions.
    void CopySettings(const ImageBuffer& source);
    // Frees rows, row table and palette; the record, its name and regions stay. Only for pixels
    // that no lease reads: images that other threads may sample go through DropPixels.
    void FreePixels();
    // With the image lock held: takes the rows and the palette away from the record. They are
    // freed at once when no lease reads them, else when the last lease ends.
    void DropPixels();
    // With the image lock held: replaces the row table (of the present size) by `newRows` the
    // way DropPixels lets go of the old one; the palette stays.
    void ReplaceRows(std::uint8_t** newRows);
    // FreePixels, the regions, the display bitmap and the name; safe to call more than once.
    void Destroy();

    // The readers' building blocks: an empty row table for the present size and channels, one
    // row of `width` bytes filled from `bytes`, every channel of a line held as consecutive
    // planes of `width` bytes, and a zero-filled palette of 256 entries.
    bool AllocateRowTable();
    bool StoreRow(int y, int channel, const std::uint8_t* bytes);
    bool StoreLine(int y, const std::uint8_t* planes);
    bool AllocatePalette();
    // Frees the rows and the row table (the palette stays); a reader calls it before it
    // changes the size or the channel count of an image that may hold rows.
    void FreeRows();
    // What every reader does after the last row: gamma correction, then packing when the
    // image is marked Packed. False when memory ran out.
    bool FinishRows(bool correctBackground);

    std::uint8_t* Row(int y, int channel) const { return rows[y * channels + channel]; }
    int RowCount() const { return height * channels; }

    // 0xAABBGGRR. No bounds check: 0 <= x < width, 0 <= y < height, every row present.
    std::uint32_t GetPixel(int x, int y) const { return View().GetPixel(x, y); }
    PixelView View() const;

    // The renderer's lookups; u, v are pixel coordinates (x from the left, y from the top).
    // Both first make sure the pixels are those of the frame that `sequence` shows at
    // `animationFrame`, reloading them (unpacked) when not; a frame without an image fails.
    // The colour comes back as blue, green, red in 0..1.
    // A filtered point lookup: bilinear below radius 1, box filters growing with the radius up
    // to 7 x 7 pixels. False (colour and alpha 0) outside the image or without opaque pixels.
    bool Sample(float u, float v, Vec3& colour, float& alpha, float radius, int animationFrame,
                const ImageSequence& sequence);
    // The pixels under a convex footprint of four corners, weighted by the part of each that it
    // covers. Corners running the other way round cover nothing. False, outputs untouched, when
    // the frame has no image or nothing opaque is covered.
    bool SampleArea(const float corners[4][2], Vec3& colour, float& alpha, int animationFrame,
                    const ImageSequence& sequence);

    // A new unlisted four-channel copy of the image scaled to `newWidth` x `newHeight` by
    // nearest pixels, or of the part of that scaled image inside x0..x1, y0..y1. Null when a
    // size is below 1, when the image has no pixels, when memory runs out or when the user
    // stops it with Escape. The caller owns and deletes the copy.
    ImageBuffer* Scale(int newWidth, int newHeight);
    ImageBuffer* ScaleArea(int newWidth, int newHeight, float x0, float y0, float x1, float y1);

    // The image as the screen shows it, alpha 0 and (in checkerboard mode) every pixel with
    // x + y even replaced by the background colour; the caller owns it. Null when the image has
    // no pixels, when memory runs out or (without checkerboard, on the user-interface thread)
    // when the user stops it with Escape.
    DeviceBitmap* MakeDisplayBitmap(bool checkerboard);
    // The same pixels as a 24-bit bitmap block, or null; FreeDib returns it.
    DibBlock* MakeDib(bool checkerboard);

    // Packs every row in place; false when memory runs out (rows packed so far stay packed,
    // the others unpacked, none lost).
    bool PackRows();

    // Corrects unpacked rows by the gamma (a gamma outside (0, 10] becomes 1.0). Colours and
    // palette colours are corrected, palette indices and alpha are not. The background colour
    // is corrected only with `correctBackground`, meant for a colour just read from the file,
    // so that reloading an image does not correct a stored colour again and again.
    void ApplyGamma(bool correctBackground);
    // The colour a well picked (0x00BBGGRR) as the background colour, taken back through the
    // gamma (each byte v becomes pow(v / 255, 1 / gamma) x 255, rounded, at most 255) so that it
    // matches the corrected pixels it was picked from.
    void SetTransparentColor(std::uint32_t colour);

    ImageBuffer* next = nullptr;
    std::uint8_t* palette = nullptr;
    std::uint8_t** rows = nullptr;
    ImageRegion* regions = nullptr;
    String fileName;
    std::uint32_t backgroundColor = 0; // 0x00BBGGRR
    float referenceValues[3] = {-1.0f, -1.0f, -1.0f};
    float gamma = 1.0f;
    std::int16_t width = 0;
    std::int16_t height = 0;
    int frame = 0; // -1: the file name carries no frame number
    std::uint16_t frameCount = 1;
    std::uint32_t flags = kImageCache;
    std::uint8_t channels = 0;
    // The ImageLoadResult of the read that marked the image Missing; 0 while it is not.
    std::uint8_t missingReason = 0;
    // Made for thumbnails; owned by the record.
    DeviceBitmap* displayBitmap = nullptr;

    // Leases reading the pixels now, and the pixel sets let go of while they did.
    std::atomic<int> activeReaders{0};
    std::atomic<RetiredPixels*> retired{nullptr};

private:
    // With the image lock held: makes sure the pixels show the sequence's frame, unpacked.
    bool CheckFrame(int animationFrame, const ImageSequence& sequence);
    void FreeRetiredPixels();
    friend class ImageReadLease;
};

// An image marked Missing: what shows it is kept as it was read, drawn and rendered as if it
// were not there.
inline bool IsImageMissing(const ImageBuffer* image) {
    return image && (image->flags & kImageMissing);
}

// An image whose pixels can be had: there, and not marked Missing.
inline bool IsImageUsable(const ImageBuffer* image) {
    return image && !IsImageMissing(image);
}

// True when every row is present, or when there is no row table.
bool IsImageComplete(const ImageBuffer* image);

// The in-memory image: one row per line and channel (unpacked or packed), an optional palette,
// the settings that image maps store, and the link of the process-wide image list.
#pragma once

#include "foundation/String.h"

#include <cstddef>
#include <cstdint>

struct ImageRegion;

enum ImageFlag : std::uint32_t {
    kImageKeep = 0x01,          // the cache trim never frees the pixels
    kImagePacked = 0x02,        // rows are held in packed form
    kImageMissing = 0x04,       // the file was not found: 100 x 100, no pixels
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
    // Frees rows, row table and palette; the record, its name and regions stay.
    void FreePixels();
    // FreePixels, the regions and the name; safe to call more than once.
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
    std::uint32_t GetPixel(int x, int y) const;

    // Packs every row in place; false when memory runs out (rows packed so far stay packed,
    // the others unpacked, none lost).
    bool PackRows();

    // Corrects unpacked rows by the gamma (a gamma outside (0, 10] becomes 1.0). Colours and
    // palette colours are corrected, palette indices and alpha are not. The background colour
    // is corrected only with `correctBackground`, meant for a colour just read from the file,
    // so that reloading an image does not correct a stored colour again and again.
    void ApplyGamma(bool correctBackground);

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
};

// True when every row is present, or when there is no row table.
bool IsImageComplete(const ImageBuffer* image);

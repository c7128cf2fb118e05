// Reading PCX files into image records. The header's sizes are checked against each other and
// against the bytes the file holds before anything is allocated, and runs never write past the
// plane they are decoded into.
#include "images/Pcx.h"

#include "foundation/FileAccess.h"
#include "foundation/Interrupts.h"
#include "images/BitPlanes.h"
#include "images/ImageBlock.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/ImageSource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::uint8_t kPcxManufacturer = 10;
constexpr std::size_t kHeaderPaletteOffset = 16;
constexpr std::size_t kHeaderPaletteBytes = 48;
// The 256-colour palette: a marker byte, then 256 entries of red, green, blue, ending the file.
constexpr std::uint8_t kPaletteMarker = 12;
constexpr std::int64_t kPaletteTailBytes = 1 + 768;
constexpr int kMaxPcxPlanes = 4;
constexpr int kLongestRun = 63;

enum class PcxLayout { TrueColour, Indexed256, Planar };

struct PcxHeader {
    int bitsPerPixel;
    int width;
    int height;
    int planes;
    int bytesPerLine;
    std::uint8_t palette16[kHeaderPaletteBytes];
};

PcxHeader ParsePcxHeader(const std::uint8_t* bytes) {
    PcxHeader header;
    header.bitsPerPixel = bytes[3];
    header.width = LittleEndianAt16(bytes + 8) - LittleEndianAt16(bytes + 4) + 1;
    header.height = LittleEndianAt16(bytes + 10) - LittleEndianAt16(bytes + 6) + 1;
    header.planes = bytes[65];
    header.bytesPerLine = LittleEndianAt16(bytes + 66);
    std::memcpy(header.palette16, bytes + kHeaderPaletteOffset, kHeaderPaletteBytes);
    return header;
}

// One decoded stream of `length` bytes. A run that reaches past the stream's end is cut there,
// so it never carries into the next plane or line.
bool DecodePcxLine(ImageSource& in, std::uint8_t* out, std::size_t length) {
    std::size_t produced = 0;
    while (produced < length) {
        std::uint8_t byte;
        if (!in.ReadByte(byte))
            return false;
        if (byte < 0xC0) {
            out[produced++] = byte;
            continue;
        }
        std::uint8_t value;
        if (!in.ReadByte(value))
            return false;
        std::size_t count = std::min<std::size_t>(byte & kLongestRun, length - produced);
        std::memset(out + produced, value, count);
        produced += count;
    }
    return true;
}

// The reader's plan for the pixel data: which layout, how many decoded streams make a line and
// how long each is, and where the pixel data ends.
struct PcxPlan {
    PcxLayout layout;
    int streams;
    std::size_t streamBytes;
    std::int64_t dataEnd;
};

// Decides the layout from the header and the end of the file; false for a header whose sizes
// cannot describe the pixels (code 3).
bool PlanPcxLines(ImageSource& in, const PcxHeader& header, PcxPlan& plan) {
    std::int64_t fileSize = in.Size();
    if (fileSize < static_cast<std::int64_t>(kPcxHeaderSize))
        return false;
    plan.dataEnd = fileSize;
    int neededBytesPerLine;
    if (header.bitsPerPixel == 8 && header.planes == 3) {
        plan.layout = PcxLayout::TrueColour;
        plan.streams = 1;
        plan.streamBytes = 3 * std::size_t(header.bytesPerLine);
        neededBytesPerLine = header.width;
    } else {
        // The palette marker counts only where header and palette both fit in the file.
        std::int64_t markerAt = fileSize - kPaletteTailBytes;
        std::uint8_t marker = 0;
        if (markerAt >= static_cast<std::int64_t>(kPcxHeaderSize) &&
            !(in.Seek(markerAt) && in.ReadByte(marker)))
            return false;
        if (marker == kPaletteMarker) {
            plan.layout = PcxLayout::Indexed256;
            plan.streams = 1;
            plan.dataEnd = markerAt;
            neededBytesPerLine = header.width;
        } else {
            if (header.planes < 1 || header.planes > kMaxPcxPlanes)
                return false;
            plan.layout = PcxLayout::Planar;
            plan.streams = header.planes;
            neededBytesPerLine = (header.width + 7) / 8;
        }
        plan.streamBytes = std::size_t(header.bytesPerLine);
    }
    return header.bytesPerLine >= neededBytesPerLine;
}

// Each encoded byte yields at most 63 decoded ones.
bool FileHoldsLines(const PcxPlan& plan, int height) {
    std::uint64_t perStream = (plan.streamBytes + kLongestRun - 1) / kLongestRun;
    std::uint64_t least = std::uint64_t(height) * plan.streams * perStream;
    return least <= std::uint64_t(plan.dataEnd - std::int64_t(kPcxHeaderSize));
}

int ReadPalette(ImageSource& in, const PcxHeader& header, const PcxPlan& plan, ImageBuffer& image) {
    if (!image.AllocatePalette())
        return kImageLoadNoMemory;
    if (plan.layout == PcxLayout::Planar) {
        std::memcpy(image.palette, header.palette16, kHeaderPaletteBytes);
        return kImageLoadOk;
    }
    return in.Seek(plan.dataEnd + 1) && in.Read(image.palette, kPaletteBytes) ? kImageLoadOk
                                                                              : kImageLoadBadFile;
}

int ReadLines(ImageSource& in, const PcxHeader& header, const PcxPlan& plan, ImageBuffer& image) {
    std::size_t lineBytes = plan.streamBytes * plan.streams;
    ImageBlock line(lineBytes);
    ImageBlock indices(std::size_t(header.width));
    BitPlanes planes;
    if (!line || !indices || !image.AllocateRowTable())
        return kImageLoadNoMemory;
    if (plan.layout == PcxLayout::Planar && !planes.Allocate(header.width, 1, header.planes))
        return kImageLoadNoMemory;
    if (!in.Seek(kPcxHeaderSize))
        return kImageLoadBadFile;

    std::uint8_t* bytes = line.Bytes();
    std::size_t planeRowBytes = std::min<std::size_t>(plan.streamBytes, planes.rowBytes);
    for (int y = 0; y < header.height; ++y) {
        if (PollUserAbort())
            return kImageLoadAborted;
        for (int s = 0; s < plan.streams; ++s)
            if (!DecodePcxLine(in, bytes + s * plan.streamBytes, plan.streamBytes))
                return kImageLoadBadFile;
        bool stored = true;
        switch (plan.layout) {
        case PcxLayout::TrueColour:
            for (int c = 0; c < 3 && stored; ++c)
                stored = image.StoreRow(y, c, bytes + c * std::size_t(header.bytesPerLine));
            break;
        case PcxLayout::Indexed256:
            stored = image.StoreRow(y, 0, bytes);
            break;
        case PcxLayout::Planar:
            for (int p = 0; p < header.planes; ++p)
                std::memcpy(planes.planes[p], bytes + p * plan.streamBytes, planeRowBytes);
            for (int x = 0; x < header.width; ++x)
                indices.Bytes()[x] = static_cast<std::uint8_t>(planes.GetPixel(x, 0));
            stored = image.StoreRow(y, 0, indices.Bytes());
            break;
        }
        if (!stored)
            return kImageLoadNoMemory;
    }
    return kImageLoadOk;
}

int ReadPcx(ImageSource& in, ImageBuffer& image, unsigned loadFlags) {
    std::uint8_t headerBytes[kPcxHeaderSize];
    if (!in.Seek(0) || !in.Read(headerBytes, sizeof headerBytes) ||
        headerBytes[0] != kPcxManufacturer)
        return kImageLoadNoMemory;
    PcxHeader header = ParsePcxHeader(headerBytes);
    if (!IsImageSizeAcceptable(header.width, header.height, 1))
        return kImageLoadNoMemory;
    image.width = static_cast<std::int16_t>(header.width);
    image.height = static_cast<std::int16_t>(header.height);
    if (loadFlags & kLoadMetadata)
        image.backgroundColor = 0x00FFFFFF;
    if (loadFlags & kLoadSizeOnly)
        return kImageLoadOk;

    PcxPlan plan;
    if (!PlanPcxLines(in, header, plan))
        return kImageLoadNoMemory;
    int channels = plan.layout == PcxLayout::TrueColour ? 3 : 1;
    if (!IsImageSizeAcceptable(header.width, header.height, channels))
        return kImageLoadNoMemory;
    if (!FileHoldsLines(plan, header.height))
        return kImageLoadBadFile;
    image.channels = static_cast<std::uint8_t>(channels);

    int result = kImageLoadOk;
    if (channels == 1 && (result = ReadPalette(in, header, plan, image)) != kImageLoadOk)
        return result;
    if ((result = ReadLines(in, header, plan, image)) != kImageLoadOk)
        return result;
    return image.FinishRows(false) ? kImageLoadOk : kImageLoadNoMemory;
}

} // namespace

bool IsPcxFile(int handle) {
    std::uint8_t first;
    return SeekFileHandle(handle, 0, kSeekStart) == 0 && ReadFileHandle(handle, &first, 1) == 1 &&
           first == kPcxManufacturer;
}

int ReadPcxFile(int handle, ImageBuffer& image, unsigned loadFlags) {
    ImageSource in(handle);
    return ReadPcxFile(in, image, loadFlags);
}

int ReadPcxFile(ImageSource& in, ImageBuffer& image, unsigned loadFlags) {
    // Rows of an earlier size must go before the header changes the size.
    image.FreePixels();
    int result = ReadPcx(in, image, loadFlags);
    if (result != kImageLoadOk)
        image.FreePixels();
    return result;
}

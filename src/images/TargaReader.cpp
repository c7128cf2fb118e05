// Reading Targa files into image records. Every size in the file is checked against the bytes
// the file holds before anything is allocated, and run-length packets never write past the
// line they belong to.
#include "foundation/FileAccess.h"
#include "foundation/Interrupts.h"
#include "images/ImageBlock.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoadCodes.h"
#include "images/ImageSource.h"
#include "images/Targa.h"
#include "images/TargaFormat.h"

#include <algorithm>
#include <cstring>

TargaHeader ParseTargaHeader(const std::uint8_t bytes[kTargaHeaderSize]) {
    TargaHeader header;
    header.idLength = bytes[0];
    header.colorMapType = bytes[1];
    header.imageType = bytes[2];
    header.colorMapFirst = LittleEndianAt16(bytes + 3);
    header.colorMapLength = LittleEndianAt16(bytes + 5);
    header.colorMapEntryBits = bytes[7];
    header.width = LittleEndianAt16(bytes + 12);
    header.height = LittleEndianAt16(bytes + 14);
    header.depth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

namespace {

bool ReadHeaderAtStart(int handle, TargaHeader& header) {
    std::uint8_t bytes[kTargaHeaderSize];
    if (SeekFileHandle(handle, 0, kSeekStart) != 0 ||
        ReadFileHandle(handle, bytes, sizeof bytes) != static_cast<std::int64_t>(sizeof bytes))
        return false;
    header = ParseTargaHeader(bytes);
    return true;
}

bool IsReadableImageType(int type) {
    return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
}

bool IsSupportedDepth(int depth) {
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// The footer and the extension area: the key colour and gamma (with metadata) into the image,
// and whether the colours are stored multiplied by alpha.
int ReadFooterAndExtension(ImageSource& in, std::int64_t fileSize, ImageBuffer& image,
                           unsigned loadFlags, bool& premultiplied) {
    std::uint8_t footer[kTargaFooterSize];
    if (fileSize < static_cast<std::int64_t>(kTargaFooterSize) ||
        !in.Seek(fileSize - kTargaFooterSize) || !in.Read(footer, sizeof footer))
        return kImageLoadBadFile;
    bool metadata = loadFlags & kLoadMetadata;
    bool hasFooter =
        std::memcmp(footer + 8, kTargaSignature, 16) == 0 && footer[24] == '.' && footer[25] == 0;
    std::uint32_t extensionOffset = hasFooter ? LittleEndianAt32(footer) : 0;
    // An extension offset of 0 says that the file has no extension area.
    if (extensionOffset == 0) {
        if (metadata)
            image.backgroundColor = 0x00FFFFFF;
        return kImageLoadOk;
    }

    std::uint8_t area[kExtensionAttributes + 1 - kExtensionKeyColor];
    if (!in.Seek(std::int64_t{extensionOffset} + kExtensionKeyColor) || !in.Read(area, sizeof area))
        return kImageLoadBadFile;
    if (metadata) {
        // The key colour is stored as an unused byte, then blue, green, red.
        image.backgroundColor = area[3] | area[2] << 8 | std::uint32_t{area[1]} << 16;
        std::uint16_t numerator = LittleEndianAt16(area + (kExtensionGamma - kExtensionKeyColor));
        std::uint16_t denominator =
            LittleEndianAt16(area + (kExtensionGamma + 2 - kExtensionKeyColor));
        if (denominator != 0) {
            image.gamma = float(numerator) / float(denominator);
            if (image.gamma > 10.0f)
                image.gamma = 1.0f;
        }
    }
    premultiplied = area[kExtensionAttributes - kExtensionKeyColor] == kAttributesPremultiplied;
    return kImageLoadOk;
}

// The colour map into a palette of 256 entries; entries at index 256 and above are read and
// dropped.
int ReadColorMap(ImageSource& in, const TargaHeader& header, ImageBuffer& image) {
    int entryBits = header.colorMapEntryBits;
    if (entryBits != 8 && entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
        return kImageLoadNoMemory;
    if (!image.AllocatePalette())
        return kImageLoadNoMemory;
    int entryBytes = (entryBits + 7) / 8;
    for (int i = 0; i < header.colorMapLength; ++i) {
        std::uint8_t entry[4];
        if (!in.Read(entry, entryBytes))
            return kImageLoadNoMemory;
        int index = header.colorMapFirst + i;
        if (index >= kPaletteEntries)
            continue;
        std::uint8_t* rgb = image.palette + 3 * index;
        switch (entryBytes) {
        case 1:
            rgb[0] = rgb[1] = rgb[2] = entry[0];
            break;
        case 2: {
            unsigned v = LittleEndianAt16(entry);
            rgb[0] = static_cast<std::uint8_t>(((v >> 10) & 31) << 3);
            rgb[1] = static_cast<std::uint8_t>(((v >> 5) & 31) << 3);
            rgb[2] = static_cast<std::uint8_t>((v & 31) << 3);
            break;
        }
        default:
            rgb[0] = entry[2];
            rgb[1] = entry[1];
            rgb[2] = entry[0];
            break;
        }
    }
    return kImageLoadOk;
}

// The least number of file bytes the pixel data can take: every pixel for a raw image, one
// packet per 128 pixels for a run-length image.
std::uint64_t LeastPixelBytes(const TargaHeader& header, int bytesPerPixel) {
    std::uint64_t lines = header.height;
    if (header.IsRunLength())
        return lines * ((header.width + 127) / 128) * (1 + bytesPerPixel);
    return lines * header.width * bytesPerPixel;
}

// One line of file pixels (bytesPerPixel bytes each, in file order) into `pixels`.
bool ReadLinePixels(ImageSource& in, const TargaHeader& header, int bytesPerPixel,
                    std::uint8_t* pixels) {
    int width = header.width;
    if (!header.IsRunLength())
        return in.Read(pixels, std::size_t(width) * bytesPerPixel);
    // Packets start afresh at every line; a packet that claims more pixels than the line has
    // left is cut at the line's end.
    for (int x = 0; x < width;) {
        std::uint8_t packet;
        if (!in.Read(&packet, 1))
            return false;
        int count = std::min((packet & 127) + 1, width - x);
        std::uint8_t* out = pixels + std::size_t(x) * bytesPerPixel;
        if (packet & 0x80) {
            if (!in.Read(out, bytesPerPixel))
                return false;
            for (int i = 1; i < count; ++i)
                std::memcpy(out + i * bytesPerPixel, out, bytesPerPixel);
        } else if (!in.Read(out, std::size_t(count) * bytesPerPixel)) {
            return false;
        }
        x += count;
    }
    return true;
}

// File byte i of a pixel goes to channel kChannelOfByte[bytesPerPixel - 1][i]: colours are
// stored blue first, the image holds red first.
constexpr int kChannelOfByte[4][4] = {{0}, {0, 1}, {2, 1, 0}, {2, 1, 0, 3}};

void SplitIntoPlanes(const std::uint8_t* pixels, int width, int bytesPerPixel,
                     std::uint8_t* planes) {
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < bytesPerPixel; ++i)
            planes[kChannelOfByte[bytesPerPixel - 1][i] * width + x] =
                pixels[x * bytesPerPixel + i];
}

// Colours stored multiplied by alpha are divided back.
void UnpremultiplyLine(std::uint8_t* planes, int width) {
    std::uint8_t* alpha = planes + 3 * width;
    for (int x = 0; x < width; ++x) {
        if (alpha[x] == 0)
            continue;
        float scale = alpha[x] / 255.0f;
        for (int c = 0; c < 3; ++c) {
            std::uint8_t& value = planes[c * width + x];
            value = static_cast<std::uint8_t>(std::min(value / scale, 255.0f));
        }
    }
}

int ReadLines(ImageSource& in, const TargaHeader& header, bool premultiplied, ImageBuffer& image) {
    int width = header.width;
    int bytesPerPixel = image.channels;
    std::size_t lineBytes = std::size_t(width) * bytesPerPixel;
    ImageBlock pixels(lineBytes);
    ImageBlock planes(lineBytes);
    if (!pixels || !planes || !image.AllocateRowTable())
        return kImageLoadNoMemory;
    for (int line = 0; line < header.height; ++line) {
        if (line > 0 && PollUserAbort())
            return kImageLoadAborted;
        if (!ReadLinePixels(in, header, bytesPerPixel, pixels.Bytes()))
            return kImageLoadNoMemory;
        SplitIntoPlanes(pixels.Bytes(), width, bytesPerPixel, planes.Bytes());
        if (image.channels == 4 && premultiplied)
            UnpremultiplyLine(planes.Bytes(), width);
        int y = header.IsTopDown() ? line : header.height - 1 - line;
        if (!image.StoreLine(y, planes.Bytes()))
            return kImageLoadNoMemory;
    }
    return kImageLoadOk;
}

int ReadTarga(ImageSource& in, ImageBuffer& image, unsigned loadFlags) {
    std::int64_t fileSize = in.Size();
    bool premultiplied = false;
    int result = ReadFooterAndExtension(in, fileSize, image, loadFlags, premultiplied);
    if (result != kImageLoadOk)
        return result;

    std::uint8_t headerBytes[kTargaHeaderSize];
    if (!in.Seek(0) || !in.Read(headerBytes, sizeof headerBytes))
        return kImageLoadBadFile;
    TargaHeader header = ParseTargaHeader(headerBytes);
    int channels = TargaChannels(header.depth);
    if (!IsSupportedDepth(header.depth) ||
        !IsImageSizeAcceptable(header.width, header.height, channels))
        return kImageLoadNoMemory;
    image.width = static_cast<std::int16_t>(header.width);
    image.height = static_cast<std::int16_t>(header.height);
    image.channels = static_cast<std::uint8_t>(channels);
    if (loadFlags & kLoadSizeOnly)
        return kImageLoadOk;

    if (!IsReadableImageType(header.imageType) || !in.Skip(header.idLength))
        return kImageLoadNoMemory;
    if (header.colorMapType != 0 && (result = ReadColorMap(in, header, image)) != kImageLoadOk)
        return result;
    if (LeastPixelBytes(header, channels) > std::uint64_t(fileSize - in.Position()))
        return kImageLoadNoMemory;
    if ((result = ReadLines(in, header, premultiplied, image)) != kImageLoadOk)
        return result;

    return image.FinishRows(loadFlags & kLoadMetadata) ? kImageLoadOk : kImageLoadNoMemory;
}

} // namespace

bool IsTargaHeader(int handle) {
    TargaHeader header;
    if (!ReadHeaderAtStart(handle, header))
        return false;
    return IsReadableImageType(header.imageType) && header.colorMapType <= 1 &&
           (header.depth == 8 || header.depth == 16 || header.depth == 24 || header.depth == 32);
}

bool IsTargaFile(int handle) {
    TargaHeader header;
    if (!ReadHeaderAtStart(handle, header) || header.imageType < 1 || header.imageType > 11)
        return false;
    std::uint8_t signature[16];
    return SeekFileHandle(handle, -18, kSeekEnd) >= 0 &&
           ReadFileHandle(handle, signature, sizeof signature) == 16 &&
           std::memcmp(signature, kTargaSignature, 16) == 0;
}

int ReadTargaFile(int handle, ImageBuffer& image, unsigned loadFlags) {
    ImageSource in(handle);
    return ReadTargaFile(in, image, loadFlags);
}

int ReadTargaFile(ImageSource& in, ImageBuffer& image, unsigned loadFlags) {
    // Rows of an earlier size must go before the header changes the size.
    image.FreePixels();
    image.flags &= ~kImagePremultiplied;
    int result = ReadTarga(in, image, loadFlags);
    if (result != kImageLoadOk)
        image.FreePixels();
    return result;
}
